#include "runtime/rediv_run_event.h"

#include <climits>
#include <cmath>
#include <vector>

#include "base/text_case.h"

namespace rediv {

int RedivRateLimit::fiveHourPercent() const {
    const double percent = std::round(fiveHourUsed * 100);
    if (!(percent > INT_MIN))
        return INT_MIN;
    if (!(percent < INT_MAX))
        return INT_MAX;
    return static_cast<int>(percent);
}

std::string RedivRateLimit::resetsInLabel(std::chrono::system_clock::time_point now) const {
    using namespace std::chrono;
    // Whole seconds, computed in a wide type so far-off times cannot overflow.
    const long double left = duration<long double>(fiveHourResetsAt - now).count();
    const std::int64_t n = left >= 1e15L ? static_cast<std::int64_t>(1e15) : static_cast<std::int64_t>(left);
    const std::int64_t s = n > 0 ? n : 0;
    const std::int64_t hours = s / 3600;
    const std::int64_t minutes = (s - hours * 3600) / 60;
    if (n < 3600)
        return std::to_string(minutes) + " นาที";
    return std::to_string(hours) + " ชม. " + std::to_string(minutes) + " นาที";
}

std::optional<std::string> runStageLabel(std::string_view detail) {
    struct Stage {
        std::vector<std::string_view> words;
        std::string_view label;
    };
    static const std::vector<Stage> stages = {
        {{"analyze_context", "analyze_resumable"}, "วิเคราะห์คลิป"},
        {{"transcribe", "elevenlabs"}, "ถอดเสียง"},
        {{"vad_detect", "silence"}, "หาช่วงเงียบ"},
        {{"word_segment"}, "ตัดคำไทย"},
        {{"apply_edits", "cut_and_assemble", "edl"}, "ตัดต่อ"},
        {{"caption", ".ass"}, "ใส่ซับ"},
        {{"level_speech", "normalize_audio", "loudnorm"}, "ปรับระดับเสียง"},
        {{"mix_bgm"}, "ผสมเพลง"},
        {{"find_assets", "broll"}, "หา B-roll"},
        {{"deliver", "ffmpeg"}, "เรนเดอร์"},
    };
    const std::string lower = lowercased(detail);
    for (const Stage& stage : stages)
        for (std::string_view word : stage.words)
            if (lower.find(word) != std::string::npos)
                return std::string(stage.label);
    return std::nullopt;
}

} // namespace rediv
