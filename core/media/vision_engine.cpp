#include "media/vision_engine.h"

#include <mutex>

#include "media/python_vision_engine.h"

namespace rediv {

namespace VisionFailure {
Error notInstalled(std::string message) { return Error::notFound(std::move(message)); }
Error script(std::string message) { return Error::toolFailed(std::move(message)); }
Error cancelled() { return Error::cancelled("ยกเลิก"); }
} // namespace VisionFailure

namespace {

Error cannotMake(const VisionEngine& engine) {
    return VisionFailure::notInstalled(engine.unavailable().value_or(std::string(PythonVisionEngine::installHint)));
}

struct CurrentEngine {
    std::mutex lock;
    std::shared_ptr<const VisionEngine> engine;
};

CurrentEngine& currentEngine() {
    static CurrentEngine state;
    return state;
}

} // namespace

Result<void> VisionEngine::makeMatte(const std::filesystem::path&, BackgroundRemoval::Mode,
                                     const std::filesystem::path&, const Progress&, std::stop_token) const {
    return cannotMake(*this);
}

Result<std::pair<std::filesystem::path, OverlayCutout>>
VisionEngine::cutOverlay(const OverlayCutout&, const std::filesystem::path&, std::stop_token) const {
    return cannotMake(*this);
}

Result<std::filesystem::path> VisionEngine::cutProduct(const std::filesystem::path&,
                                                       const std::optional<ProductCutout::Style>&,
                                                       const std::filesystem::path&, std::stop_token) const {
    return cannotMake(*this);
}

std::optional<std::vector<VisionEngine::Rects>> VisionEngine::faces(const std::vector<ColorFrame>& frames,
                                                                    std::stop_token stop) const {
    std::optional<std::vector<Zones>> found = zones(frames, std::move(stop));
    if (!found)
        return std::nullopt;
    std::vector<Rects> out;
    for (const Zones& frame : *found) {
        Rects boxes;
        for (const OverlayPlacement::Zone& zone : frame) {
            if (zone.kind == OverlayPlacement::ZoneKind::face)
                boxes.push_back(zone.rect);
        }
        out.push_back(std::move(boxes));
    }
    return out;
}

namespace VisionEngines {

std::shared_ptr<const VisionEngine> current() {
    {
        std::lock_guard guard(currentEngine().lock);
        if (currentEngine().engine)
            return currentEngine().engine;
    }
    return std::make_shared<PythonVisionEngine>(PythonVisionEngine::live(AppRuntime::current()));
}

void setCurrent(std::shared_ptr<const VisionEngine> engine) {
    std::lock_guard guard(currentEngine().lock);
    currentEngine().engine = std::move(engine);
}

} // namespace VisionEngines

} // namespace rediv
