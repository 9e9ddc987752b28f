// Parse and write speed of the JSON value on a generated timeline-shaped
// document of about 20 MB. Prints MB/s for parse, compact write and pretty write.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/json_value.h"

using namespace rediv;

namespace {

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

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main() {
    // One segment writes about 470 bytes: 45 000 of them make about 20 MB.
    const int count = 45000;
    JSONValue segments = JSONValue::array();
    for (int i = 0; i < count; ++i)
        segments.push(makeSegment(i));
    JSONValue document = JSONValue::object();
    document["tracks"] = JSONValue::Array{JSONValue::Object{{"segments", std::move(segments)}}};
    const std::string text = *writeJSON(document);
    const double megabytes = static_cast<double>(text.size()) / (1 << 20);
    const int rounds = 5;

    auto start = std::chrono::steady_clock::now();
    // Parsed values are kept until timing ends: freeing them is not parsing.
    std::vector<JSONValue> results;
    for (int i = 0; i < rounds; ++i)
        results.push_back(*parseJSON(text));
    const double parseSeconds = seconds(std::chrono::steady_clock::now() - start) / rounds;
    const JSONValue& parsed = results.front();

    start = std::chrono::steady_clock::now();
    std::size_t written = 0;
    for (int i = 0; i < rounds; ++i)
        written += writeJSON(parsed)->size();
    const double writeSeconds = seconds(std::chrono::steady_clock::now() - start) / rounds;

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        written += writeJSON(parsed, {.pretty = true})->size();
    const double prettySeconds = seconds(std::chrono::steady_clock::now() - start) / rounds;

    std::printf("document: %.1f MB, %d segments\n", megabytes, count);
    std::printf("parse:         %7.1f MB/s\n", megabytes / parseSeconds);
    std::printf("write compact: %7.1f MB/s\n", megabytes / writeSeconds);
    std::printf("write pretty:  %7.1f MB/s (bytes written %zu)\n", megabytes / prettySeconds, written);
    return 0;
}
