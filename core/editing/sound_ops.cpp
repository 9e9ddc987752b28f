#include "editing/sound_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/rediv_format.h"
#include "base/text_case.h"
#include "editing/sound_lane_lookup.h"
#include "timeline/timeline_document.h"

namespace rediv::EditOpApplier {

namespace {

using Op = EditCommandBrief::Op;
using Kind = PendingEdit::Kind;

constexpr std::string_view kUndoHint = " · ⌘Z ย้อนได้";

std::string format(const char* pattern, double value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A number an agent gave, when it is one.
std::optional<double> number(std::optional<double> value) {
    if (value && !std::isnan(*value))
        return value;
    return std::nullopt;
}

std::optional<double> clampedNumber(std::optional<double> value, double low, double high) {
    if (!number(value))
        return std::nullopt;
    return std::clamp(*value, low, high);
}

std::string reasonOf(const Op& op) { return op.reason.value_or(""); }

std::string reasonOr(const Op& op, std::string_view fallback) {
    std::string reason = reasonOf(op);
    return reason.empty() ? std::string(fallback) : reason;
}

std::string shotLabel(std::int64_t shot) { return "ช็อต [" + std::to_string(shot) + "]"; }

Built<PendingEdit> soundRange(const Op& op, const TimelineDocument& document) {
    const std::optional<double> from = op.start_ms;
    const std::optional<double> to = op.end_ms;
    // Times that are not finite could never be written into the proposal.
    if (!from || !to || !(*to > *from) || !std::isfinite(*from) || !std::isfinite(*to))
        return ReorderRefusal{"sound_range ไม่มีช่วงเวลา"};
    SoundRangeTarget target = SoundRangeTarget::speech;
    if (op.target) {
        if (std::optional<SoundRangeTarget> read = enumFromRaw<SoundRangeTarget>(lowercased(*op.target)))
            target = *read;
    }
    std::optional<std::size_t> lane;
    if (op.lane) {
        lane = soundLane(*op.lane, document);
        if (!lane)
            return ReorderRefusal{"ไม่พบแถวเสียง “" + *op.lane + "”"};
    }
    SoundRangeAction action{SoundRangeAction::Mute{}};
    std::string word = "ปิดเสียง";
    const std::optional<double> gain = clampedNumber(op.gain_db, -40, 12);
    if (lowercased(op.action.value_or("mute")) == "gain" && gain) {
        action.value = SoundRangeAction::Gain{*gain};
        word = *gain < 0 ? format("ลดเสียง %.0f dB", -*gain) : format("เพิ่มเสียง %.0f dB", *gain);
    }
    std::string place;
    if (lane) {
        place = document.tracks[*lane].name;
    } else {
        switch (target) {
        case SoundRangeTarget::speech: place = "เสียงพูด"; break;
        case SoundRangeTarget::ambience: place = "บรรยากาศ"; break;
        case SoundRangeTarget::all: place = "ทุกแถว"; break;
        }
    }
    Kind::SoundRange kind;
    kind.start = *from / 1000;
    kind.end = *to / 1000;
    kind.action = action;
    kind.target = target;
    if (lane)
        kind.lane = document.tracks[*lane].id;
    std::string title = word + " " + place + " " + RedivFormat::timecode(kind.start) + "–" +
                        RedivFormat::timecode(kind.end);
    return PendingEdit::make(Kind{std::move(kind)}, std::move(title), reasonOf(op));
}

Built<PendingEdit> laneLevel(const Op& op, const TimelineDocument& document) {
    if (!op.lane)
        return ReorderRefusal{"lane_level: ไม่พบแถวเสียง “?”"};
    const std::optional<std::size_t> lane = soundLane(*op.lane, document);
    if (!lane)
        return ReorderRefusal{"lane_level: ไม่พบแถวเสียง “" + *op.lane + "”"};
    const std::optional<double> volume = number(op.volume_db);
    const std::optional<double> depth = number(op.duck_db);
    if (!volume && !op.mute && !op.duck && !depth)
        return ReorderRefusal{"lane_level " + *op.lane + ": ไม่มีค่าที่จะเปลี่ยน"};
    Kind::LaneLevel kind;
    kind.lane = document.tracks[*lane].id;
    kind.volumeDB = clampedNumber(volume, -60, 20);
    kind.muted = op.mute;
    kind.ducked = op.duck ? op.duck : (depth ? std::optional<bool>(true) : std::nullopt);
    kind.duckDB = clampedNumber(depth, -40, -1);
    std::vector<std::string> parts;
    if (volume)
        parts.push_back(format("ระดับ %+.1f dB", *volume));
    if (op.mute)
        parts.push_back(*op.mute ? "ปิดเสียง" : "เปิดเสียง");
    if (op.duck)
        parts.push_back(*op.duck ? "หลบเสียงพูด" : "ไม่หลบเสียงพูด");
    if (depth)
        parts.push_back(format("หลบลึก %.0f dB", *depth));
    std::string title = "แถว " + document.tracks[*lane].name + ": ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        title += (i == 0 ? "" : " · ") + parts[i];
    return PendingEdit::make(Kind{std::move(kind)}, std::move(title), reasonOf(op));
}

PendingEdit job(SoundJob::Value value, std::string title, std::string detail) {
    return PendingEdit::make(Kind{Kind::SoundJobKind{SoundJob{std::move(value)}}}, std::move(title), std::move(detail));
}

Built<PendingEdit> splitBackground(const Op& op, const TimelineDocument& document) {
    const std::vector<UUID> ids = speechClips(op.shot, document);
    const std::set<UUID> wanted(ids.begin(), ids.end());
    const std::size_t work = document.detachableAudio(wanted).size() + document.splittableStems(wanted).size();
    if (work == 0) {
        std::string message = "แยกเสียงพื้นหลัง: ไม่มีคลิปเสียงพูดที่ยังไม่ได้แยก";
        if (op.shot)
            message += " ในช็อต [" + std::to_string(*op.shot) + "]";
        return ReorderRefusal{std::move(message)};
    }
    std::string title = "แยกเสียงพื้นหลัง ";
    title += op.shot ? shotLabel(*op.shot) : "ทุกช็อต (" + std::to_string(work) + " คลิป)";
    return job(SoundJob::SplitBackground{ids, op.shot}, std::move(title),
               reasonOr(op, "เสียงพูดกับบรรยากาศแยกเป็น 2 แถว ปรับได้อิสระ" + std::string(kUndoHint)));
}

Built<PendingEdit> splitSpeakers(const Op& op, const TimelineDocument& document) {
    const std::vector<UUID> ids = speechClips(op.shot, document);
    const std::vector<UUID> accepted = document.splittableBySpeaker(std::set<UUID>(ids.begin(), ids.end()));
    const std::set<UUID> splittable(accepted.begin(), accepted.end());
    std::vector<UUID> kept;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(kept), [&](const UUID& id) { return splittable.contains(id); });
    if (kept.empty())
        return ReorderRefusal{"แยกตามคนพูด: ต้องแยกเสียงออกจากคลิปก่อน (split_background หรือคลิกขวา แยกเสียง)"};
    std::string title = "แยกตามคนพูด ";
    title += op.shot ? shotLabel(*op.shot) : std::to_string(kept.size()) + " คลิป";
    std::string detail = reasonOf(op);
    if (!detail.empty())
        detail += " · ";
    detail += "ถอดเสียงระบุคนพูดด้วย ElevenLabs — แอปบอกราคาก่อนทำ";
    return job(SoundJob::SplitSpeakers{std::move(kept), op.shot}, std::move(title), std::move(detail));
}

PendingEdit voiceIsolation(const Op& op) {
    double percent = 70;
    if (op.strength_pct) {
        const double asked = *op.strength_pct;
        if (asked >= 100)
            percent = 100;
        else if (!(asked > 0))
            percent = 0;
        else
            percent = asked;
    }
    std::string title = percent > 0 ? "ตัดเสียงรอบข้าง " + std::to_string(static_cast<int>(percent)) + "% + ปรับเสียงพูด"
                                    : "ปิดการตัดเสียงรอบข้าง แล้วปรับเสียงพูดใหม่";
    return job(SoundJob::VoiceIsolation{percent / 100}, std::move(title),
               reasonOr(op, "Apple Voice Isolation ในเครื่อง ไม่เสียเงิน" + std::string(kUndoHint)));
}

Built<PendingEdit> fitMusic(const Op& op, const TimelineDocument& document) {
    if (document.musicBedClips().empty())
        return ReorderRefusal{"ปรับเพลง: ยังไม่มีเพลงประกอบบนไทม์ไลน์"};
    const std::string measured = "วัดความดังจริงแล้วตั้งเพลง" + std::string(kUndoHint);
    const std::optional<MusicStyle> style = musicStyleFromOp(op.style);
    if (style == MusicStyle::forward)
        return job(SoundJob::FitMusicAs{MusicStyle::forward},
                   "เพลงเด่น · เบาลงตอนพูด (เสียงพูด −2 LU ตอนไม่มีพูด เบาลง 8 dB ตอนพูด)", reasonOr(op, measured));
    if (style == MusicStyle::bed)
        return job(SoundJob::FitMusicAs{MusicStyle::bed}, "เพลงคลอ — ปรับเพลงให้พอดีกับเสียงพูด (−12 LU ตอนพูด)",
                   reasonOr(op, measured));
    return job(SoundJob::FitMusic{}, "ปรับเพลงให้พอดีกับเสียงพูด (−12 LU ตอนพูด)",
               reasonOr(op, "วัดความดังจริงแล้วตั้งเพลงให้ตอนพูดเบากว่าเสียงพูดราว 12 LU" + std::string(kUndoHint)));
}

Built<PendingEdit> extendMusic(const Op& op, const TimelineDocument& document) {
    if (!document.musicToFit(std::nullopt))
        return ReorderRefusal{"ต่อเพลง: เพลงยาวพอดีคลิปอยู่แล้ว หรือยังไม่มีเพลงประกอบ"};
    return job(SoundJob::ExtendMusic{}, "ต่อเพลงให้พอดีคลิป",
               reasonOr(op, "หาจังหวะแล้วต่อท่อนที่ซ้ำกันได้เนียน จบตรงท้ายเพลงจริง" + std::string(kUndoHint)));
}

} // namespace

const std::set<std::string>& soundOps() {
    static const std::set<std::string> names{"sound_range",    "lane_level",      "split_background", "split_speakers",
                                             "voice_isolation", "fit_music",       "extend_music"};
    return names;
}

Built<PendingEdit> soundProposal(const Op& op, const TimelineDocument& document) {
    if (op.op == "sound_range")
        return soundRange(op, document);
    if (op.op == "lane_level")
        return laneLevel(op, document);
    if (op.op == "split_background")
        return splitBackground(op, document);
    if (op.op == "split_speakers")
        return splitSpeakers(op, document);
    if (op.op == "voice_isolation")
        return voiceIsolation(op);
    if (op.op == "fit_music")
        return fitMusic(op, document);
    if (op.op == "extend_music")
        return extendMusic(op, document);
    return ReorderRefusal{"ไม่รู้จัก op " + op.op};
}

bool planSoundOp(const Op& op, const TimelineDocument& document, EditOpPlan& plan) {
    if (!soundOps().contains(op.op))
        return false;
    Built<PendingEdit> built = soundProposal(op, document);
    if (auto* edit = std::get_if<PendingEdit>(&built))
        plan.pending.push_back(std::move(*edit));
    else
        plan.skipped.push_back(std::get<ReorderRefusal>(built).message);
    return true;
}

} // namespace rediv::EditOpApplier
