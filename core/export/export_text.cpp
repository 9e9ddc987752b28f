#include "export/export_text.h"

#include <cmath>

#include <fmt/format.h>

namespace rediv::ExportText {

std::string fixed(double value, int decimals) { return fmt::format("{:.{}f}", value, decimals); }

std::string integer(long long value) { return fmt::format("{}", value); }

double roundHalfAway(double value) { return std::round(value); }

} // namespace rediv::ExportText
