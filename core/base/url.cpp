#include "base/url.h"

#include <algorithm>
#include <cctype>

namespace rediv {

namespace {

bool isUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentEncode(std::string_view text, bool keepSlash) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || (keepSlash && c == '/')) {
            out += ch;
            continue;
        }
        out += '%';
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Length of the scheme including its ":", or 0 for a relative URL.
std::size_t schemeLength(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return i + 1;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

// The raw (still encoded) path component: after scheme and authority, before
// the query or fragment.
std::string_view rawPath(std::string_view text) {
    text.remove_prefix(schemeLength(text));
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        std::size_t slash = text.find_first_of("/?#");
        text.remove_prefix(slash == std::string_view::npos ? text.size() : slash);
    }
    std::size_t end = text.find_first_of("?#");
    return text.substr(0, end);
}

} // namespace

std::optional<URL> URL::parse(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F)
            return std::nullopt;
    }
    return URL{std::string(text)};
}

URL URL::fileURL(std::string_view path) { return URL{"file://" + percentEncode(path, true)}; }

std::string URL::scheme() const {
    std::size_t length = schemeLength(absoluteString);
    std::string out = absoluteString.substr(0, length == 0 ? 0 : length - 1);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string URL::path() const { return percentDecode(rawPath(absoluteString)); }

std::string URL::lastPathComponent() const {
    std::string full = path();
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    std::size_t slash = full.rfind('/');
    if (slash == std::string::npos || full == "/")
        return full;
    return full.substr(slash + 1);
}

std::string URL::pathExtension() const {
    std::string name = lastPathComponent();
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return "";
    return name.substr(dot + 1);
}

URL URL::appendingPathComponent(std::string_view component) const {
    std::string_view text = absoluteString;
    std::string_view path = rawPath(text);
    std::size_t pathEnd = static_cast<std::size_t>(path.data() - text.data()) + path.size();
    std::string out(text.substr(0, pathEnd));
    if (out.empty() || out.back() != '/')
        out += '/';
    out += percentEncode(component, true);
    out += text.substr(pathEnd);
    return URL{out};
}

} // namespace rediv
