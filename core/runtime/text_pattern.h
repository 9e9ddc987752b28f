#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// A compiled PCRE2 regular expression over UTF-8 text. A pattern that does not
// compile matches nothing (`valid()` says so).
class TextPattern {
public:
    enum Option : std::uint32_t { none = 0, caseless = 1, unicode = 2 };

    explicit TextPattern(std::string_view source, std::uint32_t options = none);
    ~TextPattern();
    TextPattern(const TextPattern&) = delete;
    TextPattern& operator=(const TextPattern&) = delete;

    bool valid() const { return m_code != nullptr; }

    // Byte offsets of the whole match and of each group (unset groups empty
    // at npos).
    struct Match {
        std::size_t begin = 0, end = 0;
        std::vector<std::pair<std::size_t, std::size_t>> groups;
        std::string_view text(std::string_view subject) const { return subject.substr(begin, end - begin); }
    };
    std::optional<Match> first(std::string_view text) const;
    std::vector<Match> all(std::string_view text) const;
    bool search(std::string_view text) const { return first(text).has_value(); }

private:
    void* m_code = nullptr;
};

} // namespace rediv
