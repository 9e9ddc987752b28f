#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv::test {

// Runs ffmpeg quietly; fails the test when it does.
inline void ffmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunOutput run = runProgram(argv);
    ASSERT_EQ(run.status, 0) << run.err;
}

// The public-domain astronaut picture of Debian's scikit-image.
inline std::filesystem::path astronaut() { return "/usr/lib/python3/dist-packages/skimage/data/astronaut.png"; }

// A 320 x 240 clip of `seconds` at 30 fps cut from the astronaut by a window
// that jumps about every frame.
inline void makeShakyClip(const std::filesystem::path& out, int seconds = 2) {
    ffmpeg({"-loop", "1", "-framerate", "30", "-i", astronaut().string(), "-t", std::to_string(seconds), "-vf",
            "crop=320:240:x='96+24*sin(n*2.1)+12*sin(n*0.7)':y='96+18*sin(n*3.7)':exact=1,format=yuv420p", "-c:v",
            "libx264", "-preset", "veryfast", out.string()});
}

} // namespace rediv::test
