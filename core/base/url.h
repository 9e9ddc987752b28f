#pragma once

#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// A URL kept as its text, as stored records write it ("file:///clips/a%20b.mov",
// "dizezov-gap:///"). Any non-empty text without blanks or control
// characters reads; the path helpers percent-decode what they return.
struct URL {
    std::string absoluteString;

    static std::optional<URL> parse(std::string_view text);
    // A file URL of an absolute path, every byte outside the unreserved set
    // and "/" percent-encoded.
    static URL fileURL(std::string_view path);

    // Lower-cased scheme, empty for a relative URL.
    std::string scheme() const;
    bool isFileURL() const { return scheme() == "file"; }
    // The percent-decoded path component.
    std::string path() const;
    std::string lastPathComponent() const;
    // The extension of the last path component, without its dot; empty when
    // there is none (a name like ".profile" has none).
    std::string pathExtension() const;
    // This URL's path with one more component (percent-encoded as needed).
    URL appendingPathComponent(std::string_view component) const;

    friend bool operator==(const URL&, const URL&) = default;
    friend auto operator<=>(const URL&, const URL&) = default;
};

} // namespace rediv

template <> struct std::hash<rediv::URL> {
    std::size_t operator()(const rediv::URL& url) const noexcept {
        return std::hash<std::string>()(url.absoluteString);
    }
};
