#pragma once

#include <string>

namespace rediv {

// What the cut-style knowledge says in its texts.
namespace CutStyleAdvisor {

// A factor as a whole percentage: 100 × the value rounded halves away from
// zero, then "%" (1.15 gives "115%"); a value beyond the integer range
// saturates, NaN gives "0%".
std::string pct(double factor);

} // namespace CutStyleAdvisor
} // namespace rediv
