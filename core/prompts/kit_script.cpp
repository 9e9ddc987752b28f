#include "prompts/kit_script.h"

#include "base/json_value.h"
#include "base/utf8_repair.h"

namespace rediv {

namespace {

constexpr std::string_view kNames[] = {"word_segment_vad", "vad_detect", "analyze_resumable", "transcribe_local",
                                       "inspect_motion"};

// A JSON string literal with every character that needs it escaped; invalid
// UTF-8 is repaired first.
std::string quoted(std::string_view text) {
    Result<std::string> written = writeJSON(JSONValue(repairUTF8(text)));
    return written ? *written : std::string("\"\"");
}

} // namespace

std::string_view KitScript::scriptName() const { return kNames[m_value]; }

std::string KitScript::call(KitScript script, const std::vector<std::string>& args) {
    std::string list;
    for (std::size_t i = 0; i < args.size(); ++i)
        list += (i > 0 ? ", " : "") + quoted(args[i]);
    return "เครื่องมือ `kit_script` ของแอป: {\"script\": " + quoted(script.scriptName()) + ", \"args\": [" + list + "]}";
}

} // namespace rediv
