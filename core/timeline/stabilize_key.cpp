#include "timeline/stabilize_key.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "base/text_case.h"
#include "base/unicode_text.h"

#include "timeline/timeline_document.h"

namespace rediv {

double zoom(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light: return 1.05;
    case StabilizeLevel::medium: return 1.1;
    case StabilizeLevel::strong: return 1.15;
    }
    return 1.1;
}

int windowFrames(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light: return 15;
    case StabilizeLevel::medium: return 30;
    case StabilizeLevel::strong: return 60;
    }
    return 30;
}

std::string_view label(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light: return "เบา";
    case StabilizeLevel::medium: return "กลาง";
    case StabilizeLevel::strong: return "แรง";
    }
    return "กลาง";
}

std::string_view hint(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light: return "เบา — ซูม 5% แก้สั่นเล็กๆ ของมือ (เดินช้า ยืนถ่าย)";
    case StabilizeLevel::medium: return "กลาง — ซูม 10% สำหรับคลิปเดินถ่าย ส่ายกล้องทั่วไป";
    case StabilizeLevel::strong: return "แรง — ซูม 15% สำหรับคลิปวิ่ง/นั่งรถ ภาพกระตุกมาก";
    }
    return {};
}

std::optional<StabilizeChoice> parseStabilizeLevel(std::string_view text) {
    const std::string word = lowercased(UnicodeText::trimmed(text));
    auto isOneOf = [&](std::initializer_list<std::string_view> words) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    if (isOneOf({"off", "none", "no", "false", "0", "ปิด", "ไม่", "เอาออก", "ไม่มี"}))
        return StabilizeChoice{};
    for (StabilizeLevel level : EnumCases<StabilizeLevel>::all) {
        if (word == rawValue(level) || word == label(level))
            return StabilizeChoice{level};
    }
    if (isOneOf({"low", "soft", "weak", "gentle", "1", "น้อย", "อ่อน"}))
        return StabilizeChoice{StabilizeLevel::light};
    if (isOneOf({"mid", "normal", "medium", "default", "2", "ปานกลาง", "ธรรมดา"}))
        return StabilizeChoice{StabilizeLevel::medium};
    if (isOneOf({"high", "hard", "max", "heavy", "3", "มาก", "สุด", "หนัก"}))
        return StabilizeChoice{StabilizeLevel::strong};
    return std::nullopt;
}

std::string stabilizeTag(const TimelineSegment& segment) {
    if (!segment.stabilize)
        return {};
    return " · กันสั่น " + std::string(label(*segment.stabilize));
}

namespace {

bool isPictureTrack(const TimelineTrack& track) {
    return track.kind == TrackKind::primaryVideo || track.kind == TrackKind::overlayVideo;
}

} // namespace

std::set<StabilizeKey> TimelineDocument::neededStabilizations() const {
    std::set<StabilizeKey> keys;
    for (const TimelineTrack& track : tracks) {
        if (!isPictureTrack(track))
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive() && segment.stabilize)
                keys.insert(StabilizeKey{segment.sourceURL, *segment.stabilize});
        }
    }
    return keys;
}

std::string TimelineDocument::pictureURL(const TimelineSegment& segment,
                                         const std::map<StabilizeKey, std::string>& stabilized) {
    if (!segment.stabilize)
        return segment.sourceURL;
    const auto found = stabilized.find(StabilizeKey{segment.sourceURL, *segment.stabilize});
    return found == stabilized.end() ? segment.sourceURL : found->second;
}

TimelineDocument::UndoName TimelineDocument::setStabilize(std::optional<StabilizeLevel> level,
                                                          const std::set<UUID>& segmentIDs) {
    std::size_t changed = 0;
    for (TimelineTrack& track : tracks) {
        if (!isPictureTrack(track))
            continue;
        for (TimelineSegment& segment : track.segments) {
            if (!segmentIDs.contains(segment.id) || segment.stabilize == level || segment.isGapClip())
                continue;
            segment.stabilize = level;
            ++changed;
        }
    }
    if (changed == 0)
        return std::nullopt;
    return level ? "กันสั่น (" + std::string(label(*level)) + ")" : std::string("เอากันสั่นออก");
}

std::vector<StabilizeKey>
TimelineDocument::pendingStabilizations(const std::map<StabilizeKey, std::string>& ready) const {
    std::set<StabilizeKey> keys;
    for (const TimelineTrack& track : tracks) {
        if (!isPictureTrack(track) || track.isHidden)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive() && segment.stabilize)
                keys.insert(StabilizeKey{segment.sourceURL, *segment.stabilize});
        }
    }
    std::vector<StabilizeKey> pending;
    for (const StabilizeKey& key : keys) {
        if (!ready.contains(key))
            pending.push_back(key);
    }
    return pending;
}

} // namespace rediv
