#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "base/time_range.h"
#include "base/uuid.h"
#include "color/color_auto.h"
#include "editing/pending_edit.h"
#include "editing/shot_target.h"
#include "media/media_source.h"
#include "timeline/color_grade.h"
#include "timeline/source_piece.h"

namespace rediv {
struct TimelineDocument;

// Decoded frames of a stretch of a file (a path, proxy or source); the
// colour sampler by default.
using ColorFrameSource =
    std::function<std::vector<ColorFrame>(const std::string& file, TimeRange range, std::stop_token stop)>;
// (done, total), called on the resolving thread.
using ColorProgress = std::function<void(std::size_t done, std::size_t total)>;
// A pending colour edit, a Thai refusal, or a Cancelled error once stop was requested.
using ColorResolution = Result<EditOpApplier::Built<PendingEdit>>;

// Automatic colour asked for by auto_color, resolved once frames are decoded.
struct ColorAutoRequest {
    std::optional<std::vector<std::int64_t>> shots; // main shots by number; none: every main shot
    std::optional<std::vector<SourcePiece>> pieces; // the same shots by source range; they decide when present
    bool match = false;
    std::optional<ColorFilter> mood;
    std::optional<bool> face; // none leaves it to face detection
    std::string reason;
    std::vector<UUID> others; // segments off the main track
    bool includeMain = true;

    // Folds a later request of the same plan into this one.
    void merge(const ColorAutoRequest& other);
    // The refusal of a run that changed no shot.
    static std::string nothingToChange(const ColorAuto::Report& report);
    ColorResolution resolve(const TimelineDocument& document, const SourceProxies& proxies = {},
                            const ColorProgress& progress = {}, std::stop_token stop = {},
                            const ColorFrameSource& frames = {}) const;

    friend bool operator==(const ColorAutoRequest&, const ColorAutoRequest&) = default;
};

// Colour match of every main shot to one reference, asked for by match_color.
struct ColorMatchRequest {
    std::optional<std::int64_t> referenceShot;
    std::optional<SourcePiece> referencePiece; // preferred over the number
    std::optional<ColorFilter> mood;
    double moodStrength = 0.8;
    std::string reason;

    ColorResolution resolve(const TimelineDocument& document, const SourceProxies& proxies = {},
                            std::stop_token stop = {}, const ColorFrameSource& frames = {}) const;

    friend bool operator==(const ColorMatchRequest&, const ColorMatchRequest&) = default;
};

struct ColorWorkRequest {
    std::variant<ColorMatchRequest, ColorAutoRequest> value;

    ColorResolution resolve(const TimelineDocument& document, const SourceProxies& proxies = {},
                            const ColorProgress& progress = {}, std::stop_token stop = {},
                            const ColorFrameSource& frames = {}) const;

    friend bool operator==(const ColorWorkRequest&, const ColorWorkRequest&) = default;
};

} // namespace rediv
