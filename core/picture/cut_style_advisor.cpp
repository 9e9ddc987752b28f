#include "picture/cut_style_advisor.h"

#include "base/saturating.h"

namespace rediv::CutStyleAdvisor {

std::string pct(double factor) { return std::to_string(saturatingRound<long long>(factor * 100)) + "%"; }

} // namespace rediv::CutStyleAdvisor
