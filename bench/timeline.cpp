// Load and write speed of a generated timeline of 10 000 items (segments with
// keyframes over a main track, an insert row and sound lanes, and groups).
// Prints the time per load (parse and lenient decode, split into the two
// steps) and per write: the save's road straight into pretty text, and beside
// it the road through a value tree (encode, then text).
#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "bench_timeline.h"
#include "platform/heap_settings.h"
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

} // namespace

int main() {
    keepLargeBlocksInHeap();
    const TimelineDocument document = makeDocument();
    Result<std::string> text = encodeJSONText(document);
    if (!text) {
        std::fprintf(stderr, "write failed: %s\n", text.error().message.c_str());
        return 1;
    }
    // A session's heap is warm after its first open or save; the figures are
    // for those later ones, so one value tree is built and freed first (the
    // load figures otherwise double on a fresh heap).
    {
        const JSONValue warm = JSONCoding<TimelineDocument>::encode(document);
        if (!writeJSON(warm, {true, false}))
            return 1;
    }
    JSONDecoder decoder;
    decoder.setUserInfo(std::string(redivSkipLayerSettle), true);

    // Each figure is the mean of kRuns runs; load = parse + decode, write =
    // encode + text.
    bench::Span parse, decode, direct, encode, write;
    for (int run = 0; run < kRuns; ++run) {
        const bench::Stamp start = bench::Stamp::now();
        Result<JSONValue> parsed = parseJSON(*text);
        const bench::Stamp parsedAt = bench::Stamp::now();
        Result<TimelineDocument> loaded =
            parsed ? JSONCoding<TimelineDocument>::decode(*parsed, decoder) : Result<TimelineDocument>(parsed.error());
        const bench::Stamp loadedAt = bench::Stamp::now();
        parse += bench::between(start, parsedAt);
        decode += bench::between(parsedAt, loadedAt);
        if (!loaded || !(*loaded == document)) {
            std::fprintf(stderr, "load did not give the document back\n");
            return 1;
        }
        const bench::Stamp writeStart = bench::Stamp::now();
        const JSONValue encoded = JSONCoding<TimelineDocument>::encode(*loaded);
        const bench::Stamp encodedAt = bench::Stamp::now();
        Result<std::string> written = writeJSON(encoded, {true, false});
        const bench::Stamp writtenAt = bench::Stamp::now();
        encode += bench::between(writeStart, encodedAt);
        write += bench::between(encodedAt, writtenAt);
        if (!written || *written != *text) {
            std::fprintf(stderr, "write did not give the same text\n");
            return 1;
        }
    }
    // The save's road, run on its own so the loads above see the same heap
    // as before it existed.
    for (int run = 0; run < kRuns; ++run) {
        const bench::Stamp directStart = bench::Stamp::now();
        Result<std::string> saved = encodeJSONText(document);
        direct += bench::between(directStart, bench::Stamp::now());
        if (!saved || *saved != *text) {
            std::fprintf(stderr, "the direct write did not give the same text\n");
            return 1;
        }
    }
    const auto ms = [](double total) { return total / kRuns * 1000; };
    std::printf("timeline of %d items, %.1f MB of JSON; mean of %d runs, wall time (processor time)\n",
                bench::kTimelineItems, static_cast<double>(text->size()) / 1e6, kRuns);
    std::printf("load:  %.1f (%.1f) ms per load: parse %.1f (%.1f), decode %.1f (%.1f)\n",
                ms(parse.wall + decode.wall), ms(parse.cpu + decode.cpu), ms(parse.wall), ms(parse.cpu),
                ms(decode.wall), ms(decode.cpu));
    std::printf("write: %.1f (%.1f) ms per write straight into text\n", ms(direct.wall), ms(direct.cpu));
    std::printf("tree:  %.1f (%.1f) ms per write through a value: encode %.1f (%.1f), text %.1f (%.1f)\n",
                ms(encode.wall + write.wall), ms(encode.cpu + write.cpu), ms(encode.wall), ms(encode.cpu),
                ms(write.wall), ms(write.cpu));
    return 0;
}
