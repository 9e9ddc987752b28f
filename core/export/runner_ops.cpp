#include "export/runner_ops.h"

#include <algorithm>
#include <array>

#include "base/json_value.h"
#include "base/text_case.h"
#include "base/utf8_repair.h"

namespace rediv::FFmpegExport {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Byte offsets of the code points of valid UTF-8 text.
std::vector<std::size_t> codePointStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

} // namespace

std::vector<std::string> withFilterScript(std::vector<std::string> arguments, const std::string& path,
                                          const FFmpegDialect& dialect) {
    const auto at = std::find(arguments.begin(), arguments.end(), "-filter_complex");
    if (at == arguments.end() || at + 1 == arguments.end())
        return arguments;
    *at = std::string(dialect.filterScriptOption());
    *(at + 1) = path;
    return arguments;
}

std::string errorLines(std::string_view standardError) {
    static const std::array<std::string_view, 8> keywords{"error",     "invalid", "matches no streams", "no such file",
                                                           "not found", "failed",  "unable",             "cannot"};
    const std::string text = repairUTF8(standardError);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimmed(line);
        if (!line.empty())
            lines.emplace_back(line);
        start = end + 1;
    }
    for (const std::string& line : lines)
        if (asciiLowercased(line).find("cannot allocate memory") != std::string::npos)
            return "หน่วยความจำเครื่องไม่พอสำหรับขนาดนี้ — ลองส่งออกที่ความละเอียดต่ำลง (เช่น 1440p) "
                   "หรือปิดโปรแกรมอื่นก่อน (ffmpeg: Cannot allocate memory)";
    std::vector<std::string> chosen;
    for (const std::string& line : lines) {
        const std::string low = asciiLowercased(line);
        if (std::any_of(keywords.begin(), keywords.end(),
                        [&](std::string_view k) { return low.find(k) != std::string::npos; }))
            chosen.push_back(line);
    }
    if (chosen.empty())
        chosen = lines;
    if (chosen.size() > 3)
        chosen.erase(chosen.begin(), chosen.end() - 3);
    if (chosen.empty())
        return "ffmpeg จบโดยไม่บอกเหตุผล";
    std::string out;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        std::string line = chosen[i];
        const std::vector<std::size_t> starts = codePointStarts(line);
        if (starts.size() > 240)
            line = "…" + line.substr(starts[starts.size() - 200]);
        if (i > 0)
            out += '\n';
        out += line;
    }
    return out;
}

std::optional<std::map<std::string, std::string>> lastJSON(std::string_view output) {
    const std::size_t close = output.rfind('}');
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::size_t open = output.rfind('{', close);
    if (open == std::string_view::npos)
        return std::nullopt;
    const auto parsed = parseJSON(output.substr(open, close - open + 1));
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : parsed->asObject())
        if (value.isString())
            out.emplace(key, value.asString());
    return out;
}

} // namespace rediv::FFmpegExport
