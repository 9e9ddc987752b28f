#include "layers/caption_follow.h"

#include <algorithm>
#include <cmath>

#include "layers/document_access.h"
#include "layers/layer_rows.h"
#include "overlays/overlay_relink.h"

namespace rediv {

namespace CaptionFollowWords {
std::string_view actionName(bool on) { return on ? "เปิดซับตามเสียงพูด" : "ปิดซับตามเสียงพูด"; }
std::string_view note(bool on) {
    return on ? "เปิดซับตามเสียงพูด · ย้าย ตัด ลบช็อต ซับไปด้วย" : "ปิดซับตามเสียงพูด · ซับอยู่ตามเวลา ไม่ตามเสียงพูด";
}
std::string_view label(bool on) { return on ? "ปิดซับตามเสียงพูด" : "เปิดซับตามเสียงพูด"; }
std::string_view value(bool on) { return on ? "เปิดอยู่" : "ปิดอยู่"; }
} // namespace CaptionFollowWords

namespace CaptionGateWords {
std::string message(std::string_view editName) {
    return std::string(editName) + " เปลี่ยนเวลาช็อตแล้ว แต่ซับยังอยู่ที่เวลาเดิม จะให้ซับเลื่อนตามเสียงพูดไหม";
}
} // namespace CaptionGateWords

namespace RowLockWords {
std::string refused(std::string_view rowName) { return std::string(rowName) + " ล็อกอยู่ · แตะ 🔒 ที่หัวแถวเพื่อปลด"; }
std::string toggled(std::string_view rowName, RowKind kind, bool locked) {
    if (!locked)
        return "ปลดล็อก" + std::string(rowName);
    switch (kind) {
    case RowKind::main:
        return "ล็อกภาพหลัก · ช็อตย้าย ตัด ลบไม่ได้ · สี ซูม เสียง แก้ได้ที่ แผงปรับแต่ง";
    case RowKind::captions:
        return "ล็อกซับ · ซับย้าย ตัด ลบไม่ได้ · แก้ข้อความ และสไตล์ซับได้";
    case RowKind::other:
        return "ล็อก" + std::string(rowName) + " · ของในแถวนี้เลือกหรือย้ายไม่ได้";
    }
    return {};
}
} // namespace RowLockWords

namespace {

constexpr double kCaptionSlack = 0.02;

std::vector<const OverlayItem*> captionsOf(const std::vector<OverlayItem>& overlays) {
    std::vector<const OverlayItem*> captions;
    for (const OverlayItem& overlay : overlays) {
        if (overlay.kind == OverlayKind::caption)
            captions.push_back(&overlay);
    }
    return captions;
}

} // namespace

std::vector<ShotPlace> shotTiming(const TimelineDocument& doc) {
    std::vector<ShotPlace> timing;
    std::optional<std::size_t> main = doc.primaryIndex();
    if (!main)
        return timing;
    for (const TimelineSegment& s : doc.tracks[*main].segments) {
        if (isPlaying(s))
            timing.push_back({s.id, s.timelineStart, (s.timelineStart + s.duration) - s.timelineStart});
    }
    return timing;
}

bool captionsDiffer(const std::vector<OverlayItem>& a, const std::vector<OverlayItem>& b) {
    const auto left = captionsOf(a);
    const auto right = captionsOf(b);
    if (left.size() != right.size())
        return true;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const OverlayItem& x = *left[i];
        const OverlayItem& y = *right[i];
        if (x.text != y.text || std::abs(x.start - y.start) > kCaptionSlack ||
            std::abs((x.start + x.duration) - (y.start + y.duration)) > kCaptionSlack ||
            x.cutAway.has_value() != y.cutAway.has_value())
            return true;
    }
    return false;
}

bool captionsLeftBehind(const TimelineDocument& doc, const TimelineDocument& before) {
    if (before.captionsFollowSpeech || doc.captionsFollowSpeech)
        return false;
    const bool anyPlaced = std::any_of(doc.overlays.begin(), doc.overlays.end(), [](const OverlayItem& o) {
        return o.kind == OverlayKind::caption && !o.cutAway;
    });
    if (!anyPlaced || captionsDiffer(before.overlays, doc.overlays))
        return false;
    const std::vector<ShotPlace> was = shotTiming(before);
    const std::vector<ShotPlace> now = shotTiming(doc);
    bool moved = was.size() != now.size();
    for (std::size_t i = 0; !moved && i < was.size(); ++i) {
        moved = was[i].id != now[i].id || std::abs(was[i].start - now[i].start) > kCaptionSlack ||
                std::abs(was[i].length - now[i].length) > kCaptionSlack;
    }
    if (!moved)
        return false;
    TimelineDocument followed = doc;
    followed.captionsFollowSpeech = true;
    relinkOverlays(followed, before);
    return captionsDiffer(followed.overlays, doc.overlays);
}

void followCaptions(TimelineDocument& doc, const TimelineDocument& before) {
    doc.captionsFollowSpeech = true;
    relinkOverlays(doc, before);
}

std::optional<std::string> setCaptionsFollowSpeech(TimelineDocument& doc, bool on) {
    if (doc.captionsFollowSpeech == on)
        return std::nullopt;
    doc.captionsFollowSpeech = on;
    return std::string(CaptionFollowWords::actionName(on));
}

RowLockWords::RowKind lockWordsKind(const TimelineDocument& doc, const UUID& trackID) {
    for (const TimelineTrack& track : doc.tracks) {
        if (track.id != trackID)
            continue;
        if (track.kind == TrackKind::primaryVideo)
            return RowLockWords::RowKind::main;
        return doc.captionRowID == trackID ? RowLockWords::RowKind::captions : RowLockWords::RowKind::other;
    }
    return RowLockWords::RowKind::other;
}

std::optional<std::string> rowDisplayNameOfTrack(const TimelineDocument& doc, const UUID& trackID) {
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        if (doc.tracks[i].id == trackID)
            return rowDisplayName(doc, i);
    }
    return std::nullopt;
}

std::optional<UUID> lockedRowHolding(const TimelineDocument& doc, const std::set<UUID>& segments,
                                     const std::set<UUID>& overlays, const std::set<UUID>& effects) {
    for (const UUID& id : segments) {
        if (auto at = doc.segment(id); at && doc.tracks[at->trackIndex].isLocked)
            return doc.tracks[at->trackIndex].id;
    }
    auto lockedTrack = [&](const UUID& trackID) {
        for (const TimelineTrack& track : doc.tracks) {
            if (track.id == trackID)
                return track.isLocked;
        }
        return false;
    };
    for (const OverlayItem& overlay : doc.overlays) {
        if (overlays.contains(overlay.id) && overlay.trackID && lockedTrack(*overlay.trackID))
            return overlay.trackID;
    }
    for (const VideoEffect& effect : doc.effects) {
        if (effects.contains(effect.id) && effect.trackID && lockedTrack(*effect.trackID))
            return effect.trackID;
    }
    return std::nullopt;
}

} // namespace rediv
