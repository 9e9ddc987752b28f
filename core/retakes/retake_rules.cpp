#include "retakes/retake_rules.h"

#include <algorithm>
#include <optional>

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

// The steps both tests open with: too short a core, or a pair beyond the
// table limit, never links; the same text or a later core that begins with
// the whole earlier one always does.
struct Opening {
    RetakeUnicode::Scalars e;
    RetakeUnicode::Scalars l;
    std::size_t shorter = 0;
    std::optional<bool> decided;
};

Opening opening(std::string_view earlierCore, std::string_view laterCore, int minCoreScalars) {
    Opening o{RetakeUnicode::scalars(earlierCore), RetakeUnicode::scalars(laterCore), 0, std::nullopt};
    o.shorter = std::min(o.e.size(), o.l.size());
    if (static_cast<double>(o.shorter) < minCoreScalars || !fitsRetakeTable(o.e.size(), o.l.size()))
        o.decided = false;
    else if (equalAsText(o.e, o.l) || beginsWith(o.l, o.e))
        o.decided = true;
    return o;
}

} // namespace

bool RetakeRules::isRetake(std::string_view earlierCore, std::string_view laterCore) const {
    const Opening o = opening(earlierCore, laterCore, minCoreScalars);
    if (o.decided)
        return *o.decided;
    const double earlier = static_cast<double>(o.e.size());
    const std::size_t p = RetakeThaiText::commonPrefixLength(o.e, o.l);
    if (p >= 4 && static_cast<double>(p) >= earlier * prefixShare)
        return true;
    const std::size_t r = RetakeThaiText::longestCommonRun(o.e, o.l);
    if (static_cast<double>(r) >= runMinScalars && static_cast<double>(r) >= earlier * runShare)
        return true;
    if (o.shorter < 6)
        return false;
    return RetakeThaiText::dice(o.e, o.l) >= diceMin;
}

bool RetakeRules::isStutter(std::string_view earlierCore, std::string_view laterCore) const {
    const Opening o = opening(earlierCore, laterCore, minCoreScalars);
    if (o.decided)
        return *o.decided;
    if (o.shorter < 6)
        return false;
    return RetakeThaiText::editSimilarity(o.e, o.l) >= 0.85;
}

} // namespace rediv
