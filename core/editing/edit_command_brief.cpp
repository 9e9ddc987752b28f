#include "editing/edit_command_brief.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/file_util.h"
#include "base/unicode_text.h"
#include "base/saturating.h"
#include "base/url.h"
#include "timeline/source_transcripts.h"
#include "editing/speed_text.h"
#include "layers/layer_agent_ops.h"
#include "layers/layer_rows.h"
#include "looks/look_brief.h"
#include "sound/sound_library.h"
#include "timeline/color_grade.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_document.h"
#include "timeline/video_effect.h"

namespace rediv {

namespace EditCommandBrief {

std::int64_t milliseconds(double seconds) { return saturatingRound<std::int64_t>(seconds * 1000); }

std::string clipName(std::string_view url) {
    std::string name = URL{std::string(url)}.lastPathComponent();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace EditCommandBrief

namespace {

using EditCommandBrief::clipName;

std::string lookTagOfSegment(const TimelineSegment& segment, bool main) { return LookBrief::lookTag(segment, main); }
std::string lookTagOfOverlay(const OverlayItem& item) { return LookBrief::lookTag(item); }
std::optional<std::string> captionLookLine(const std::vector<OverlayItem>& captions) {
    return LookBrief::captionLookLine(captions);
}

std::string ms(double seconds) { return std::to_string(EditCommandBrief::milliseconds(seconds)); }
std::string span(double start, double end) { return ms(start) + "\u2013" + ms(end); }

std::string fixed(const char* format, double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string colorTag(const TimelineSegment& segment) {
    if (!segment.color)
        return {};
    const ColorGrade& grade = *segment.color;
    if (grade.manualIsIdentity() && (!grade.filter || grade.filterStrength < 0.005))
        return {};
    return " · สี: " + grade.briefText();
}

std::string layerTagOf(const TimelineDocument& doc, const LayerItemRef& ref) { return layerTag(doc, ref, ref.id); }

std::string shotLine(const TimelineDocument& doc, std::size_t number, const TimelineSegment& shot) {
    std::string line = "[" + std::to_string(number) + "] " + span(shot.timelineStart, shot.timelineStart + shot.duration);
    if (shot.isGapClip())
        return line + " ช่องว่าง (จอดำ ไม่มีเสียง \u2014 ผู้ใช้เว้นไว้เอง ห้ามตัด ย้าย หรือปิด)";
    line += " " + clipName(shot.sourceURL) + " source " + span(shot.sourceStart, shot.sourceEnd()) + " \"" +
            shot.label + "\"";
    if (shot.state == SegmentState::ignored)
        line += " (ตัดออกแล้ว)";
    else if (shot.state == SegmentState::proposedCut)
        line += " (เสนอตัดอยู่แล้ว)";
    (void)doc;
    return line + speedTag(shot) + colorTag(shot) + stabilizeTag(shot) + lookTagOfSegment(shot, true);
}

struct Lists {
    std::vector<TimelineSegment> main;
    std::vector<TimelineSegment> broll;
    std::vector<OverlayItem> captions;
    std::vector<OverlayItem> titles;
    std::vector<OverlayItem> images;
};

template <typename T, typename Key> void stableSortBy(std::vector<T>& items, Key key) {
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
}

Lists gather(const TimelineDocument& doc) {
    Lists lists;
    if (std::optional<std::size_t> main = doc.primaryIndex())
        lists.main = doc.tracks[*main].segments;
    for (const TimelineTrack& track : doc.tracks) {
        if (track.kind != TrackKind::overlayVideo)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive())
                lists.broll.push_back(segment);
        }
    }
    stableSortBy(lists.broll, [](const TimelineSegment& s) { return s.timelineStart; });
    for (const OverlayItem& item : doc.placedOverlays()) {
        if (item.kind == OverlayKind::caption)
            lists.captions.push_back(item);
        else if (item.kind == OverlayKind::text)
            lists.titles.push_back(item);
        else if (item.kind == OverlayKind::image)
            lists.images.push_back(item);
    }
    auto byStart = [](const OverlayItem& item) { return item.start; };
    stableSortBy(lists.captions, byStart);
    stableSortBy(lists.titles, byStart);
    stableSortBy(lists.images, byStart);
    return lists;
}

std::string brollLineAtMarker(const TimelineDocument& doc, const TimelineSegment& segment) {
    return "   ภาพแทรกตรงนี้: " + span(segment.timelineStart, segment.timelineStart + segment.duration) + " " +
           clipName(segment.sourceURL) + " source " + ms(segment.sourceStart) +
           layerTagOf(doc, LayerItemRef::segment(segment.id)) + colorTag(segment) + lookTagOfSegment(segment, false);
}

void markerLines(const TimelineDocument& doc, const Lists& lists, std::vector<std::string>& out) {
    if (doc.markers.empty()) {
        out.emplace_back("มาร์ก: ไม่มี \u2014 ตีความคำสั่งจากทั้งไทม์ไลน์");
        return;
    }
    out.emplace_back("มาร์ก:");
    std::vector<TimelineMarker> markers = doc.markers;
    stableSortBy(markers, [](const TimelineMarker& m) { return m.number; });
    for (const TimelineMarker& marker : markers) {
        std::string line = "#" + std::to_string(marker.number) + " ";
        if (marker.end - marker.start < 0.05)
            line += "จุด " + ms(marker.start) + " ms";
        else
            line += "ช่วง " + span(marker.start, marker.end) + " ms";
        if (std::string note(UnicodeText::trimmed(marker.note)); !note.empty())
            line += " · โน้ต: " + note;
        out.push_back(std::move(line));
        const double lo = marker.start - 0.001;
        const double hi = std::max(marker.start, marker.end) + 0.001;
        auto overlaps = [&](double start, double end) { return start < hi && end > lo; };
        for (std::size_t i = 0; i < lists.main.size(); ++i) {
            const TimelineSegment& shot = lists.main[i];
            if (overlaps(shot.timelineStart, shot.timelineStart + shot.duration))
                out.push_back("   ภาพหลักตรงนี้: " + shotLine(doc, i + 1, shot));
        }
        for (const TimelineSegment& segment : lists.broll) {
            if (overlaps(segment.timelineStart, segment.timelineStart + segment.duration))
                out.push_back(brollLineAtMarker(doc, segment));
        }
        for (const OverlayItem& caption : lists.captions) {
            const double end = caption.start + caption.duration;
            if (!(caption.start < hi + 6 && end > lo - 6))
                continue;
            std::string around = "   ซับรอบๆ: [" + span(caption.start, end) + "] " + caption.text;
            if (overlaps(caption.start, end))
                around += " \u2190";
            out.push_back(std::move(around));
        }
    }
}

void brollLines(const TimelineDocument& doc, const Lists& lists, std::vector<std::string>& out) {
    if (lists.broll.empty()) {
        out.emplace_back("ภาพแทรก: ไม่มี");
        return;
    }
    out.emplace_back("ภาพแทรก:");
    for (const TimelineSegment& segment : lists.broll) {
        out.push_back(span(segment.timelineStart, segment.timelineStart + segment.duration) + " " +
                      clipName(segment.sourceURL) + " source " + span(segment.sourceStart, segment.sourceEnd()) +
                      " \"" + segment.label + "\"" + layerTagOf(doc, LayerItemRef::segment(segment.id)) +
                      colorTag(segment) + speedTag(segment) + lookTagOfSegment(segment, false));
    }
}

void captionLines(const TimelineDocument& doc, const Lists& lists, std::vector<std::string>& out) {
    const std::optional<TrackSpan> block = captionBlock(doc);
    if (lists.captions.empty()) {
        out.emplace_back("ซับ: ไม่มีบนไทม์ไลน์");
    } else {
        std::string header = "ซับทั้งหมด";
        if (block)
            header += " (" + layerLabelOfRow(doc, block->lower) + ")";
        if (!doc.captionsFollowSpeech)
            header += " · ไม่ตามเสียงพูด (ย้าย ตัด ลบช็อตแล้วซับอยู่ที่เดิม)";
        out.push_back(header + " [start\u2013end ms]:");
    }
    if (std::optional<std::string> look = captionLookLine(lists.captions))
        out.push_back(*look);
    const std::optional<std::string> common = LookBrief::commonCaptionLook(lists.captions);
    for (const OverlayItem& caption : lists.captions) {
        std::string row;
        std::optional<std::size_t> index = rowOf(doc, LayerItemRef::overlay(caption.id));
        if (index && block && *index != block->lower)
            row = " · " + layerLabelOfRow(doc, *index);
        out.push_back("[" + span(caption.start, caption.start + caption.duration) + "] " + caption.text + row +
                      LookBrief::captionLookTag(caption, common));
    }
}

std::string titleText(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '|';
            ++i;
        } else if (text[i] == '\n') {
            out += '|';
        } else {
            out += text[i];
        }
    }
    return out;
}

void overlayLines(const TimelineDocument& doc, const Lists& lists, std::vector<std::string>& out) {
    if (!lists.titles.empty()) {
        out.emplace_back("ไตเติล/สติกเกอร์:");
        for (const OverlayItem& title : lists.titles) {
            std::string motion;
            if (title.hasMotion())
                motion = " (เข้า " + std::string(rawValue(title.inMotion)) + " ออก " +
                         std::string(rawValue(title.outMotion)) + " เน้น " + std::string(rawValue(title.emphasis)) + ")";
            out.push_back("[" + span(title.start, title.start + title.duration) + "] " + titleText(title.text) + motion +
                          lookTagOfOverlay(title) + layerTagOf(doc, LayerItemRef::overlay(title.id)));
        }
    }
    if (!lists.images.empty()) {
        out.emplace_back("ภาพซ้อน (รูป/โลโก้):");
        for (const OverlayItem& image : lists.images) {
            std::string name = image.label;
            if (name.empty())
                name = image.imageURL ? URL{*image.imageURL}.lastPathComponent() : std::string("รูป");
            out.push_back("[" + span(image.start, image.start + image.duration) + "] " + name + lookTagOfOverlay(image) +
                          layerTagOf(doc, LayerItemRef::overlay(image.id)));
        }
    }
}

std::string cutLine(const Lists& lists) {
    std::vector<const TimelineSegment*> cuts;
    for (const TimelineSegment& shot : lists.main) {
        if (shot.isActive())
            cuts.push_back(&shot);
    }
    if (cuts.size() < 2)
        return "รอยต่อภาพหลัก: ไม่มี";
    std::vector<std::string> items;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const TimelineSegment& shot = *cuts[i];
        std::string item = ms(shot.timelineStart + shot.duration);
        if (shot.transitionOutSeconds > 0.001) {
            item += " " + std::string(rawValue(shot.transitionKind)) + " " + fixed("%.1f", shot.transitionOutSeconds) + "s";
            if (std::string params = paramBrief(shot.transitionKind, shot.transitionParams); !params.empty())
                item += " " + params;
        } else {
            item += " ตัดตรง";
        }
        items.push_back(std::move(item));
    }
    return "รอยต่อภาพหลัก (cut_ms ทรานซิชัน): " + fmt::format("{}", fmt::join(items, " · "));
}

