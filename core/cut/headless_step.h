#pragma once

#include <optional>
#include <string_view>

namespace rediv {

// The eleven steps of an AI cut, in run order (compared by position).
namespace HeadlessAICut {

enum class Step { load, transcribe, analyze, summary, proxy, cut, captions, voice, music, timeline, exportFile };

inline constexpr Step allSteps[] = {Step::load,  Step::transcribe, Step::analyze, Step::summary,
                                    Step::proxy, Step::cut,        Step::captions, Step::voice,
                                    Step::music, Step::timeline,   Step::exportFile};

// "load" … "export".
std::string_view rawValue(Step step);
std::optional<Step> stepFromRaw(std::string_view raw);
// The Thai step name.
std::string_view label(Step step);
// The stage line a step starts; several steps share one stage.
std::string_view stageText(Step step);
// The progress-bar segment (0 … 4) of the last seven steps.
std::optional<int> bar(Step step);

} // namespace HeadlessAICut
} // namespace rediv
