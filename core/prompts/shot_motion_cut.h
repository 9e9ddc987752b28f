#pragma once

#include <string>

namespace rediv::ShotMotion {

// The cut prompt's section on shot motion: "shot-motion-cut" with "{{path}}"
// filled by the rows file (the missing marker when the text is missing).
std::string cutSection(const std::string& path);

} // namespace rediv::ShotMotion
