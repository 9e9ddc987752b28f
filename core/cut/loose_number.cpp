#include "cut/loose_number.h"

#include <charconv>
#include <cmath>

#include "platform/file_util.h"

namespace rediv {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
bool isDecimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponent = 0;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    return i == text.size();
}

} // namespace

std::optional<double> decimalText(std::string_view text) {
    text = trimBlanks(text);
    if (!isDecimal(text))
        return std::nullopt;
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large is infinite, hence unreadable.
        const auto e = text.find_first_of("eE");
        if (e == std::string_view::npos || text[e + 1] != '-')
            return std::nullopt;
        return 0.0;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> looseNumber(const JSONValue& value) {
    if (value.isNumber())
        return std::isfinite(value.asNumber()) ? std::optional(value.asNumber()) : std::nullopt;
    if (value.isString())
        return decimalText(value.asString());
    return std::nullopt;
}

std::optional<std::string> nonEmptyText(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (!value || !value->isString() || value->asString().empty())
        return std::nullopt;
    return value->asString();
}

std::optional<double> looseNumber(const JSONValue* value) {
    if (!value)
        return std::nullopt;
    return looseNumber(*value);
}

} // namespace rediv
