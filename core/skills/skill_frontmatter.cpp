#include "skills/skill_frontmatter.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

#include "base/graphemes.h"
#include "base/utf8_repair.h"
#include "platform/file_util.h"

namespace rediv {

namespace {

// Reads one code point at `i` (advancing it); U+FFFD for a bad sequence.
UChar32 nextCodePoint(std::string_view text, std::size_t& i) {
    UChar32 c = 0;
    std::int32_t at = static_cast<std::int32_t>(i);
    U8_NEXT(text.data(), at, static_cast<std::int32_t>(text.size()), c);
    i = static_cast<std::size_t>(at);
    return c < 0 ? 0xFFFD : c;
}

// Space, tab and the other Unicode space separators; never a line break.
bool isBlank(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

bool isLineBreak(UChar32 c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

template <typename Skip> std::string trimWith(std::string_view text, Skip skip) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!skip(nextCodePoint(text, next)))
            break;
        begin = next;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        if (!skip(nextCodePoint(text, i)))
            end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string trimBlanksOnly(std::string_view text) { return trimWith(text, isBlank); }
std::string trimWithBreaks(std::string_view text) {
    return trimWith(text, [](UChar32 c) { return isBlank(c) || isLineBreak(c); });
}

bool isIndented(std::string_view line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

bool isKey(std::string_view key) {
    if (key.empty() || key[0] == '#')
        return false;
    for (std::size_t i = 0; i < key.size();) {
        const UChar32 c = nextCodePoint(key, i);
        if (!(u_isalpha(c) || u_charType(c) == U_DECIMAL_DIGIT_NUMBER || u_charType(c) == U_LETTER_NUMBER ||
              u_charType(c) == U_OTHER_NUMBER || c == '_' || c == '-'))
            return false;
    }
    return true;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Where the closing quote of a quoted text is.
std::optional<std::size_t> closingQuote(std::string_view text, char quote) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (quote == '"') {
            if (text[i] == '\\') {
                if (i + 1 >= text.size())
                    return std::nullopt;
                // Skip the whole next character, not just its first byte.
                std::size_t next = i + 1;
                nextCodePoint(text, next);
                i = next - 1;
                continue;
            }
            if (text[i] == '"')
                return i;
        } else if (text[i] == '\'') {
            if (i + 1 < text.size() && text[i + 1] == '\'') {
                ++i;
                continue;
            }
            return i;
        }
    }
    return std::nullopt;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::string body(text);
    replaceAll(body, "\r\n", "\n");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t feed = body.find('\n', start);
        if (feed == std::string::npos) {
            lines.push_back(body.substr(start));
            return lines;
        }
        lines.push_back(body.substr(start, feed - start));
        start = feed + 1;
    }
}

} // namespace

std::optional<SkillFrontmatter::Map> SkillFrontmatter::parse(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::vector<std::string> lines = splitLines(text);
    if (trimBlanksOnly(lines[0]) != "---")
        return std::nullopt;
    std::size_t close = 1;
    while (close < lines.size() && trimBlanksOnly(lines[close]) != "---")
        ++close;
    if (close >= lines.size())
        return std::nullopt;
    const std::vector<std::string> body(lines.begin() + 1, lines.begin() + static_cast<std::ptrdiff_t>(close));
    Map map;
    std::size_t next = 0;
    while (next < body.size()) {
        const std::string& line = body[next++];
        if (isIndented(line))
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = trimBlanksOnly(std::string_view(line).substr(0, colon));
        if (!isKey(key))
            continue;
        const std::string raw = trimBlanksOnly(std::string_view(line).substr(colon + 1));
        std::string value;
        if (!raw.empty() && (raw[0] == '"' || raw[0] == '\'')) {
            const char quote = raw[0];
            std::string quoted = raw.substr(1);
            std::optional<std::size_t> end = closingQuote(quoted, quote);
            while (!end && next < body.size()) {
                quoted += " " + trimBlanksOnly(body[next++]);
                end = closingQuote(quoted, quote);
            }
            value = end ? quoted.substr(0, *end) : quoted;
            if (quote == '\'') {
                replaceAll(value, "''", "'");
            } else {
                replaceAll(value, "\\\"", "\"");
                replaceAll(value, "\\n", "\n");
                replaceAll(value, "\\\\", "\\");
            }
        } else if (!raw.empty() && (raw[0] == '|' || raw[0] == '>')) {
            std::string joined;
            bool first = true;
            while (next < body.size() && (body[next].empty() || isIndented(body[next]))) {
                if (!first)
                    joined += raw[0] == '|' ? "\n" : " ";
                joined += trimBlanksOnly(body[next++]);
                first = false;
            }
            value = trimWithBreaks(joined);
        } else {
            std::string gathered = raw;
            while (next < body.size() && !body[next].empty() && isIndented(body[next]))
                gathered += " " + trimBlanksOnly(body[next++]);
            if (std::size_t comment = gathered.find(" #"); comment != std::string::npos)
                gathered.resize(comment);
            value = trimBlanksOnly(gathered);
        }
        map[key] = std::move(value);
    }
    return map;
}

std::optional<SkillFrontmatter::Map> SkillLibrary::frontmatter(const std::filesystem::path& skillFolder) {
    Result<std::string> text = readFileBytes(skillFolder / "SKILL.md", 16u << 20);
    if (!text || !isValidUTF8(*text))
        return std::nullopt;
    return SkillFrontmatter::parse(*text);
}

std::optional<std::string> SkillLibrary::readVersion(const std::filesystem::path& skillFolder) {
    if (Result<std::string> text = readFileBytes(skillFolder / "VERSION.txt", 1u << 20);
        text && isValidUTF8(*text)) {
        // The first non-empty piece between line breaks of any kind.
        std::string piece;
        for (std::size_t i = 0; i < text->size();) {
            const std::size_t before = i;
            const UChar32 c = nextCodePoint(*text, i);
            if (isLineBreak(c)) {
                if (!piece.empty())
                    break;
                continue;
            }
            piece.append(*text, before, i - before);
        }
        if (std::string version = trimBlanksOnly(piece); !version.empty())
            return version;
    }
    if (auto map = frontmatter(skillFolder))
        if (auto it = map->find("version"); it != map->end() && !it->second.empty())
            return it->second;
    return std::nullopt;
}

std::string SkillLibrary::shortDescription(std::string_view text, std::size_t max) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    if (Graphemes::count(line) <= max)
        return line;
    return Graphemes::prefix(line, max - 1) + "…";
}

} // namespace rediv
