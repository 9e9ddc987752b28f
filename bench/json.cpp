// Parse and write speed of the JSON value on a generated timeline-shaped
// document of about 20 MB, beside nlohmann-json's DOM and simdjson's DOM on the
// same text in the same run. Prints the best of five rounds in MB/s and our
// speed as a multiple of each library's.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "base/json_value.h"
#include "platform/heap_settings.h"

using namespace rediv;

namespace {

constexpr int kRounds = 5;

JSONValue makeSegment(int i) {
    JSONValue segment = JSONValue::object();
    segment["id"] = "3F2504E0-4F89-11D3-9A0C-0305E82C" + std::to_string(1000 + i % 9000);
    segment["clipPath"] = "/home/user/Videos/project/clips/ช่วงที่-" + std::to_string(i) + ".mp4";
    segment["sourceStart"] = i * 1.25;
    segment["duration"] = 2.5 + (i % 7) * 0.033;
    segment["timelineStart"] = i * 2.5;
    segment["speed"] = 1;
    segment["volume"] = 0.85;
    segment["muted"] = false;
    segment["label"] = "พูดถึงสินค้าตัวที่ " + std::to_string(i);
    JSONValue keyframes = JSONValue::array();
    for (int k = 0; k < 4; ++k) {
        JSONValue keyframe = JSONValue::object();
        keyframe["time"] = k * 0.5;
        keyframe["scale"] = 1.0 + k * 0.0125;
        keyframe["x"] = 0.5;
        keyframe["y"] = 0.4999;
        keyframes.push(std::move(keyframe));
    }
    segment["keyframes"] = std::move(keyframes);
    return segment;
}

// The best of kRounds runs of `step`, in seconds. Whatever a step builds is
// kept until the round is timed: freeing a value is not parsing it.
double bestSeconds(const std::function<void()>& step) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        step();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void row(const char* name, double megabytes, double seconds, double nlohmannSeconds, double simdjsonSeconds) {
    std::printf("%-34s %8.1f MB/s", name, megabytes / seconds);
    if (nlohmannSeconds > 0)
        std::printf("   %5.2fx nlohmann", nlohmannSeconds / seconds);
    if (simdjsonSeconds > 0)
        std::printf("   %5.2fx simdjson", simdjsonSeconds / seconds);
    std::printf("\n");
}

} // namespace

int main() {
    // The same heap settings as the program's, for every library alike.
    keepLargeBlocksInHeap();
    // One segment writes about 470 bytes: 45 000 of them make about 20 MB.
    const int count = 45000;
    JSONValue segments = JSONValue::array();
    for (int i = 0; i < count; ++i)
        segments.push(makeSegment(i));
    JSONValue document = JSONValue::object();
    document["tracks"] = JSONValue::Array{JSONValue::Object{{"segments", std::move(segments)}}};
    const std::string text = *writeJSON(document);
    const double megabytes = static_cast<double>(text.size()) / (1 << 20);

    // Parse.
    JSONValue ours;
    const double oursParse = bestSeconds([&] { ours = *parseJSON(text); });
    nlohmann::json theirs;
    const double nlohmannParse = bestSeconds([&] { theirs = nlohmann::json::parse(text); });
    simdjson::dom::parser parser;
    simdjson::dom::element simd;
    const double simdjsonParse = bestSeconds([&] {
        if (parser.parse(text.data(), text.size()).get(simd) != simdjson::SUCCESS)
            std::abort();
    });
    if (!(ours == *parseJSON(text)) || *writeJSON(ours) != text) {
        std::fprintf(stderr, "the parsed value does not write back as the text\n");
        return 1;
    }

    // Write. simdjson has no DOM writer of its own beyond minify.
    std::size_t written = 0;
    const double oursWrite = bestSeconds([&] { written += writeJSON(ours)->size(); });
    const double nlohmannWrite = bestSeconds([&] { written += theirs.dump().size(); });
    const double simdjsonWrite = bestSeconds([&] { written += simdjson::minify(simd).size(); });
    const double oursPretty = bestSeconds([&] { written += writeJSON(ours, {.pretty = true})->size(); });
    const double nlohmannPretty = bestSeconds([&] { written += theirs.dump(2).size(); });

    std::printf("document: %.1f MB, %d segments; best of %d rounds (bytes written %zu)\n", megabytes, count, kRounds,
                written);
    row("parse    our parseJSON", megabytes, oursParse, nlohmannParse, simdjsonParse);
    row("parse    nlohmann json::parse", megabytes, nlohmannParse, 0, 0);
    row("parse    simdjson DOM", megabytes, simdjsonParse, 0, 0);
    row("write    our writeJSON compact", megabytes, oursWrite, nlohmannWrite, simdjsonWrite);
    row("write    nlohmann dump()", megabytes, nlohmannWrite, 0, 0);
    row("write    simdjson minify", megabytes, simdjsonWrite, 0, 0);
    row("pretty   our writeJSON pretty", megabytes, oursPretty, nlohmannPretty, 0);
    row("pretty   nlohmann dump(2)", megabytes, nlohmannPretty, 0, 0);
    return 0;
}
