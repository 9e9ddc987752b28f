#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rediv {

struct TimelineDocument;

// Carries the main edit's finishing (titles, pictures, effects, insert and
// sound lanes, adjusted voices, shot colours) onto a sub-clip variant's
// timeline: each item goes to the variant's time that shows the footage its
// main-edit moment shows. Pure computation on documents; the main document is
// never changed. Times are seconds.
namespace VariantEnrich {

// What one enrichment copied.
struct Report {
    std::int64_t titles = 0;
    std::int64_t stickersAndImages = 0;
    std::int64_t effects = 0;
    std::int64_t sounds = 0;
    std::int64_t broll = 0;
    std::int64_t voiceClips = 0;
    std::int64_t colors = 0;

    // Adjusted voices and colours do not count.
    bool isEmpty() const { return titles == 0 && stickersAndImages == 0 && effects == 0 && sounds == 0 && broll == 0; }
    // "ไตเติล 2 · สีของช็อต 3 ช็อต", or "ไม่มีอะไรตรงช่วงที่คลิปนี้ใช้" when every count is 0.
    std::string summary() const;

    friend bool operator==(const Report&, const Report&) = default;
};

// One pick of a variant resolved to its clip file: source seconds.
struct Pick {
    std::filesystem::path url;
    double start = 0;
    double duration = 0;
    friend bool operator==(const Pick&, const Pick&) = default;
};

struct SourceTime {
    std::string url; // the segment's source URL text
    double time = 0;
};

// The footage shown at main time `t`: the first playing main shot with
// start − 0.001 ≤ t < end, so a time on a cut belongs to the later shot.
std::optional<SourceTime> source(double t, const TimelineDocument& doc);
// The variant time that shows what `main` shows at `t`, or none.
std::optional<double> map(double t, const TimelineDocument& main, const TimelineDocument& variant);
Report enrich(TimelineDocument& variant, const TimelineDocument& main);
// Colours the variant's uncoloured main shots from the coloured main shot of
// the same file that overlaps it most; how many it coloured.
std::int64_t carryColors(TimelineDocument& variant, const TimelineDocument& main);
// No overlays, effects or adjusted voices, and only main-video tracks.
bool isBare(const TimelineDocument& doc);
// Still exactly the build of its picks: bare, one playing main shot per pick
// at plain speed, same file, source start and length within 2 ms.
bool isUntouchedBuild(const TimelineDocument& doc, const std::vector<Pick>& picks);

} // namespace VariantEnrich
} // namespace rediv