std::string effectLine(const TimelineDocument& doc) {
    std::vector<VideoEffect> effects;
    for (const VideoEffect& effect : doc.effects) {
        if (!effect.cutAway)
            effects.push_back(effect);
    }
    if (effects.empty())
        return "เอฟเฟกต์: ไม่มี";
    stableSortBy(effects, [](const VideoEffect& e) { return e.start; });
    std::vector<std::string> items;
    for (const VideoEffect& effect : effects)
        items.push_back("[" + span(effect.start, effect.start + effect.duration) + "] " +
                        std::string(rawValue(effect.kind)) + " " + fixed("%.1f", effect.intensity) +
                        effectSpeedTag(effect) + layerTagOf(doc, LayerItemRef::effect(effect.id)));
    return "เอฟเฟกต์: " + fmt::format("{}", fmt::join(items, " · "));
}

std::string soundClipLine(const TimelineDocument& doc) {
    std::vector<const TimelineTrack*> audio;
    for (const TimelineTrack& track : doc.tracks) {
        if (track.kind == TrackKind::audio)
            audio.push_back(&track);
    }
    struct Pair {
        std::size_t lane;
        const TimelineTrack* track;
        const TimelineSegment* segment;
    };
    std::vector<Pair> pairs;
    for (std::size_t lane = 0; lane < audio.size(); ++lane) {
        for (const TimelineSegment& segment : audio[lane]->segments) {
            if (segment.isActive())
                pairs.push_back({lane + 1, audio[lane], &segment});
        }
    }
    if (pairs.empty())
        return "เสียงประกอบบนไทม์ไลน์: ไม่มี";
    stableSortBy(pairs, [](const Pair& p) { return p.segment->timelineStart; });
    std::vector<std::string> items;
    for (const Pair& pair : pairs) {
        const TimelineSegment& clip = *pair.segment;
        double volume = pair.track->volume;
        if (pair.track->isMuted || clip.audioMuted.value_or(false))
            volume = 0;
        else if (clip.audioVolume)
            volume = *clip.audioVolume;
        std::string item = ms(clip.timelineStart) + " " + clipName(clip.sourceURL) + " vol " + fixed("%.2f", volume);
        if (clip.audioFadeIn > 0 || clip.audioFadeOut > 0)
            item += " fade " + ms(clip.audioFadeIn) + "/" + ms(clip.audioFadeOut);
        if (audio.size() >= 2)
            item += " (ชั้นเสียง " + std::to_string(pair.lane) + ")";
        items.push_back(item + soundClipTag(clip, doc));
    }
    return "เสียงประกอบบนไทม์ไลน์ (start ms ชื่อ volume fade_in/out ms · ยาว ms · id): " + fmt::format("{}", fmt::join(items, " · "));
}

