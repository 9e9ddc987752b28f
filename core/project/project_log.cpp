#include "project/project_log.h"

namespace rediv {

// FIXME: route to the developer log once it is part of the core.
void projectLog(ProjectLogLevel, std::string_view, std::string_view, std::string_view) {}

} // namespace rediv
