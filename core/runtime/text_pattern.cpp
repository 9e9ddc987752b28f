#include "runtime/text_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace rediv {

namespace {

pcre2_code* code(void* p) { return static_cast<pcre2_code*>(p); }

} // namespace

TextPattern::TextPattern(std::string_view source, std::uint32_t options) {
    std::uint32_t flags = 0;
    if (options & caseless)
        flags |= PCRE2_CASELESS;
    if (options & unicode)
        flags |= PCRE2_UTF | PCRE2_UCP;
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), flags, &error, &offset, nullptr);
}

TextPattern::~TextPattern() { pcre2_code_free(code(m_code)); }

std::vector<TextPattern::Match> TextPattern::all(std::string_view text) const {
    std::vector<Match> out;
    if (m_code == nullptr)
        return out;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code(m_code), nullptr);
    std::size_t at = 0;
    while (at <= text.size()) {
        const int rc = pcre2_match(code(m_code), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), at,
                                   0, data, nullptr);
        if (rc < 0)
            break;
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
        Match match{v[0], v[1], {}};
        for (int g = 1; g < rc; ++g)
            match.groups.emplace_back(v[2 * g], v[2 * g + 1]);
        out.push_back(std::move(match));
        at = v[1] > v[0] ? v[1] : v[1] + 1;
    }
    pcre2_match_data_free(data);
    return out;
}

std::optional<TextPattern::Match> TextPattern::first(std::string_view text) const {
    if (m_code == nullptr)
        return std::nullopt;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code(m_code), nullptr);
    const int rc = pcre2_match(code(m_code), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data,
                               nullptr);
    std::optional<Match> match;
    if (rc >= 0) {
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
        match = Match{v[0], v[1], {}};
        for (int g = 1; g < rc; ++g)
            match->groups.emplace_back(v[2 * g], v[2 * g + 1]);
    }
    pcre2_match_data_free(data);
    return match;
}

} // namespace rediv
