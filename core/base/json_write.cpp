#include "base/json_value.h"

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

// One pass over the value into one growing buffer. Friend of JSONValue so it
// prints the held form of each number (exact integers as their digits).
class JSONTextWriter {
public:
    explicit JSONTextWriter(JSONWriteOptions options) : m_options(options) { m_out.reserve(256); }

    bool write(const JSONValue& value, std::size_t depth) {
        switch (value.m_value.index()) {
        case JSONValue::kNull:
            put("null", 4);
            return true;
        case JSONValue::kBool:
            if (std::get<bool>(value.m_value))
                put("true", 4);
            else
                put("false", 5);
            return true;
        case JSONValue::kDouble: {
            const double number = std::get<double>(value.m_value);
            if (!std::isfinite(number))
                return false;
            char digits[kNumberRoom];
            put(digits, static_cast<std::size_t>(putDouble(digits, number) - digits));
            return true;
        }
        case JSONValue::kInt:
            putInteger(std::get<std::int64_t>(value.m_value));
            return true;
        case JSONValue::kUInt:
            putInteger(std::get<std::uint64_t>(value.m_value));
            return true;
        case JSONValue::kString:
            writeString(std::get<std::string>(value.m_value));
            return true;
        case JSONValue::kArray:
            return writeArray(std::get<JSONValue::Array>(value.m_value), depth);
        case JSONValue::kObject:
            return writeObject(std::get<JSONValue::Object>(value.m_value), depth);
        }
        return false;
    }

    std::string take() { return std::move(m_out); }

private:
    // The text only ever grows by appending: growing never fills room it has
    // not written yet, so each page of a large text is touched once per copy.
    void put(const char* text, std::size_t length) { m_out.append(text, length); }

    void put(char c) { m_out.push_back(c); }

    template <typename I> void putInteger(I value) {
        char digits[kNumberRoom];
        put(digits, static_cast<std::size_t>(std::to_chars(digits, digits + kNumberRoom, value).ptr - digits));
    }

    bool writeArray(const JSONValue::Array& elements, std::size_t depth) {
        if (elements.empty()) {
            put("[]", 2);
            return true;
        }
        put('[');
        bool first = true;
        for (const JSONValue& element : elements) {
            if (!first)
                put(',');
            first = false;
            newline(depth + 1);
            if (!write(element, depth + 1))
                return false;
        }
        newline(depth);
        put(']');
        return true;
    }

    bool writeObject(const JSONValue::Object& members, std::size_t depth) {
        if (members.empty()) {
            put("{}", 2);
            return true;
        }
        put('{');
        bool first = true;
        // Members are kept sorted by unsigned byte value.
        for (const auto& [key, member] : members) {
            if (!first)
                put(',');
            first = false;
            newline(depth + 1);
            writeString(key);
            if (m_options.pretty)
                put(": ", 2);
            else
                put(':');
            if (!write(member, depth + 1))
                return false;
        }
        newline(depth);
        put('}');
        return true;
    }

    void newline(std::size_t depth) {
        if (!m_options.pretty)
            return;
        // Indents up to 64 levels come from one run of spaces.
        static constexpr char kLine[] = "\n                                                                "
                                        "                                                                ";
        const std::size_t width = depth * 2;
        if (width + 1 < sizeof kLine) {
            put(kLine, width + 1);
            return;
        }
        put('\n');
        m_out.append(width, ' ');
    }

    bool needsEscape(unsigned char byte) const {
        return byte < 0x20 || byte == '"' || byte == '\\' || (m_options.escapeSlash && byte == '/');
    }

    // The first byte at or after `from` that needs an escape, or the end.
    std::size_t nextEscape(const std::string& text, std::size_t from) const {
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
            if (needsEscape(static_cast<unsigned char>(data[i])))
                return i;
        }
        return i;
    }

    void writeString(const std::string& text) {
        static constexpr char kHex[] = "0123456789abcdef";
        put('"');
        std::size_t run = 0; // start of the bytes not yet copied
        for (std::size_t i = nextEscape(text, 0); i < text.size(); i = nextEscape(text, run)) {
            put(text.data() + run, i - run);
            run = i + 1;
            const auto byte = static_cast<unsigned char>(text[i]);
            switch (byte) {
            case '"': put("\\\"", 2); continue;
            case '\\': put("\\\\", 2); continue;
            case '/': put("\\/", 2); continue;
            case '\b': put("\\b", 2); continue;
            case '\f': put("\\f", 2); continue;
            case '\n': put("\\n", 2); continue;
            case '\r': put("\\r", 2); continue;
            case '\t': put("\\t", 2); continue;
            default: break;
            }
            const char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            put(escape, 6);
        }
        put(text.data() + run, text.size() - run);
        put('"');
    }

    JSONWriteOptions m_options;
    std::string m_out;
};

std::string formatJSONNumber(double value) {
    REDIV_ASSERT(std::isfinite(value), "formatJSONNumber of a non-finite number");
    char buffer[kNumberRoom];
    return std::string(buffer, putDouble(buffer, value));
}

Result<std::string> writeJSON(const JSONValue& value, JSONWriteOptions options) {
    JSONTextWriter writer(options);
    if (!writer.write(value, 0))
        return Error::invalidInput("JSON cannot hold a NaN or infinite number");
    return writer.take();
}

} // namespace rediv
