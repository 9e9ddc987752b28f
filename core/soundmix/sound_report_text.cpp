// The sound report as JSON and as Thai text.
#include "soundmix/sound_report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/graphemes.h"
#include "base/saturating.h"

namespace rediv {

namespace {

constexpr std::size_t labelCharacters = 30;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

std::int64_t milliseconds(double seconds) { return saturatingRound<std::int64_t>(seconds * 1000); }

JSONValue optionalNumber(const std::optional<double>& value) {
    return value ? JSONValue(*value) : JSONValue(nullptr);
}

// "เงียบ" at −70 LUFS and below.
std::string loudness(double lufs) { return lufs <= -70 ? "เงียบ" : format("%.1f LUFS", lufs); }

std::string joined(const std::vector<std::string>& parts, std::string_view glue) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += glue;
        out += parts[i];
    }
    return out;
}

std::string laneLine(const SoundReport::Lane& lane) {
    std::vector<std::string> parts{lane.role, format("เฟดเดอร์ %+.1f dB", lane.volumeDB),
                                   "เล่นเดี่ยว " + loudness(lane.lufs)};
    if (lane.muted)
        parts.push_back("ปิดอยู่");
    if (lane.ducked)
        parts.push_back("หลบเสียงพูด" + (lane.duckDB ? format(" %.0f dB", *lane.duckDB) : " (ค่าตั้งต้น)"));
    return "- “" + lane.name + "”: " + joined(parts, " · ");
}

std::string shotLine(const SoundReport::Shot& shot) {
    std::vector<std::string> parts{"เสียงพูด " + loudness(shot.speechLUFS),
                                   format("ดัง %.0f / เบา %.0f dB → ห่าง %.0f dB", shot.speechHighDB, shot.floorDB,
                                          shot.gapDB())};
    if (shot.ambienceLUFS)
        parts.push_back("บรรยากาศ " + loudness(*shot.ambienceLUFS));
    if (shot.musicLUFS)
        parts.push_back("เพลง " + loudness(*shot.musicLUFS));
    parts.push_back(format("พีค %.1f dBFS", shot.peakDB) + (shot.peakDB > -0.5 ? " ⚠︎ แตก" : ""));
    if (shot.speakers >= 2)
        parts.push_back(std::to_string(shot.speakers) + " คนพูด");
    std::string label;
    if (!shot.label.empty())
        label = " “" + Graphemes::prefix(shot.label, labelCharacters) + "”";
    return "[" + std::to_string(shot.number) + "] " + std::to_string(milliseconds(shot.start)) + "–" +
           std::to_string(milliseconds(shot.end)) + label + ": " + joined(parts, " · ");
}

} // namespace

JSONValue SoundReport::json(double targetLUFS) const {
    JSONValue::Array laneList;
    for (const Lane& lane : lanes) {
        JSONValue item = JSONValue::object();
        item["name"] = lane.name;
        item["role"] = lane.role;
        item["volume_db"] = lane.volumeDB;
        item["muted"] = lane.muted;
        item["ducked"] = lane.ducked;
        item["duck_db"] = optionalNumber(lane.duckDB);
        item["lufs"] = lane.lufs;
        laneList.push_back(std::move(item));
    }
    JSONValue::Array shotList;
    for (const Shot& shot : shots) {
        JSONValue item = JSONValue::object();
        item["shot"] = shot.number;
        item["start_ms"] = milliseconds(shot.start);
        item["end_ms"] = milliseconds(shot.end);
        item["label"] = shot.label;
        item["speech_lufs"] = shot.speechLUFS;
        item["speech_high_db"] = shot.speechHighDB;
        item["floor_db"] = shot.floorDB;
        item["gap_db"] = shot.gapDB();
        item["ambience_lufs"] = optionalNumber(shot.ambienceLUFS);
        item["music_lufs"] = optionalNumber(shot.musicLUFS);
        item["peak_db"] = shot.peakDB;
        item["speakers"] = shot.speakers;
        shotList.push_back(std::move(item));
    }
    JSONValue::Array silenceList;
    for (const TimeRange& silence : silences)
        silenceList.push_back(JSONValue::Array{milliseconds(silence.lower), milliseconds(silence.upper)});
    JSONValue out = JSONValue::object();
    out["mix_lufs"] = mixLUFS;
    out["mix_peak_db"] = mixPeakDB;
    out["measured_with"] = engine == Engine::ffmpeg ? "ffmpeg" : "preview";
    out["target_lufs"] = targetLUFS;
    out["lanes"] = std::move(laneList);
    out["shots"] = std::move(shotList);
    out["silences_ms"] = std::move(silenceList);
    return out;
}

std::string SoundReport::text(double targetLUFS) const {
    std::vector<std::string> lines;
    const char* engineText = engine == Engine::ffmpeg ? "วัดจากเสียงที่ ffmpeg ผสมตามกราฟเดียวกับตอนส่งออก"
                                                      : "วัดจากพรีวิวจริง";
    lines.push_back(std::string("รายงานเสียง (") + engineText +
                    "ด้วย EBU R128 — ระดับ เลือน และการหลบเสียงรวมแล้ว · ms บนไทม์ไลน์):");
    lines.push_back("รวมทั้งคลิป " + loudness(mixLUFS) + format(" · พีค %.1f", mixPeakDB) + " dBFS · เป้าตอนส่งออก " +
                    std::to_string(saturatingCast<std::int64_t>(targetLUFS)) +
                    " LUFS (แอป master ให้ตรงเป้าเองตอนส่งออก)");
    lines.push_back("แถวเสียง (บน → ล่าง):");
    for (const Lane& lane : lanes)
        lines.push_back(laneLine(lane));
    lines.push_back("ต่อช็อต [n] start–end ms: เสียงพูด LUFS · เสียงพูดดัง/เบา (p90/p10 ของช่วง 100 ms) · ห่างกัน dB "
                    "(ต่ำกว่า ~15 dB = เสียงรอบข้างกลบเสียงพูด) · บรรยากาศ · เพลง · พีค:");
    for (const Shot& shot : shots)
        lines.push_back(shotLine(shot));
    if (silences.empty()) {
        lines.push_back("ไม่มีช่วงเงียบยาว (≥ 1.5 วิ) — มีเสียงพูดตลอด");
    } else {
        std::vector<std::string> parts;
        for (const TimeRange& silence : silences)
            parts.push_back(std::to_string(milliseconds(silence.lower)) + "–" +
                            std::to_string(milliseconds(silence.upper)));
        lines.push_back("ช่วงไม่มีเสียงพูด ≥ 1.5 วิ (เพลง/บรรยากาศดังขึ้นได้): " + joined(parts, ", "));
    }
    lines.push_back("มาตรฐานที่ใช้ (kit rule #30): เพลงตอนพูด ≈ เสียงพูด −12 LU · บรรยากาศใต้เสียงพูด −12 ถึง −20 dB · "
                    "เสียงพูดแต่ละช็อตต่างกันไม่เกิน ~3 LU");
    return joined(lines, "\n");
}

} // namespace rediv
