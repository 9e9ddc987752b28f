#include "base/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace rediv {
namespace {

constexpr double kPlainDigitsLimit = 9e15;

class Writer {
public:
    explicit Writer(JSONWriteOptions options) : m_options(options) {}

    bool write(const JSONValue& value, int depth) {
        switch (value.kind()) {
        case JSONValue::Kind::Null:
            m_out += "null";
            return true;
        case JSONValue::Kind::Bool:
            m_out += value.asBool() ? "true" : "false";
            return true;
        case JSONValue::Kind::Number:
            if (!std::isfinite(value.asNumber()))
                return false;
            m_out += formatJSONNumber(value.asNumber());
            return true;
        case JSONValue::Kind::String:
            writeString(value.asString());
            return true;
        case JSONValue::Kind::Array:
            return writeArray(value.asArray(), depth);
        case JSONValue::Kind::Object:
            return writeObject(value.asObject(), depth);
        }
        return false;
    }

    std::string take() { return std::move(m_out); }

private:
    bool writeArray(const JSONValue::Array& elements, int depth) {
        if (elements.empty()) {
            m_out += "[]";
            return true;
        }
        m_out += '[';
        bool first = true;
        for (const JSONValue& element : elements) {
            if (!first)
                m_out += ',';
            first = false;
            newline(depth + 1);
            if (!write(element, depth + 1))
                return false;
        }
        newline(depth);
        m_out += ']';
        return true;
    }

    bool writeObject(const JSONValue::Object& members, int depth) {
        if (members.empty()) {
            m_out += "{}";
            return true;
        }
        m_out += '{';
        bool first = true;
        // std::map over std::string orders keys by unsigned byte value.
        for (const auto& [key, member] : members) {
            if (!first)
                m_out += ',';
            first = false;
            newline(depth + 1);
            writeString(key);
            m_out += m_options.pretty ? ": " : ":";
            if (!write(member, depth + 1))
                return false;
        }
        newline(depth);
        m_out += '}';
        return true;
    }

    void newline(int depth) {
        if (!m_options.pretty)
            return;
        m_out += '\n';
        m_out.append(static_cast<std::size_t>(depth) * 2, ' ');
    }

    static bool needsEscape(unsigned char byte, bool escapeSlash) {
        return byte < 0x20 || byte == '"' || byte == '\\' || (escapeSlash && byte == '/');
    }

    void writeString(const std::string& text) {
        static constexpr char kHex[] = "0123456789abcdef";
        m_out += '"';
        std::size_t run = 0; // start of the bytes not yet copied
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (!needsEscape(byte, m_options.escapeSlash))
                continue;
            m_out.append(text, run, i - run);
            run = i + 1;
            switch (byte) {
            case '"': m_out += "\\\""; continue;
            case '\\': m_out += "\\\\"; continue;
            case '/': m_out += "\\/"; continue;
            case '\b': m_out += "\\b"; continue;
            case '\f': m_out += "\\f"; continue;
            case '\n': m_out += "\\n"; continue;
            case '\r': m_out += "\\r"; continue;
            case '\t': m_out += "\\t"; continue;
            default: break;
            }
            m_out += "\\u00";
            m_out += kHex[byte >> 4];
            m_out += kHex[byte & 0xF];
        }
        m_out.append(text, run, text.size() - run);
        m_out += '"';
    }

    JSONWriteOptions m_options;
    std::string m_out;
};

} // namespace

std::string formatJSONNumber(double value) {
    REDIV_ASSERT(std::isfinite(value), "formatJSONNumber of a non-finite number");
    char buffer[32];
    if (std::fabs(value) < kPlainDigitsLimit && std::trunc(value) == value) {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        return std::string(buffer, end);
    }
    // Shortest text that reads back as the same double.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

Result<std::string> writeJSON(const JSONValue& value, JSONWriteOptions options) {
    Writer writer(options);
    if (!writer.write(value, 0))
        return Error::invalidInput("JSON cannot hold a NaN or infinite number");
    return writer.take();
}

} // namespace rediv
