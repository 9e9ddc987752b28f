#include "cut/agent_activity.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <unicode/unistr.h>

namespace rediv {
namespace {

std::string lowered(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower()
        .toUTF8String(out);
    return out;
}

bool containsAny(const std::string& text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return text.find(part) != std::string::npos; });
}

bool isAny(const std::string& text, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

} // namespace

std::string AgentActivity::label(std::string_view tool, std::string_view detail) {
    const std::string d = lowered(detail);
    const std::string t = lowered(tool);
    if (containsAny(d, {"word_segment", "apply_breaks"}))
        return "AI กำลังตัดคำและแบ่งบรรทัดซับ";
    if (containsAny(d, {"vad_detect", "silence"}))
        return "AI กำลังหาช่วงเงียบ";
    if (containsAny(d, {"transcribe"}))
        return "AI กำลังถอดเสียง";
    if (containsAny(d, {"analyze_context", "analyze_resumable"}))
        return "AI กำลังวิเคราะห์คลิป (ถอดเสียง หาฉาก ดึงภาพนิ่ง)";
    if (containsAny(t, {"download_asset"}) || containsAny(d, {"find_assets", "music", "sfx"}))
        return "AI กำลังหาเพลงและของประกอบ";
    if (containsAny(d, {"broll"}))
        return "AI กำลังเลือกภาพแทรก";
    if (containsAny(d, {"ffmpeg", "ffprobe", ".jpg", ".jpeg", ".png", "frames", "sheets"}))
        return "AI กำลังดูภาพในคลิป";
    if (containsAny(d, {"edl.json", "/cut/"}))
        return "AI กำลังเขียนโครงสร้างการตัด";
    if (containsAny(d, {"transcripts", "context.json"}))
        return "AI กำลังอ่านบทพูดของคลิป";
    if (containsAny(d, {"skill", "claude.md", ".md"}))
        return "AI กำลังอ่านกฎการตัด";
    if (isAny(t, {"read", "glob", "grep"}))
        return "AI กำลังอ่านข้อมูลของโปรเจกต์";
    if (isAny(t, {"write", "edit", "multiedit"}))
        return "AI กำลังเขียนผล";
    return "AI กำลังทำงาน";
}

std::string AgentActivity::team(long long done, long long total) {
    if (total <= 0)
        return "";
    if (done < total)
        return "ทีมซับเสร็จ " + std::to_string(done) + "/" + std::to_string(total) + " คน";
    return "ทีมซับเสร็จครบ " + std::to_string(total) + " คน";
}

long long DeepAnalyzeEstimate::seconds(long long clips, double footageSeconds) {
    if (clips <= 0)
        return 0;
    const double value = std::max(footageSeconds, 0.0) * 1.2 + static_cast<double>(clips) * 60 + 150;
    return static_cast<long long>(std::trunc(value));
}

DeepAnalyzeStatus DeepAnalyzeStatus::of(long long transcripts, long long clips, long long frames, bool framesGrowing,
                                        bool fastMode) {
    const long long c = std::max(clips, 1LL);
    const std::string count = std::to_string(c);
    if (transcripts < c)
        return {0, "กำลังถอดเสียง · เสร็จแล้ว " + std::to_string(transcripts) + "/" + count + " คลิป"};
    if (fastMode)
        return {3, "ถอดเสียงครบ " + count + " คลิปแล้ว · AI กำลังสรุปแต่ละคลิปจากบทพูด"};
    if (frames == 0)
        return {1, "ถอดเสียงครบ " + count + " คลิปแล้ว · กำลังหาช่วงเงียบและจุดเปลี่ยนฉาก"};
    if (framesGrowing)
        return {2, "กำลังดึงภาพนิ่งจากคลิป · ได้แล้ว " + std::to_string(frames) + " ภาพ"};
    return {3, "AI กำลังดูภาพนิ่ง " + std::to_string(frames) + " ภาพ แล้วสรุปแต่ละคลิป"};
}

} // namespace rediv
