#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "export/export_plan.h"
#include "timeline/timeline_document.h"

namespace rediv::test {

// A file URL of a path.
std::string exportURL(const std::filesystem::path& path);

// A segment reading `sourceStart` for `duration` at `at` on the timeline.
TimelineSegment clipAt(const std::string& url, double sourceStart, double duration, double at);

// A document of W × H at `fps` with one main track holding `segments`.
TimelineDocument mainRowDocument(std::vector<TimelineSegment> segments, double width = 64, double height = 36,
                                 double fps = 30);

// Machine facts fixed for tests (temporary folder "/tmp/lut", 16 GiB, 8 processors).
MachineFacts testMachine();

// Runs FFmpeg with a plan (graph in a script file in `dir`, LUT files written
// where the plan names them); the standard error
// when it failed, else empty.
std::string runPlan(const FFmpegExport::Plan& plan, const std::filesystem::path& dir);

// Mean luma of every frame of a video (decoded at its own size).
std::vector<double> frameLumas(const std::filesystem::path& video, int width, int height);

// Mean Y, Cb and Cr of every frame of a video (limited range as stored).
struct PlaneMeans {
    double y = 0;
    double cb = 0;
    double cr = 0;
};
std::vector<PlaneMeans> framePlanes(const std::filesystem::path& video, int width, int height);

// Frames of a video as ffprobe counts them; -1 when it cannot be read.
int frameCount(const std::filesystem::path& video);

// Runs ffmpeg with the arguments after "-nostdin -hide_banner -loglevel error -y"; true on success.
bool ffmpeg(const std::vector<std::string>& arguments);

// The deepest nesting of parentheses in an expression.
int expressionDepth(const std::string& expression);

// The checks every plan must pass: each label made once and used once (but
// vout and aout), input numbers in range, no "st(" in xfade expressions, and
// expression depth under 90. Empty when the graph is sound.
std::vector<std::string> structuralProblems(const FFmpegExport::Plan& plan, std::size_t titleStreams = 0);

} // namespace rediv::test
