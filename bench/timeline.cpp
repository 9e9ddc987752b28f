// Load and write speed of a generated timeline of 10 000 items (segments with
// keyframes over a main track, an insert row and sound lanes, and groups).
// Prints the time per load (parse and lenient decode) and per write (encode
// and pretty text), each split into its two steps.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_timeline.h"
#include "timeline/timeline_json.h"

using namespace rediv;

namespace {

constexpr int kRuns = 5;

// The shared timeline with transitions on every third segment and groups of
// two main-track segments.
TimelineDocument makeDocument() {
    TimelineDocument d = bench::makeTimeline();
    for (int i = 0; i < bench::kTimelineItems; ++i) {
        TimelineSegment& s = d.tracks[static_cast<std::size_t>(i % 4)].segments[static_cast<std::size_t>(i / 4)];
        s.transitionOutSeconds = i % 3 == 0 ? 0.3 : 0;
        s.transitionKind = static_cast<TransitionKind>(i % 38);
    }
    d.relayout();
    const auto& main = d.tracks[0].segments;
    for (std::size_t i = 0; i + 1 < main.size(); i += 10)
        d.groups.push_back(TimelineGroup{UUID::random(), "กลุ่ม " + std::to_string(i / 10 + 1), 0, {main[i].id, main[i + 1].id}});
    return d;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main() {
    const TimelineDocument document = makeDocument();
    Result<std::string> text = encodeJSONText(document);
    if (!text) {
        std::fprintf(stderr, "write failed: %s\n", text.error().message.c_str());
        return 1;
    }
    JSONDecoder decoder;
    decoder.setUserInfo(std::string(redivSkipLayerSettle), true);

    // Each figure is the mean of kRuns runs; load = parse + decode, write =
    // encode + text.
    double parseTotal = 0, decodeTotal = 0, encodeTotal = 0, textTotal = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        Result<JSONValue> parsed = parseJSON(*text);
        const auto parsedAt = std::chrono::steady_clock::now();
        Result<TimelineDocument> loaded =
            parsed ? JSONCoding<TimelineDocument>::decode(*parsed, decoder) : Result<TimelineDocument>(parsed.error());
        const auto loadedAt = std::chrono::steady_clock::now();
        parseTotal += seconds(parsedAt - start);
        decodeTotal += seconds(loadedAt - parsedAt);
        if (!loaded || !(*loaded == document)) {
            std::fprintf(stderr, "load did not give the document back\n");
            return 1;
        }
        start = std::chrono::steady_clock::now();
        const JSONValue encoded = JSONCoding<TimelineDocument>::encode(*loaded);
        const auto encodedAt = std::chrono::steady_clock::now();
        Result<std::string> written = writeJSON(encoded, {true, false});
        textTotal += seconds(std::chrono::steady_clock::now() - encodedAt);
        encodeTotal += seconds(encodedAt - start);
        if (!written || written->size() != text->size()) {
            std::fprintf(stderr, "write did not give the same text\n");
            return 1;
        }
    }
    const auto ms = [](double total) { return total / kRuns * 1000; };
    std::printf("timeline of %d items, %.1f MB of JSON\n", bench::kTimelineItems, static_cast<double>(text->size()) / 1e6);
    std::printf("load:  %.1f ms per load (parse %.1f, decode %.1f)\n", ms(parseTotal + decodeTotal), ms(parseTotal),
                ms(decodeTotal));
    std::printf("write: %.1f ms per write (encode %.1f, text %.1f)\n", ms(encodeTotal + textTotal), ms(encodeTotal),
                ms(textTotal));
    return 0;
}
