#pragma once

#include <string_view>

namespace rediv {

enum class ProjectLogLevel { info, warn, error };

// One line of the developer log from the project store ("project" or
// "layers" category). Never fails and never blocks on the write.
void projectLog(ProjectLogLevel level, std::string_view category, std::string_view message,
                std::string_view detail = {});

} // namespace rediv
