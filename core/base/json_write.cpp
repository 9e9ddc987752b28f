#include "base/json_text_writer.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rediv {
namespace {

constexpr double kPlainDigitsLimit = 9e15;

// The longest text of one number: 20 digits and a sign, or a shortest double
// such as "-2.2250738585072014e-308".
constexpr std::size_t kNumberRoom = 32;

// Writes a finite double as writeJSON does; answers the end of the text.
char* putDouble(char* at, double value) {
    if (std::fabs(value) < kPlainDigitsLimit && std::trunc(value) == value)
        return std::to_chars(at, at + kNumberRoom, static_cast<std::int64_t>(value)).ptr;
    // Shortest text that reads back as the same double.
    return std::to_chars(at, at + kNumberRoom, value).ptr;
}

// Bytes a JSON string cannot hold as they are: control bytes, '"', '\\' and,
// when asked, '/'.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// A high bit in each byte lane that equals `byte` (exact for every lane).
inline std::uint64_t lanesEqual(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs;
}

// A high bit in each byte lane below 0x20 (exact for every lane).
inline std::uint64_t lanesControl(std::uint64_t word) {
    const std::uint64_t low = ((word & ~kHighs) + (kOnes * (0x80 - 0x20))) & kHighs; // lane & 0x7F >= 0x20
    return ~(low | word) & kHighs;
}

} // namespace

JSONTextWriter::JSONTextWriter(JSONWriteOptions options) : m_options(options) { m_out.reserve(256); }

// The text only ever grows by appending: growing never fills room it has not
// written yet, so each page of a large text is touched once per copy.
void JSONTextWriter::null() {
    beforeValue();
    m_out.append("null", 4);
}

void JSONTextWriter::boolean(bool value) {
    beforeValue();
    if (value)
        m_out.append("true", 4);
    else
        m_out.append("false", 5);
}

void JSONTextWriter::number(double value) {
    beforeValue();
    writeDouble(value);
}

void JSONTextWriter::integer(std::int64_t value) {
    beforeValue();
    writeInteger(value);
}

void JSONTextWriter::string(std::string_view text) {
    beforeValue();
    writeString(text);
}

void JSONTextWriter::value(const JSONValue& value) {
    beforeValue();
    writeTree(value, m_frames.size());
}

void JSONTextWriter::beginObject() {
    beforeValue();
    m_out.push_back('{');
    m_frames.push_back({true, true, 0, m_out.size(), m_members.size(), m_keys.size()});
}

void JSONTextWriter::key(std::string_view name) {
    REDIV_ASSERT(!m_frames.empty() && m_frames.back().isObject, "JSON key outside an object");
    Frame& frame = m_frames.back();
    if (frame.count > 0) {
        Member& last = m_members.back();
        last.textEnd = m_out.size();
        if (frame.ordered && !(keyOf(last) < name))
            frame.ordered = false;
        m_out.push_back(',');
    }
    ++frame.count;
    newline(m_frames.size());
    m_members.push_back({m_keys.size(), name.size(), m_out.size(), 0});
    m_keys.append(name);
    writeString(name);
    if (m_options.pretty)
        m_out.append(": ", 2);
    else
        m_out.push_back(':');
}

void JSONTextWriter::endObject() {
    REDIV_ASSERT(!m_frames.empty() && m_frames.back().isObject, "JSON object end without its start");
    const Frame frame = m_frames.back();
    if (frame.count > 0) {
        m_members.back().textEnd = m_out.size();
        if (!frame.ordered)
            putInOrder(frame);
        newline(m_frames.size() - 1);
    }
    m_out.push_back('}');
    m_members.resize(frame.firstMember);
    m_keys.resize(frame.keysStart);
    m_frames.pop_back();
}

void JSONTextWriter::beginArray() {
    beforeValue();
    m_out.push_back('[');
    m_frames.push_back({false, true, 0, m_out.size(), m_members.size(), m_keys.size()});
}

void JSONTextWriter::endArray() {
    REDIV_ASSERT(!m_frames.empty() && !m_frames.back().isObject, "JSON array end without its start");
    if (m_frames.back().count > 0)
        newline(m_frames.size() - 1);
    m_out.push_back(']');
    m_frames.pop_back();
}

Result<std::string> JSONTextWriter::finish() {
    if (m_failed)
        return Error::invalidInput("JSON cannot hold a NaN or infinite number");
    return std::move(m_out);
}

void JSONTextWriter::beforeValue() {
    if (m_frames.empty() || m_frames.back().isObject)
        return;
    Frame& frame = m_frames.back();
    if (frame.count > 0)
        m_out.push_back(',');
    ++frame.count;
    newline(m_frames.size());
}

void JSONTextWriter::putInOrder(const Frame& frame) {
    // Stable by key, so of repeated keys the last written is the last of its run.
    const auto first = m_members.begin() + static_cast<std::ptrdiff_t>(frame.firstMember);
    std::stable_sort(first, m_members.end(),
                     [this](const Member& a, const Member& b) { return keyOf(a) < keyOf(b); });
    m_scratch.assign(m_out, frame.bodyStart);
    m_out.resize(frame.bodyStart);
    bool any = false;
    for (auto it = first; it != m_members.end(); ++it) {
        if (it + 1 != m_members.end() && keyOf(it[1]) == keyOf(*it))
            continue;
        if (any)
            m_out.push_back(',');
        any = true;
        newline(m_frames.size());
        m_out.append(m_scratch, it->textStart - frame.bodyStart, it->textEnd - it->textStart);
    }
}

