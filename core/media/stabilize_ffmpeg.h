#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/result.h"
#include "media/stabilize_motion.h"
#include "timeline/stabilize_key.h"

namespace rediv::StabilizeFFmpeg {

inline constexpr std::string_view flag = "--stabilize";

// Makes the stabilised copy of the key's source at its level in the cache's
// "stabilized" folder with two ffmpeg passes (motion analysis at most 480
// wide, then a full-size crop that follows the planned camera path) and
// answers its path. `progress` gets 0 … 1 of the whole job from any thread.
// Failures carry the Thai sentence; a stop gives a Cancelled error. The work
// folder and the partial file are removed on every path.
Result<std::filesystem::path> make(const StabilizeKey& key, const std::filesystem::path& cacheDirectory,
                                   const std::function<void(double)>& progress = {}, std::stop_token stop = {});

// The analysed size: at most 480 wide, an even height (at least 2) keeping the aspect.
Window analysedSize(long width, long height);
std::vector<std::string> analysisArguments(const std::string& source, Window analysed);
std::string renderGraph(long width, long height, Window window);
std::vector<std::string> renderArguments(const std::string& source, long width, long height, Window window,
                                         const std::string& partial);

} // namespace rediv::StabilizeFFmpeg
