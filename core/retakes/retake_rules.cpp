#include "retakes/retake_rules.h"

#include <algorithm>

#include "retakes/retake_text.h"
#include "retakes/retake_unicode.h"

namespace rediv {

namespace {

bool beginsWith(std::u32string_view text, std::u32string_view head) {
    return text.size() >= head.size() && text.substr(0, head.size()) == head;
}

// Texts are equal when canonically equivalent (the same marks in either order).
bool equalAsText(std::u32string_view a, std::u32string_view b) {
    return a == b || RetakeUnicode::decomposed(a) == RetakeUnicode::decomposed(b);
}

} // namespace

bool RetakeRules::isRetake(std::string_view earlierCore, std::string_view laterCore) const {
    const RetakeUnicode::Scalars e = RetakeUnicode::scalars(earlierCore);
    const RetakeUnicode::Scalars l = RetakeUnicode::scalars(laterCore);
    const std::size_t m = std::min(e.size(), l.size());
    if (static_cast<double>(m) < minCoreScalars)
        return false;
    if (equalAsText(e, l) || beginsWith(l, e))
        return true;
    const double earlier = static_cast<double>(e.size());
    const std::size_t p = RetakeThaiText::commonPrefixLength(e, l);
    if (p >= 4 && static_cast<double>(p) >= earlier * prefixShare)
        return true;
    if (!fitsRetakeTable(e.size(), l.size()))
        return false;
    const std::size_t r = RetakeThaiText::longestCommonRun(e, l);
    if (static_cast<double>(r) >= runMinScalars && static_cast<double>(r) >= earlier * runShare)
        return true;
    if (m < 6)
        return false;
    return RetakeThaiText::dice(e, l) >= diceMin;
}

bool RetakeRules::isStutter(std::string_view earlierCore, std::string_view laterCore) const {
    const RetakeUnicode::Scalars e = RetakeUnicode::scalars(earlierCore);
    const RetakeUnicode::Scalars l = RetakeUnicode::scalars(laterCore);
    const std::size_t m = std::min(e.size(), l.size());
    if (static_cast<double>(m) < minCoreScalars)
        return false;
    if (equalAsText(e, l) || beginsWith(l, e))
        return true;
    if (m < 6 || !fitsRetakeTable(e.size(), l.size()))
        return false;
    return RetakeThaiText::editSimilarity(e, l) >= 0.85;
}

} // namespace rediv
