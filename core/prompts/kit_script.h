#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The kit scripts an agent may run through the app's `kit_script` tool.
class KitScript {
public:
    enum Value { wordSegmentVAD, vadDetect, analyzeResumable, transcribeLocal, inspectMotion };
    constexpr KitScript(Value value) : m_value(value) {}
    // "word_segment_vad", "vad_detect", "analyze_resumable", "transcribe_local", "inspect_motion"
    std::string_view scriptName() const;
    // The Thai line that tells the agent to run it: "เครื่องมือ `kit_script` ของแอป: "
    // and {"script": …, "args": […]}, every argument a fully escaped JSON string.
    static std::string call(KitScript script, const std::vector<std::string>& args);
    friend constexpr bool operator==(KitScript, KitScript) = default;

private:
    Value m_value;
};

} // namespace rediv
