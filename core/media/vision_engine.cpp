#include "media/vision_engine.h"

#include <mutex>

namespace rediv {

namespace {

// The engine of a build without the kit's vision script.
class AbsentVisionEngine final : public VisionEngine {
public:
    std::optional<std::string> unavailable() const override {
        return "ยังไม่มีตัววิเคราะห์ภาพของชุดเครื่องมือในรุ่นนี้";
    }
    std::optional<std::vector<std::vector<OverlayPlacement::Zone>>> zones(const std::vector<ColorFrame>&,
                                                                         std::stop_token) const override {
        return std::nullopt;
    }
};

struct CurrentEngine {
    std::mutex lock;
    std::shared_ptr<const VisionEngine> engine = std::make_shared<AbsentVisionEngine>();
};

CurrentEngine& currentEngine() {
    static CurrentEngine state;
    return state;
}

} // namespace

std::optional<std::vector<std::vector<OverlayPlacement::Rect>>>
VisionEngine::faces(const std::vector<ColorFrame>& frames, std::stop_token stop) const {
    std::optional<std::vector<std::vector<OverlayPlacement::Zone>>> found = zones(frames, stop);
    if (!found)
        return std::nullopt;
    std::vector<std::vector<OverlayPlacement::Rect>> out;
    for (const auto& frame : *found) {
        std::vector<OverlayPlacement::Rect> boxes;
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
    std::lock_guard guard(currentEngine().lock);
    return currentEngine().engine;
}

void setCurrent(std::shared_ptr<const VisionEngine> engine) {
    std::lock_guard guard(currentEngine().lock);
    currentEngine().engine = engine ? std::move(engine) : std::make_shared<AbsentVisionEngine>();
}

} // namespace VisionEngines

} // namespace rediv
