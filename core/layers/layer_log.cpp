#include "layers/layer_log.h"

#include "runtime/dev_log.h"

namespace rediv {

void logLayers(const std::string& message, const std::string& detail) {
    DevLog::log(DevLog::Level::info, "layers", message, detail);
}

} // namespace rediv
