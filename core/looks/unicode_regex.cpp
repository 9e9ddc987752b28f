#include "looks/unicode_regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "base/assert.h"

namespace rediv {

struct UnicodeRegex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString utf16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

} // namespace

UnicodeRegex::UnicodeRegex(std::string_view pattern) : m_compiled(std::make_unique<Compiled>()) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    m_compiled->pattern.reset(icu::RegexPattern::compile(utf16(pattern), 0, where, status));
    REDIV_ASSERT(U_SUCCESS(status) && m_compiled->pattern, "fixed regular expression does not compile");
}

UnicodeRegex::~UnicodeRegex() = default;

bool UnicodeRegex::finds(std::string_view text) const {
    const icu::UnicodeString subject = utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

std::vector<std::vector<std::string>> UnicodeRegex::matches(std::string_view text) const {
    std::vector<std::vector<std::string>> found;
    const icu::UnicodeString subject = utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher)
        return found;
    while (matcher->find(status) && U_SUCCESS(status)) {
        std::vector<std::string> groups;
        for (std::int32_t g = 0; g <= matcher->groupCount(); ++g) {
            std::string group;
            matcher->group(g, status).toUTF8String(group);
            groups.push_back(std::move(group));
        }
        found.push_back(std::move(groups));
    }
    return found;
}

} // namespace rediv
