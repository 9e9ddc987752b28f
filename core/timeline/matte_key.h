#pragma once

#include <functional>
#include <string>

#include "timeline/background_removal.h"

namespace rediv {

// The identity of one background-removal matte: the source file (as URL
// text, so two spellings of one file are two keys) and the mode. Fill and
// colour are not part of it: every clip of one source with one mode shares
// a matte. It has no JSON form.
struct MatteKey {
    std::string source;
    BackgroundRemoval::Mode mode = BackgroundRemoval::Mode::subject;

    friend bool operator==(const MatteKey&, const MatteKey&) = default;
    friend auto operator<=>(const MatteKey&, const MatteKey&) = default;
};

} // namespace rediv

template <> struct std::hash<rediv::MatteKey> {
    std::size_t operator()(const rediv::MatteKey& key) const noexcept {
        std::size_t h = std::hash<std::string>()(key.source);
        return h * 31 + std::hash<std::string_view>()(rediv::rawValue(key.mode));
    }
};
