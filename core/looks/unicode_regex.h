#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// A fixed regular expression with Unicode's meaning of \b, \d, \s and \w
// (ICU), for texts that mix Thai and Latin words. Compiled once; safe to use
// from any thread. Invalid UTF-8 reads as U+FFFD.
class UnicodeRegex {
public:
    explicit UnicodeRegex(std::string_view pattern);
    ~UnicodeRegex();
    UnicodeRegex(const UnicodeRegex&) = delete;
    UnicodeRegex& operator=(const UnicodeRegex&) = delete;

    bool finds(std::string_view text) const;
    // Every match from left to right: group 0 then each group (empty when
    // the group took no part).
    std::vector<std::vector<std::string>> matches(std::string_view text) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace rediv
