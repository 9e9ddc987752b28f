#pragma once

#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "base/url.h"

namespace rediv::EditOpApplier {

// The picture extensions an op may name where only a still fits.
const std::set<std::string>& stillExtensions();

// Why a media path of an op cannot be used, in Thai.
struct MediaFileError {
    std::string message;
    friend bool operator==(const MediaFileError&, const MediaFileError&) = default;
};

// A full local path ("~" expanded) of an existing file of an allowed
// lower-case extension, as a file URL. A relative path is reported before a
// wrong extension, and that before a missing file.
std::variant<URL, MediaFileError> mediaFile(std::string_view path, const std::set<std::string>& allowed);

} // namespace rediv::EditOpApplier
