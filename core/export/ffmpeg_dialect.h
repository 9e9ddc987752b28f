#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// The few ways in which the FFmpeg builds we plan for differ. The plan text is
// written for FFmpeg 7 and later (`modern`); Debian 12's FFmpeg 5.1 needs the
// changes below (`debian51`), which were measured on real renders.
struct FFmpegDialect {
    enum class Family { modern, debian51 };
    Family family = Family::modern;

    static FFmpegDialect modern() { return {Family::modern}; }
    static FFmpegDialect debian51() { return {Family::debian51}; }
    // From the first line of `ffmpeg -version`: releases before 7 (and any text
    // that names no release) get the 5.1 dialect, whose forms also run on later
    // releases.
    static FFmpegDialect fromVersionText(std::string_view text);
    // Asks the program once per path and keeps the answer for the process;
    // a program that cannot be run gives the 5.1 dialect.
    static FFmpegDialect detect(const std::string& ffmpeg);

    // The option that reads the graph from a file: "-/filter_complex" (7 and
    // later) or "-filter_complex_script" (5.1 refuses the "-/" form).
    std::string_view filterScriptOption() const;
    // 5.1 pads a read window that ends earlier than another window of the same
    // file with copies of its last frame: cut it to its length after "fps=".
    bool trimsReadWindows() const { return family == Family::debian51; }
    // 5.1's ProRes encoder drops the colour tags unless the frames carry them.
    bool tagsFramesBeforeOutput() const { return family == Family::debian51; }

    friend bool operator==(const FFmpegDialect&, const FFmpegDialect&) = default;
};

} // namespace rediv