void droppedLines(const TimelineDocument& doc, const Lists& lists, const SourceTranscripts& transcripts,
                  const std::map<std::string, double>& sourceDurations, const std::vector<std::string>& projectClips,
                  std::vector<std::string>& out) {
    const std::vector<DroppedSourceGroup> groups = doc.droppedSourceRanges(sourceDurations, projectClips);
    if (groups.empty()) {
        out.emplace_back("ช่วงที่ถูกตัดออก: ไม่มี \u2014 ภาพหลักใช้ฟุตเทจครบทุกคลิป");
        return;
    }
    std::set<std::string> used;
    for (const TimelineSegment& shot : lists.main)
        used.insert(shot.sourceURL);
    out.emplace_back("ช่วงที่ถูกตัดออก (ยังเอากลับได้ด้วย restore · source ms ในไฟล์ต้นฉบับ):");
    for (const DroppedSourceGroup& group : groups) {
        const std::string name = clipName(group.url);
        if (!used.contains(group.url))
            out.push_back("  " + name +
                          ": ทั้งคลิป \u2014 ยังไม่ได้ใช้ในไทม์ไลน์นี้ (คลิปต้นทางของโปรเจกต์ ดึงช่วงไหนก็ได้ด้วย restore + at_ms)");
        std::vector<DroppedSourceRange> long_;
        for (const DroppedSourceRange& range : group.ranges) {
            if (range.end - range.start >= 0.25)
                long_.push_back(range);
        }
        std::vector<DroppedSourceRange> shown = long_;
        std::stable_sort(shown.begin(), shown.end(), [](const DroppedSourceRange& a, const DroppedSourceRange& b) {
            return a.end - a.start > b.end - b.start;
        });
        if (shown.size() > 12)
            shown.resize(12);
        stableSortBy(shown, [](const DroppedSourceRange& r) { return r.start; });
        for (const DroppedSourceRange& range : shown) {
            std::optional<std::string> speech = transcripts.text(name, range.start, range.end, 70);
            out.push_back("  " + name + " source " + span(range.start, range.end) + " (" +
                          fixed("%.1f", std::max(range.end - range.start, 0.0)) + " วิ)" +
                          (speech ? " \u201C" + *speech + "\u201D" : std::string(" (ไม่มีเสียงพูด)")));
        }
        if (long_.size() > shown.size())
            out.push_back("  " + name + ": และอีก " + std::to_string(long_.size() - shown.size()) + " ช่วงสั้นๆ");
    }
}

