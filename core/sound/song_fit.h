#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "base/result.h"
#include "cut/tool_runner.h"
#include "soundmix/song_loop.h"

namespace rediv::MusicLoop {

// A song fitted to a length: the file written, its length and how it was made.
struct Result {
    std::filesystem::path file;
    double seconds = 0; // the plan's length
    Plan plan;
    friend bool operator==(const Result&, const Result&) = default;
};

// ‹project›/assets/music-fit; nothing is created.
std::filesystem::path folder(const std::filesystem::path& project);
// ‹folder›/‹stem›-‹identity›-‹T›.wav, with "-‹F›" before ".wav" when `from`
// is above 0.005 (T and F: hundredths of a second, rounded).
std::filesystem::path outputFile(const std::filesystem::path& song, double target, double from,
                                 const std::filesystem::path& project);
// Lowercase hex of the FNV-1a hash of "‹path›|‹size›|‹modified seconds›".
std::string identity(const std::filesystem::path& song);
// The source song named by the origin record beside a fitted song (an
// absolute path of an existing regular file), else the file itself.
std::filesystem::path original(const std::filesystem::path& file);
// The record's start in that song when it is a number not below 0, else 0.
double originalStart(const std::filesystem::path& file);

// Fits `song` from `from` to `target` seconds into `out`, decoding with
// ffmpeg through `runner`; a stop on `stop` ends the decodes. Absent on any
// failure; the temporary decodes never outlive the call, and a fitted file
// already at `out` is used as it is. Leaves the origin record beside `out`.
std::optional<Result> makePCM(const std::filesystem::path& song, double target, double from,
                              const std::filesystem::path& out, const std::filesystem::path& work, ToolRunner& runner,
                              std::stop_token stop = {});
// The same with a runner of its own.
std::optional<Result> make(const std::filesystem::path& song, double target, double from,
                           const std::filesystem::path& out, const std::filesystem::path& work,
                           std::stop_token stop = {});
// Decodes the whole song, mixes the plan and writes it as 16-bit PCM to
// `out` through a partial file; the seconds written.
rediv::Result<double> renderPCM(const Plan& plan, const std::filesystem::path& song, const std::filesystem::path& out,
                                const std::filesystem::path& work, ToolRunner& runner, std::stop_token stop = {});

} // namespace rediv::MusicLoop
