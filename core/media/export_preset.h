#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "media/image_header.h"
#include "media/rediv_aspect.h"

namespace rediv {

class JSONValue;

// The container and video codec of an export.
enum class ExportContainer { mp4H264, mp4HEVC, movH264, movHEVC, movProRes422 };

namespace ExportContainers {

const std::array<ExportContainer, 5>& allCases();
std::string_view rawValue(ExportContainer container);
// One of the five raw values exactly (case matters).
std::optional<ExportContainer> fromRawValue(std::string_view raw);
std::string_view fileExtension(ExportContainer container);
std::string_view avPresetName(ExportContainer container);

} // namespace ExportContainers

// One way of delivering a finished video.
struct RedivExportPreset {
    std::string id;
    std::string name;
    std::string detail; // one line of Thai
    PixelSize renderSize; // width and height in pixels
    std::optional<double> frameRate;
    RedivAspect aspect = RedivAspect::vertical;
    std::string avPresetName;
    std::optional<double> maxDurationSeconds;
    std::optional<ExportContainer> container;

    // The ten built-in presets, built once.
    static const std::vector<RedivExportPreset>& all();
    static const RedivExportPreset& suggested(RedivAspect aspect);

    // `container`, or H.264 in MP4 when none is set.
    ExportContainer format() const { return container.value_or(ExportContainer::mp4H264); }
    bool matches(RedivAspect other) const { return aspect == other; }

    JSONValue toJSON() const;
    // Every key but the three optional ones is required; an unknown aspect or
    // container text fails.
    static Result<RedivExportPreset> fromJSON(const JSONValue& json);

    friend bool operator==(const RedivExportPreset&, const RedivExportPreset&) = default;
};

} // namespace rediv
