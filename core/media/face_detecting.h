#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "media/media_source.h"
#include "timeline/overlay_placement.h"

namespace rediv {

struct TimelineDocument;

using Zones = std::vector<OverlayPlacement::Zone>;
// Timeline time → the zones found in the picture shown then. A time without
// an entry was not analysed; an empty list was analysed and held nothing.
using TimedZones = std::map<double, Zones>;
// Samples a timeline at the given times; made by a detector's `probe`.
using ZoneProbe = std::function<TimedZones(const std::vector<double>& times, std::stop_token stop)>;

// The quick face check over stills: both absent when the detector had no answer.
struct FaceCheck {
    std::optional<bool> face;
    std::optional<bool> bigFace; // some face covers at least 2 % of its picture

    friend bool operator==(const FaceCheck&, const FaceCheck&) = default;
};

// A face detector. Rectangles are normalised to their picture or canvas,
// origin bottom-left, y upwards. Detectors hold no state, so a probe keeps a
// copy of its detector and outlives it safely.
class FaceDetecting {
public:
    virtual ~FaceDetecting() = default;

    // Whether the detector can run on this machine now.
    virtual bool isAvailable() const = 0;
    // The zones of one picture file, or nothing when the detector cannot
    // answer for it; an empty list means no face.
    virtual std::optional<Zones> zonesInImage(const std::filesystem::path& picture,
                                              std::stop_token stop = {}) const = 0;
    // A function from timeline times to the zones of the frames shown then.
    // Availability is decided now, not when the function runs: an unavailable
    // detector gives a function that answers the empty map. The shared probe
    // samples the timeline with TimelineFrames and this detector's own
    // `zonesInImage`.
    virtual ZoneProbe probe(const TimelineDocument& document, const SourceProxies& proxies = {}) const;
    // Whether the stills show a face, and a big one, one still at a time.
    FaceCheck facesOnStills(const std::vector<std::filesystem::path>& stills, std::stop_token stop = {}) const;

    virtual std::shared_ptr<const FaceDetecting> copy() const = 0;
};

// The detector that is never available.
class NoFaceDetector final : public FaceDetecting {
public:
    bool isAvailable() const override { return false; }
    std::optional<Zones> zonesInImage(const std::filesystem::path&, std::stop_token = {}) const override {
        return std::nullopt;
    }
    std::shared_ptr<const FaceDetecting> copy() const override { return std::make_shared<NoFaceDetector>(*this); }
};

// A probe that answers the empty map whatever it is asked.
ZoneProbe emptyZoneProbe();

} // namespace rediv
