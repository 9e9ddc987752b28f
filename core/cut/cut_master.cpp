#include "cut/cut_master.h"

#include <cmath>

#include "base/json_value.h"
#include "cut/script_runner.h"
#include "cut/tool_runner.h"

namespace rediv {
namespace {

double numberOr0(const JSONValue* object, std::string_view key) {
    const JSONValue* value = object ? object->find(key) : nullptr;
    return value && value->isNumber() ? value->asNumber() : 0;
}

// Shortest exact decimal, whole values with ".0" (-1.0, -0.4).
std::string decimal(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    std::string text = formatJSONNumber(value);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

Result<CutMaster::Loudness> CutMaster::readMeasure(std::string_view output) {
    std::optional<JSONValue> answer = lastJSONObject(output);
    if (!answer)
        return ToolError::invalid("วัดเสียงไม่ได้");
    return Loudness{numberOr0(&*answer, "I_lufs"), numberOr0(&*answer, "TP_dbtp")};
}

Result<CutMaster::Loudness> CutMaster::readMaster(std::string_view output) {
    std::optional<JSONValue> answer = lastJSONObject(output);
    const JSONValue* final = answer ? answer->find("final") : nullptr;
    if (!final || !final->isObject())
        return ToolError::invalid("master_truepeak ไม่รายงานผล");
    Loudness loudness{numberOr0(final, "I_lufs"), numberOr0(final, "TP_dbtp")};
    const JSONValue* ok = answer->find("ok");
    if (!ok || !ok->isBool() || !ok->asBool())
        return ToolError::invalid("true peak ยังเกิน: " + decimal(loudness.truePeak) + " dBTP");
    return loudness;
}

Result<CutMaster::Loudness> CutMaster::measure(const std::filesystem::path& file, const std::filesystem::path& kitRoot,
                                               ToolRunner& runner, std::stop_token stop) {
    const std::filesystem::path mixer = VendorScript::url(VendorScript::mixBGM, kitRoot);
    ToolRunner::Options options;
    options.timeoutSeconds = 600;
    Result<ToolOutput> output =
        runner.run(std::string(kitPython), {mixer.string(), "measure", file.string()}, options, stop);
    if (!output)
        return output.error();
    return readMeasure(output->stdout);
}

Result<CutMaster::Loudness> CutMaster::master(const std::filesystem::path& input, const std::filesystem::path& output,
                                              const HouseScripts::Command& script, ToolRunner& runner,
                                              std::stop_token stop) {
    std::vector<std::string> args = script.argv;
    args.insert(args.end(), {input.string(), "-o", output.string()});
    ToolRunner::Options options;
    options.timeoutSeconds = 1800;
    Result<ToolOutput> ran = runner.run(std::string(kitPython), args, options, stop);
    if (!ran)
        return ran.error();
    return readMaster(ran->stdout);
}

std::optional<HouseScripts::Command> CutMaster::script(const std::filesystem::path& kitRoot) {
    auto command = HouseScripts::command(HouseScript::masterTruePeak, kitRoot);
    if (!command || !HouseScripts::missingVendor(HouseScript::masterTruePeak, kitRoot).empty())
        return std::nullopt;
    return command;
}

std::optional<std::string> CutMaster::unavailableReason(const std::filesystem::path& kitRoot) {
    const auto missing =
        ScriptPreflight::missing({ScriptPreflight::Need::house(HouseScript::masterTruePeak)}, kitRoot);
    if (missing.empty())
        return std::nullopt;
    std::string reason = "ไม่ได้ปรับความดังเสียง (−14 LUFS / TP −1): ขาด ";
    for (std::size_t i = 0; i < missing.size(); ++i)
        reason += (i > 0 ? ", " : "") + missing[i].what;
    return reason;
}

} // namespace rediv