void JSONTextWriter::writeTree(const JSONValue& value, std::size_t depth) {
    switch (value.m_value.index()) {
    case JSONValue::kNull:
        m_out.append("null", 4);
        return;
    case JSONValue::kBool:
        if (std::get<bool>(value.m_value))
            m_out.append("true", 4);
        else
            m_out.append("false", 5);
        return;
    case JSONValue::kDouble:
        writeDouble(std::get<double>(value.m_value));
        return;
    case JSONValue::kInt:
        writeInteger(std::get<std::int64_t>(value.m_value));
        return;
    case JSONValue::kUInt:
        writeInteger(std::get<std::uint64_t>(value.m_value));
        return;
    case JSONValue::kString:
        writeString(std::get<std::string>(value.m_value));
        return;
    case JSONValue::kArray:
        writeTreeArray(std::get<JSONValue::Array>(value.m_value), depth);
        return;
    case JSONValue::kObject:
        writeTreeObject(std::get<JSONValue::Object>(value.m_value), depth);
        return;
    }
}

void JSONTextWriter::writeDouble(double value) {
    if (!std::isfinite(value)) {
        m_failed = true;
        m_out.append("null", 4);
        return;
    }
    char digits[kNumberRoom];
    m_out.append(digits, static_cast<std::size_t>(putDouble(digits, value) - digits));
}

template <typename I> void JSONTextWriter::writeInteger(I value) {
    char digits[kNumberRoom];
    m_out.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + kNumberRoom, value).ptr - digits));
}

void JSONTextWriter::writeTreeArray(const JSONValue::Array& elements, std::size_t depth) {
    if (elements.empty()) {
        m_out.append("[]", 2);
        return;
    }
    m_out.push_back('[');
    bool first = true;
    for (const JSONValue& element : elements) {
        if (!first)
            m_out.push_back(',');
        first = false;
        newline(depth + 1);
        writeTree(element, depth + 1);
    }
    newline(depth);
    m_out.push_back(']');
}

void JSONTextWriter::writeTreeObject(const JSONValue::Object& members, std::size_t depth) {
    if (members.empty()) {
        m_out.append("{}", 2);
        return;
    }
    m_out.push_back('{');
    bool first = true;
    // Members are kept sorted by unsigned byte value.
    for (const auto& [key, member] : members) {
        if (!first)
            m_out.push_back(',');
        first = false;
        newline(depth + 1);
        writeString(key);
        if (m_options.pretty)
            m_out.append(": ", 2);
        else
            m_out.push_back(':');
        writeTree(member, depth + 1);
    }
    newline(depth);
    m_out.push_back('}');
}

void JSONTextWriter::newline(std::size_t depth) {
    if (!m_options.pretty)
        return;
    // Indents up to 64 levels come from one run of spaces.
    static constexpr char kLine[] = "\n                                                                "
                                    "                                                                ";
    const std::size_t width = depth * 2;
    if (width + 1 < sizeof kLine) {
        m_out.append(kLine, width + 1);
        return;
    }
    m_out.push_back('\n');
    m_out.append(width, ' ');
}

// The first byte at or after `from` that needs an escape, or the end.
std::size_t JSONTextWriter::nextEscape(std::string_view text, std::size_t from) const {
    const char* data = text.data();
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        std::uint64_t hits = lanesControl(word) | lanesEqual(word, '"') | lanesEqual(word, '\\');
        if (m_options.escapeSlash)
            hits |= lanesEqual(word, '/');
        if (hits != 0)
            break;
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte < 0x20 || byte == '"' || byte == '\\' || (m_options.escapeSlash && byte == '/'))
            return i;
    }
    return i;
}

void JSONTextWriter::writeString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    m_out.push_back('"');
    std::size_t run = 0; // start of the bytes not yet copied
    for (std::size_t i = nextEscape(text, 0); i < text.size(); i = nextEscape(text, run)) {
        m_out.append(text.data() + run, i - run);
        run = i + 1;
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case '"': m_out.append("\\\"", 2); continue;
        case '\\': m_out.append("\\\\", 2); continue;
        case '/': m_out.append("\\/", 2); continue;
        case '\b': m_out.append("\\b", 2); continue;
        case '\f': m_out.append("\\f", 2); continue;
        case '\n': m_out.append("\\n", 2); continue;
        case '\r': m_out.append("\\r", 2); continue;
        case '\t': m_out.append("\\t", 2); continue;
        default: break;
        }
        const char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        m_out.append(escape, 6);
    }
    m_out.append(text.data() + run, text.size() - run);
    m_out.push_back('"');
}

std::string formatJSONNumber(double value) {
    REDIV_ASSERT(std::isfinite(value), "formatJSONNumber of a non-finite number");
    char buffer[kNumberRoom];
    return std::string(buffer, putDouble(buffer, value));
}

Result<std::string> writeJSON(const JSONValue& value, JSONWriteOptions options) {
    JSONTextWriter writer(options);
    writer.value(value);
    return writer.finish();
}

} // namespace rediv
