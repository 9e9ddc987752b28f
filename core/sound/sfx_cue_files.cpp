#include "sound/sfx_cue_files.h"

#include <algorithm>

#include "soundmix/sfx_cues.h"
#include "timeline/file_names.h"

namespace rediv::SFXCues {

std::vector<std::filesystem::path> files(SoundCategory category, const std::vector<SoundEffect>& library) {
    std::vector<std::filesystem::path> found;
    for (const SoundEffect& effect : library) {
        if (effect.category == category && effect.isFavorite)
            found.push_back(effect.url);
    }
    if (!found.empty())
        return found;
    for (std::string_view stem : kitNames(category)) {
        auto sample = std::find_if(library.begin(), library.end(), [&](const SoundEffect& effect) {
            return effect.isSample && deletingPathExtension(effect.url.filename().string()) == stem;
        });
        if (sample != library.end())
            found.push_back(sample->url);
    }
    if (!found.empty())
        return found;
    auto first = std::find_if(library.begin(), library.end(),
                              [&](const SoundEffect& effect) { return effect.category == category; });
    if (first != library.end())
        found.push_back(first->url);
    return found;
}

std::optional<std::filesystem::path> file(SoundCategory category, const std::vector<SoundEffect>& library) {
    std::vector<std::filesystem::path> all = files(category, library);
    if (all.empty())
        return std::nullopt;
    return all.front();
}

} // namespace rediv::SFXCues
