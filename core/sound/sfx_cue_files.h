#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "sound/sound_library.h"

namespace rediv::SFXCues {

// The library's files for a planned cue of a category, best first: the
// favourites of that category, else the starter samples in their kit order,
// else the first effect of that category; empty when the library has none.
std::vector<std::filesystem::path> files(SoundCategory category, const std::vector<SoundEffect>& library);
std::optional<std::filesystem::path> file(SoundCategory category, const std::vector<SoundEffect>& library);

} // namespace rediv::SFXCues
