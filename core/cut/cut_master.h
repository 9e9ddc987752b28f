#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "runtime/house_scripts.h"
#include "base/result.h"

namespace rediv {

class ToolRunner;

// Loudness of finished cuts: measuring with the kit's mixing script and
// mastering to −14 LUFS with the true peak at or below −1 dBTP with the app's
// true-peak script, both through the tool runner.
namespace CutMaster {

struct Loudness {
    double lufs = 0;     // integrated
    double truePeak = 0; // dBTP
    friend bool operator==(const Loudness&, const Loudness&) = default;
};

Result<Loudness> measure(const std::filesystem::path& file, const std::filesystem::path& kitRoot, ToolRunner& runner,
                         std::stop_token stop = {});
Result<Loudness> master(const std::filesystem::path& input, const std::filesystem::path& output,
                        const HouseScripts::Command& script, ToolRunner& runner, std::stop_token stop = {});
// None when the mastering script or a kit file it needs is missing.
std::optional<HouseScripts::Command> script(const std::filesystem::path& kitRoot);
// None when ready; else the Thai sentence naming what is missing.
std::optional<std::string> unavailableReason(const std::filesystem::path& kitRoot);

// The answers of the two scripts, for tests.
Result<Loudness> readMeasure(std::string_view output);
Result<Loudness> readMaster(std::string_view output);

} // namespace CutMaster
} // namespace rediv