void soundLibraryLines(const std::vector<SoundEffect>& sounds, std::vector<std::string>& out) {
    if (sounds.empty()) {
        out.emplace_back("คลังเสียงประกอบ: ว่าง \u2014 add_sfx ใช้ไม่ได้");
        return;
    }
    out.emplace_back("คลังเสียงประกอบ (ใช้ชื่อนี้ใน \"sound\"):");
    for (SoundCategory category : allSoundCategories) {
        std::set<std::string> names; // byte order of UTF-8 is code-point order
        for (const SoundEffect& sound : sounds) {
            if (sound.category == category)
                names.insert(sound.name);
        }
        if (!names.empty())
            out.push_back("  " + std::string(rawValue(category)) + ": " +
                          fmt::format("{}", fmt::join(names, ", ")));
    }
    std::vector<const SoundEffect*> favourites;
    for (const SoundEffect& sound : sounds) {
        if (sound.isFavorite)
            favourites.push_back(&sound);
    }
    if (favourites.empty())
        return;
    out.emplace_back("\u2B50 เสียงที่ผู้ใช้ติดดาว \u2014 เลือกจากชุดนี้ก่อนเสมอ ใช้ตัวอื่นเฉพาะเมื่อไม่มีตัวไหนเข้ากับจังหวะนั้น:");
    for (std::size_t i = 0; i < favourites.size() && i < 30; ++i) {
        const SoundEffect& sound = *favourites[i];
        std::string line = "  " + sound.name + " (" + std::string(rawValue(sound.category)) + ")";
        if (!sound.tags.empty())
            line += " · ป้าย: " + fmt::format("{}", fmt::join(sound.tags, ", "));
        out.push_back(std::move(line));
    }
}

