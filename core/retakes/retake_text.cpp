#include "retakes/retake_text.h"

#include <algorithm>
#include <map>

#include "retakes/retake_fillers.h"
#include "retakes/retake_unicode.h"

namespace rediv {

using RetakeUnicode::Scalars;

bool fitsRetakeTable(std::size_t aCount, std::size_t bCount) {
    // Checked in a way that cannot overflow: (a + 1) × (b + 1) ≤ limit.
    const std::size_t rows = aCount + 1;
    const std::size_t columns = bCount + 1;
    return columns <= retakeTableCellLimit / rows;
}

namespace RetakeThaiText {

namespace {

template <typename Keep> std::string filtered(std::string_view text, Keep keep) {
    Scalars out;
    for (char32_t c : RetakeUnicode::scalars(text))
        if (keep(c))
            out.push_back(c);
    return RetakeUnicode::utf8(out);
}

} // namespace

std::string compact(std::string_view text) {
    return filtered(text, [](char32_t c) { return !RetakeUnicode::isSpaceLike(c); });
}

std::string stripPunctuation(std::string_view text) {
    return filtered(text, [](char32_t c) {
        return !RetakeUnicode::isSpaceLike(c) && !RetakeUnicode::isPunctuationLike(c);
    });
}

std::vector<std::string> phrases(std::string_view text) {
    const RetakeUnicode::CharacterText characters{std::string(text)};
    const std::string& clean = characters.text();
    const std::vector<std::size_t> bounds = RetakeUnicode::characterBoundaries(clean);
    std::vector<std::string> out;
    std::size_t runStart = 0;
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        const std::string_view character = std::string_view(clean).substr(bounds[i - 1], bounds[i] - bounds[i - 1]);
        const Scalars s = RetakeUnicode::scalars(character);
        const bool separator = std::all_of(s.begin(), s.end(), RetakeUnicode::isSpaceLike);
        if (!separator)
            continue;
        if (bounds[i - 1] > runStart)
            out.emplace_back(clean.substr(runStart, bounds[i - 1] - runStart));
        runStart = bounds[i];
    }
    if (clean.size() > runStart)
        out.emplace_back(clean.substr(runStart));
    return out;
}

std::string core(std::string_view text, const RetakeFillerWords& fillers) {
    std::string out;
    for (const std::string& phrase : phrases(text)) {
        const std::string cleaned = RetakeUnicode::lowercased(stripPunctuation(phrase));
        // Filler-only or exclamation-only: together, nothing but words of the
        // three lists (one test instead of three).
        if (fillers.isFillerOrExclamationOnly(cleaned))
            continue;
        out += fillers.stripTrailingParticles(fillers.stripLeading(cleaned));
    }
    return out;
}

std::size_t commonPrefixLength(std::u32string_view a, std::u32string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

std::size_t commonPrefixLength(std::string_view a, std::string_view b) {
    return commonPrefixLength(RetakeUnicode::scalars(a), RetakeUnicode::scalars(b));
}

std::size_t longestCommonRun(std::u32string_view a, std::u32string_view b) {
    if (a.empty() || b.empty())
        return 0;
    std::vector<std::size_t> previous(b.size() + 1, 0);
    std::vector<std::size_t> current(b.size() + 1, 0);
    std::size_t best = 0;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : 0;
            best = std::max(best, current[j]);
        }
        std::swap(previous, current);
    }
    return best;
}

std::size_t longestCommonRun(std::string_view a, std::string_view b) {
    return longestCommonRun(RetakeUnicode::scalars(a), RetakeUnicode::scalars(b));
}

double dice(std::u32string_view a, std::u32string_view b) {
    if (a.size() < 2 || b.size() < 2)
        return a == b && !a.empty() ? 1.0 : 0.0;
    // Bigrams keyed by their canonical decomposition.
    std::map<Scalars, int> counts;
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        ++counts[RetakeUnicode::decomposed(a.substr(i, 2))];
    std::size_t matches = 0;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        auto it = counts.find(RetakeUnicode::decomposed(b.substr(i, 2)));
        if (it != counts.end() && it->second > 0) {
            --it->second;
            ++matches;
        }
    }
    return 2.0 * static_cast<double>(matches) / static_cast<double>((a.size() - 1) + (b.size() - 1));
}

double dice(std::string_view a, std::string_view b) {
    return dice(RetakeUnicode::scalars(a), RetakeUnicode::scalars(b));
}

double editSimilarity(std::u32string_view a, std::u32string_view b) {
    if (a.empty() && b.empty())
        return 1;
    if (a.empty() || b.empty())
        return 0;
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    const double distance = static_cast<double>(previous[b.size()]);
    return 1.0 - distance / static_cast<double>(std::max(a.size(), b.size()));
}

double editSimilarity(std::string_view a, std::string_view b) {
    return editSimilarity(RetakeUnicode::scalars(a), RetakeUnicode::scalars(b));
}

} // namespace RetakeThaiText
} // namespace rediv
