#pragma once

#include <string>
#include <string_view>

namespace rediv {

// Thai texts of what an agent is doing, for the progress lines.
namespace AgentActivity {
// From the agent tool's name and the call's detail (path, command, pattern).
std::string label(std::string_view tool, std::string_view detail);
// "ทีมซับเสร็จ 2/3 คน", "ทีมซับเสร็จครบ 3 คน"; empty without a team.
std::string team(long long done, long long total);
} // namespace AgentActivity

// Estimates and status texts of a deep analysis.
namespace DeepAnalyzeEstimate {
// Whole seconds: footage × 1.2 + 60 a clip + 150; 0 without clips.
long long seconds(long long clips, double footageSeconds);
} // namespace DeepAnalyzeEstimate

struct DeepAnalyzeStatus {
    int step = 0; // 0 … 3
    std::string text;

    static DeepAnalyzeStatus of(long long transcripts, long long clips, long long frames, bool framesGrowing,
                                bool fastMode);
    friend bool operator==(const DeepAnalyzeStatus&, const DeepAnalyzeStatus&) = default;
};

} // namespace rediv
