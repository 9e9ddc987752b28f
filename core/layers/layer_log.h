#pragma once

#include <string>

namespace rediv {

// One developer-log line at level info in category "layers".
void logLayers(const std::string& message, const std::string& detail);

} // namespace rediv
