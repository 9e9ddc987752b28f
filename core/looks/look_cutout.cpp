#include "looks/look_cutout.h"

#include <algorithm>
#include <system_error>

#include "editing/edit_op_plan.h"
#include "editing/look_edit.h"
#include "media/vision_engine.h"
#include "platform/user_temporary.h"
#include "runtime/dev_log.h"
#include "timeline/timeline_document.h"
#include "looks/look_items.h"

namespace rediv {
namespace {

std::optional<std::string> cutSegment(TimelineDocument& doc, const UUID& id, bool on, const CutoutLook& look) {
    const std::optional<SegmentLocation> at = doc.segment(id);
    if (!at)
        return std::nullopt;
    const TrackKind kind = doc.tracks[at->trackIndex].kind;
    if (kind != TrackKind::primaryVideo && kind != TrackKind::overlayVideo)
        return std::nullopt;
    std::optional<BackgroundRemoval> removal;
    if (on)
        removal = look.removal.value_or(BackgroundRemoval{});
    TimelineSegment& segment = doc.tracks[at->trackIndex].segments[at->segmentIndex];
    if (segment.backgroundRemoval == removal)
        return std::nullopt;
    segment.backgroundRemoval = removal;
    if (removal) {
        doc.ensureBackgroundTrack();
        return "ตัดพื้นหลัง";
    }
    doc.dropUnusedBackgroundTrack();
    return "เลิกตัดพื้นหลัง";
}

std::optional<std::string> cutOverlay(TimelineDocument& doc, const UUID& id, bool on, const CutoutLook& look,
                                      const EditOpContext& context) {
    OverlayItem* found = LookItems::overlay(doc, id);
    if (found == nullptr || found->kind != OverlayKind::image)
        return std::nullopt;
    const double width = doc.renderSize.width;
    const double height = doc.renderSize.height;
    OverlayItem& item = *found;
    if (!on) {
        if (!item.cutout)
            return std::nullopt;
        item.cutout->unplace(item, width, height);
        item.imageURL = item.cutout->sourceURL;
        item.cutout.reset();
        return "ยกเลิกการตัดพื้นหลัง";
    }
    if (!look.picture)
        return std::nullopt;
    std::optional<std::string> picture = item.cutout ? std::optional<std::string>(item.cutout->sourceURL) : item.imageURL;
    if (!picture)
        picture = look.picture->sourceURL;
    if (!OverlayCutout::canCut(picture))
        return std::nullopt;
    const std::optional<std::filesystem::path> folder = LookCutouts::cutoutFolder(context);
    if (!folder)
        return std::nullopt;
    OverlayCutout request = *look.picture;
    request.sourceURL = *picture;
    auto made = LookCutouts::windowsCutout(request, *folder);
    if (!made)
        return std::nullopt;
    const bool redone = item.cutout.has_value();
    if (redone)
        item.cutout->unplace(item, width, height);
    made->second.place(item, width, height);
    item.imageURL = URL::fileURL(made->first.string()).absoluteString;
    item.cutout = made->second;
    return redone ? "ปรับไดคัท" : "ตัดพื้นหลังภาพซ้อน";
}

} // namespace

std::optional<std::filesystem::path> LookCutouts::cutoutFolder(const EditOpContext& context) {
    if (context.cutoutDirectory) {
        std::error_code ignored;
        std::filesystem::create_directories(*context.cutoutDirectory, ignored);
        return *context.cutoutDirectory;
    }
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        temporary = "/tmp";
    return ownedFolder(temporary / "rediv-cutouts");
}

std::optional<std::pair<std::filesystem::path, OverlayCutout>>
LookCutouts::windowsCutout(const OverlayCutout& request, const std::filesystem::path& into, std::stop_token stop) {
    const std::shared_ptr<const VisionEngine> engine = VisionEngines::current();
    if (std::optional<std::string> reason = engine->unavailable()) {
        DevLog::log(DevLog::Level::warn, "cutout", "ตัดพื้นหลังรูปไม่ได้", *reason);
        return std::nullopt;
    }
    std::error_code ignored;
    std::filesystem::create_directories(into, ignored);
    auto made = engine->cutOverlay(request, into, stop);
    if (!made) {
        DevLog::log(DevLog::Level::warn, "cutout", "ตัดพื้นหลังรูปไม่สำเร็จ", made.error().message);
        return std::nullopt;
    }
    return std::move(*made);
}

std::optional<std::string> LookCutouts::applyCutout(TimelineDocument& doc, const LookTarget& target, bool on,
                                                    const CutoutLook& look, const EditOpContext& context) {
    if (target.isSegment())
        return cutSegment(doc, target.id, on, look);
    return cutOverlay(doc, target.id, on, look, context);
}

} // namespace rediv
