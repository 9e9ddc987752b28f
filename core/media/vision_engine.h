#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "design/product_cutout.h"
#include "timeline/background_removal.h"
#include "timeline/color_frame.h"
#include "timeline/overlay_cutout.h"
#include "timeline/overlay_placement.h"

namespace rediv {

// The failures of the vision engine, as errors: not installed (NotFound,
// with what to install), the script failed (ToolFailed), cancelled
// ("ยกเลิก"). The message is what the user reads.
namespace VisionFailure {
Error notInstalled(std::string message);
Error script(std::string message);
Error cancelled();
} // namespace VisionFailure

// The core's one door to local picture analysis: mattes of clips, cut-outs
// of pictures, face and subject boxes of frames. Boxes are frame-relative,
// origin bottom-left. Every call takes a stop token that ends its child.
class VisionEngine {
public:
    using Progress = std::function<void(double)>;
    using Rects = std::vector<OverlayPlacement::Rect>;
    using Zones = std::vector<OverlayPlacement::Zone>;

    virtual ~VisionEngine() = default;

    // Nothing when the engine can run now, else a Thai sentence saying what to install.
    virtual std::optional<std::string> unavailable() const = 0;
    // Writes the matte video of `source` to `to`; `progress` may come from any thread.
    virtual Result<void> makeMatte(const std::filesystem::path& source, BackgroundRemoval::Mode mode,
                                   const std::filesystem::path& to, const Progress& progress,
                                   std::stop_token stop = {}) const;
    // The written cut-out picture and the record with its placed box.
    virtual Result<std::pair<std::filesystem::path, OverlayCutout>>
    cutOverlay(const OverlayCutout& cutout, const std::filesystem::path& into, std::stop_token stop = {}) const;
    virtual Result<std::filesystem::path> cutProduct(const std::filesystem::path& source,
                                                     const std::optional<ProductCutout::Style>& style,
                                                     const std::filesystem::path& into,
                                                     std::stop_token stop = {}) const;
    // Per frame, the face rectangles; nothing when the engine answers nothing.
    virtual std::optional<std::vector<Rects>> faces(const std::vector<ColorFrame>& frames,
                                                    std::stop_token stop = {}) const;
    // Per frame, the placement zones; nothing when the engine fails.
    virtual std::optional<std::vector<Zones>> zones(const std::vector<ColorFrame>& frames,
                                                    std::stop_token stop = {}) const = 0;
};

namespace VisionEngines {

// The engine in use: the kit's Python engine of the current runtime, built
// anew on every read so that install state shows at once, unless a test put
// another in place.
std::shared_ptr<const VisionEngine> current();
// Puts an engine in place of the live one; a null engine puts the live one back.
void setCurrent(std::shared_ptr<const VisionEngine> engine);

} // namespace VisionEngines

} // namespace rediv
