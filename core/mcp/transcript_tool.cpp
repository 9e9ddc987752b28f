#include "mcp/transcript_tool.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/graphemes.h"
#include "platform/file_util.h"

namespace rediv::TranscriptTool {
namespace {

// A time whose milliseconds are not finite or do not fit 64 bits counts as missing.
std::optional<double> wholeMs(double ms) {
    if (!std::isfinite(ms))
        return std::nullopt;
    const double rounded = std::round(ms);
    if (rounded >= 9.2e18 || rounded <= -9.2e18)
        return std::nullopt;
    return rounded;
}

std::optional<double> numberMember(const MCPJSON& item, std::string_view key, double scale) {
    const MCPJSON* value = item.find(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    return wholeMs(value->asNumber() * scale);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}

// The first of `files` that is there. A link counts as missing: like a
// linked project folder, it could lead out of the project.
std::optional<std::filesystem::path> firstExisting(std::initializer_list<std::filesystem::path> files) {
    for (const std::filesystem::path& file : files) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_symlink(status))
            return file;
    }
    return std::nullopt;
}

const MCPJSON::Array* pickItems(const MCPJSON& value) {
    if (value.isArray())
        return &value.asArray();
    for (std::string_view key : {"groups", "captions", "segments", "words"}) {
        const MCPJSON* list = value.find(key);
        if (list && list->isArray() && !list->asArray().empty())
            return &list->asArray();
    }
    return nullptr;
}

} // namespace

std::string lineForm(double startMs, double endMs, std::string_view text) {
    const auto whole = [](double ms) { return std::to_string(static_cast<long long>(wholeMs(ms).value_or(0))); };
    return "[" + whole(startMs) + "–" + whole(endMs) + "] " + std::string(text);
}

bool isValidClipName(std::string_view name) {
    if (name.empty() || name.starts_with("."))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

std::vector<std::string> transcriptClips(const std::filesystem::path& projectDir) {
    std::set<std::string> names;
    for (const char* folder : {"analyze/transcripts", "work/words"}) {
        std::error_code ec;
        std::filesystem::directory_iterator it(projectDir / folder, ec);
        for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code linkError;
            if (it->is_symlink(linkError))
                continue;
            if (name.size() > 5 && name.ends_with(".json"))
                names.insert(name.substr(0, name.size() - 5));
        }
    }
    return {names.begin(), names.end()};
}

MCPToolResult transcriptFile(const std::filesystem::path& file, std::string_view format, const std::string& label,
                             std::size_t maxChars) {
    Result<std::string> bytes = readFileBytes(file);
    Result<MCPJSON> value = bytes ? MCPJSONOps::parse(*bytes) : Result<MCPJSON>(bytes.error());
    if (!value)
        return MCPToolResult::failure("อ่าน " + file.string() + " ไม่ได้");
    if (format == "json") {
        std::string text = MCPJSONOps::pretty(*value);
        if (Graphemes::count(text) > 4 * maxChars)
            text = Graphemes::prefix(text, 4 * maxChars) + "\n…(ตัดท้าย)";
        return MCPToolResult::text(std::move(text));
    }
    std::vector<std::string> lines;
    if (const MCPJSON::Array* items = pickItems(*value)) {
        std::size_t total = 0;
        for (const MCPJSON& item : *items) {
            const std::string* text = MCPJSONOps::stringMember(item, "text");
            if (!item.isObject() || !text)
                continue;
            const double start =
                numberMember(item, "timeline_start_ms", 1).value_or(numberMember(item, "start", 1000).value_or(0));
            const double end = numberMember(item, "timeline_end_ms", 1).value_or(numberMember(item, "end", 1000).value_or(start));
            std::string line = lineForm(start, end, *text);
            const std::size_t cost = Graphemes::count(line) + 1;
            if (total + cost > maxChars) {
                lines.push_back("…(ตัดท้าย เหลืออีก " + std::to_string(items->size() - lines.size()) +
                                " บรรทัด — ใช้ format json)");
                break;
            }
            total += cost;
            lines.push_back(std::move(line));
        }
    }
    if (lines.empty()) {
        if (const std::string* whole = MCPJSONOps::stringMember(*value, "text"))
            lines.push_back(*whole);
    }
    std::string answer = label + "\n";
    for (std::size_t i = 0; i < lines.size(); ++i)
        answer += (i ? "\n" : "") + lines[i];
    return MCPToolResult::text(std::move(answer));
}

MCPToolResult getTranscript(const Request& request) {
    const std::filesystem::path& dir = request.projectDir;
    if (request.clip) {
        const std::string& clip = *request.clip;
        // An empty name names no clip: it is not found, not malformed.
        if (!clip.empty() && !isValidClipName(clip))
            return MCPToolResult::failure("ชื่อคลิปไม่ถูกต้อง: " + clip);
        std::optional<std::filesystem::path> file =
            clip.empty() ? std::nullopt
                         : firstExisting({dir / "work/words" / (clip + ".json"),
                                          dir / "analyze/transcripts" / (clip + ".json")});
        if (!file)
            return MCPToolResult::failure("ไม่มีบทพูดของคลิป " + clip + " — คลิปที่มี: " + joined(transcriptClips(dir)));
        return transcriptFile(*file, request.format, "คลิป " + clip + " · เวลาในไฟล์ต้นฉบับ (source ms)", kMaxChars);
    }
    if (!request.timeline) {
        MCPJSON clips = MCPJSON::array();
        for (const std::string& name : transcriptClips(dir))
            clips.push(name);
        MCPJSON answer = MCPJSON::object();
        answer["clips"] = std::move(clips);
        return MCPToolResult::fromJSON(answer);
    }
    if (request.timelineCaptions && !request.timelineCaptions->empty()) {
        std::vector<Caption> captions = *request.timelineCaptions;
        std::stable_sort(captions.begin(), captions.end(),
                         [](const Caption& a, const Caption& b) { return a.start < b.start; });
        if (request.format == "json") {
            MCPJSON list = MCPJSON::array();
            for (const Caption& caption : captions) {
                MCPJSON entry = MCPJSON::object();
                const std::optional<double> start = wholeMs(caption.start * 1000);
                const std::optional<double> end = wholeMs((caption.start + caption.duration) * 1000);
                if (start)
                    entry["start_ms"] = *start;
                if (end)
                    entry["end_ms"] = *end;
                entry["text"] = caption.text;
                list.push(std::move(entry));
            }
            MCPJSON answer = MCPJSON::object();
            answer["source"] = "project.json timeline captions";
            answer["captions"] = std::move(list);
            return MCPToolResult::fromJSON(answer);
        }
        std::string text = "ซับบนไทม์ไลน์ที่บันทึกไว้ (timeline ms)";
        for (const Caption& caption : captions)
            text += "\n" + lineForm(caption.start * 1000, (caption.start + caption.duration) * 1000, caption.text);
        return MCPToolResult::text(std::move(text));
    }
    if (std::optional<std::filesystem::path> file =
            firstExisting({dir / "cut/words/timeline.json", dir / "cut/words/final.json"})) {
        return transcriptFile(*file, request.format,
                              file->filename().string() +
                                  " · เวลาในคลิปที่ตัดแล้ว (อาจไม่ตรงกับการแก้ด้วยมือหลังจากนั้น)",
                              kMaxChars);
    }
    return MCPToolResult::failure("โปรเจกต์ " + request.projectID +
                                  " ไม่มีซับบนไทม์ไลน์และไม่มี cut/words — ลองระบุ clip (มี: " +
                                  joined(transcriptClips(dir)) + ")");
}

} // namespace rediv::TranscriptTool
