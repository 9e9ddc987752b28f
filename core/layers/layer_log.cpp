#include "layers/layer_log.h"

namespace rediv::layers {

// FIXME: write through the developer log once it exists; until then the line is dropped.
void logLayers(const std::string&, const std::string&) {}

} // namespace rediv::layers
