#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "media/face_detecting.h"
#include "timeline/overlay_placement.h"

namespace rediv {

struct OverlayItem;
struct TimelineDocument;

// Automatic placement of titles and text stickers: away from mouths, faces
// and the showcased subject, away from other text, inside the part of the
// frame that social apps leave free. Unit frame coordinates, y up.
namespace OverlayPlacement {

// The social-app safe area: x 0.03 … 0.97, y 0.17 … 0.90.
inline constexpr double safeSide = 0.03;
inline constexpr double safeBottom = 0.17;
inline constexpr double safeTop = 0.9;
inline constexpr Rect safeArea{0.03, 0.17, 0.94, 0.73};
// The right-hand rail of social apps; counted for stickers only.
inline constexpr Rect rightRail{0.87, 0.25, 0.13, 0.47};

// A rectangle over a time span (seconds).
struct TimedBox {
    Rect rect;
    double start = 0;
    double end = 0;
    friend bool operator==(const TimedBox&, const TimedBox&) = default;
};

struct Choice {
    Point center;
    Cost before;
    Cost after;
};

struct Solution {
    std::map<UUID, Point> centers;
    Report report;
};

// Writes the report as pretty JSON with sorted keys, atomically. Never
// throws and reports nothing: when the report cannot be encoded (a number
// that is not finite) nothing is written and one warning is logged.
void write(const Report& report, const std::filesystem::path& file);

// A title (not the full-frame card) with text after trimming.
bool isPlaceable(const OverlayItem& item);
// A plain-style title whose label marks it as a sticker.
bool isSticker(const OverlayItem& item);
// The box a title's text fills, in canvas pixels; none unless its width and
// height are finite and above 0.
std::optional<Rect> inkBox(const OverlayItem& item, double canvasWidth, double canvasHeight);
// The text boxes (pixels) of items that stay put; captions of one look share
// the band of their longest text.
std::vector<TimedBox> obstacleBoxes(const std::vector<OverlayItem>& items, double canvasWidth, double canvasHeight);
// The share of the rectangle outside the safe area, plus a quarter of its
// share on the rail when `rail` is set.
double unsafe(const Rect& rect, bool rail);
Cost cost(const Rect& rect, const std::vector<std::vector<Zone>>& samples, const std::vector<Rect>& texts, bool rail);
// Thai reasons for a move; never empty.
std::vector<std::string> reasons(const Cost& before, const Cost& after);

// The best centre of one piece.
Choice best(const Piece& piece, const std::vector<std::vector<Zone>>& samples, const std::vector<Rect>& texts);
// Places the pieces one at a time by start; each placed piece becomes an
// obstacle for the later ones.
Solution solve(const std::vector<Piece>& pieces, const std::map<UUID, std::vector<std::vector<Zone>>>& samples,
               const std::vector<TimedBox>& fixedTexts);

// The placeable titles in `to` whose ids are not in `from`.
std::set<UUID> added(const TimelineDocument& from, const TimelineDocument& to);
// Items whose centre, font size or width changed between the documents.
std::vector<Adjustment> adjustments(const TimelineDocument& from, const TimelineDocument& to);
// Applies each adjustment whose item still has its old values; the count applied.
std::size_t apply(const std::vector<Adjustment>& adjustments, TimelineDocument& to);

// One to six frame times over a span.
std::vector<double> sampleTimes(double start, double end);
// Fits titles wider than the safe width, chooses new centres and writes them
// into the document. The probe is called once (not when the document has no
// frame size or nothing is to be placed); the call blocks while it runs.
Report place(TimelineDocument& document, const std::optional<std::set<UUID>>& ids, const ZoneProbe& probe,
             std::stop_token stop = {});

} // namespace OverlayPlacement
} // namespace rediv