void musicLines(const std::vector<MusicBed>& music, std::vector<std::string>& out) {
    if (music.empty()) {
        out.emplace_back("คลังเพลงในเครื่อง: ว่าง \u2014 add_music ใส่ mood + keywords แอปจะหาเพลงจาก Mixkit "
                         "ให้ผู้ใช้ฟังและเลือก");
        return;
    }
    out.push_back("คลังเพลงในเครื่อง (" + std::to_string(music.size()) +
                  " เพลง · ชื่อใช้ใน \"track\" ของ add_music · \u2B50 = ผู้ใช้ติดดาว ใช้ก่อน):");
    for (std::size_t i = 0; i < music.size() && i < 40; ++i) {
        const MusicBed& track = music[i];
        std::string line = "  " + std::string(track.isFavorite ? "\u2B50 " : "") + track.name;
        if (!track.tags.empty())
            line += " · ป้าย: " + fmt::format("{}", fmt::join(track.tags, ", "));
        out.push_back(std::move(line));
    }
    if (music.size() > 40)
        out.push_back("  และอีก " + std::to_string(music.size() - 40) + " เพลง");
}

} // namespace

std::string speedTag(const TimelineSegment& segment) {
    if (segment.speedCurve) {
        const SpeedCurvePreset preset = segment.speedCurve->preset;
        const std::string name = preset == SpeedCurvePreset::custom ? std::string("เส้นโค้งกำหนดเอง")
                                                                    : "ความเร็วแบบ" + std::string(rawValue(preset));
        return " · " + name + " (เฉลี่ย " +
               SpeedText::multiplier(segment.sourceConsumed() / std::max(segment.duration, 0.000000001)) + ")";
    }
    if (std::fabs(segment.speed - 1) > 0.001)
        return " · ความเร็ว " + SpeedText::multiplier(segment.speed);
    return {};
}

std::string effectSpeedTag(const VideoEffect& effect) {
    if (!VideoEffectKinds::hasSpeed(effect.kind) || !effect.speed || !(std::fabs(*effect.speed - 1) > 0.001))
        return {};
    return " · ความเร็ว " + SpeedText::multiplier(*effect.speed);
}

std::string soundClipTag(const TimelineSegment& clip, const TimelineDocument& doc) {
    std::string role;
    if (clip.isVoiceOver())
        role = " · เสียงพากย์";
    else if (const std::vector<TimelineSegment> beds = doc.musicBedClips();
             std::any_of(beds.begin(), beds.end(), [&](const TimelineSegment& bed) { return bed.id == clip.id; }))
        role = " · เพลง";
    return " · ยาว " + ms(clip.duration) + " ms" + role + " · id " + shortID(clip.id);
}

namespace EditCommandBrief {

std::string text(const TimelineDocument& doc, const std::vector<SoundEffect>& sounds,
                 const SourceTranscripts& transcripts, const std::map<std::string, double>& sourceDurations,
                 const std::vector<std::string>& projectClips, const std::vector<MusicBed>& music) {
    const Lists lists = gather(doc);
    std::vector<std::string> out;
    out.push_back("ความยาวไทม์ไลน์: " + ms(doc.duration()) + " ms");
    markerLines(doc, lists, out);
    out.emplace_back("ภาพหลักทั้งเส้น (เรียงตามเวลา):");
    for (std::size_t i = 0; i < lists.main.size(); ++i)
        out.push_back(shotLine(doc, i + 1, lists.main[i]));
    for (std::string& line : layerBriefLines(doc))
        out.push_back(std::move(line));
    for (std::string& line : doc.groupBriefLines())
        out.push_back(std::move(line));
    brollLines(doc, lists, out);
    captionLines(doc, lists, out);
    overlayLines(doc, lists, out);
    out.push_back(cutLine(lists));
    out.push_back(effectLine(doc));
    out.push_back(soundClipLine(doc));
    droppedLines(doc, lists, transcripts, sourceDurations, projectClips, out);
    soundLibraryLines(sounds, out);
    musicLines(music, out);
    return fmt::format("{}", fmt::join(out, "\n"));
}

} // namespace EditCommandBrief
} // namespace rediv
