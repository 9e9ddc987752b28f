#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

struct RedivProjectFile;

// The rescue path of a project save: JSON has no NaN or infinity, so each
// such number is written as the finite number the previous file held at the
// same place, or as a neutral value (1.0 for a key that names a scale-like
// quantity, 0.0 otherwise).
namespace NonFiniteHeal {

struct Healed {
    std::string data;               // pretty, sorted keys, "/" as "\/"
    std::vector<std::string> paths; // where bad numbers were, in visiting order
};

// The stored text of `file` with every non-finite number healed against
// `previous` (the bytes of the file on disk, when there are any). Fails when
// the healed text no longer reads back as a project.
Result<Healed> encode(const RedivProjectFile& file, const std::optional<std::string>& previous);

// Heals one tree in place against the previous tree at the same position;
// appends the paths ("timeline.tracks[2].segments[0].speed", "(root)").
void heal(JSONValue& node, const JSONValue* previous, const std::string& path, std::string_view key,
          std::vector<std::string>& paths);

// 1.0 when the lower-cased key contains scale, opacity, volume, level, gain,
// speed, rate, zoom, alpha or mix; else 0.0.
double neutral(std::string_view key);

} // namespace NonFiniteHeal

} // namespace rediv
