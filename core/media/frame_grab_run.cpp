// The ffmpeg runs of FrameGrab.
#include "media/frame_grab.h"

#include <cstdio>

#include "runtime/font_library.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"

namespace rediv::FrameGrab {

namespace fs = std::filesystem;

namespace {

// Whether `output` names one of `inputs` (the same file by any path).
bool namesAnInput(const fs::path& output, const std::vector<fs::path>& inputs) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(output, error);
    for (const fs::path& input : inputs) {
        std::error_code sameError;
        if (fs::equivalent(output, input, sameError))
            return true;
        std::error_code inputError;
        if (!error && fs::weakly_canonical(input, inputError) == resolved && !inputError)
            return true;
    }
    return false;
}

// Runs one ffmpeg child and tells whether it left a file at `output`. The
// stale output is removed first, never when it is one of the inputs.
bool runMaking(const std::string& ffmpeg, std::vector<std::string> args, const std::vector<fs::path>& inputs,
               const fs::path& output, double timeout, std::stop_token stop = {}) {
    if (namesAnInput(output, inputs))
        return false;
    std::error_code ignored;
    fs::remove(output, ignored);
    ProcessSpec spec(ffmpeg, std::move(args));
    spec.timeout = timeout;
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, std::move(stop));
    if (!outcome || !outcome->succeeded())
        return false;
    return fs::exists(output, ignored);
}

} // namespace

bool jpeg(const fs::path& source, const fs::path& output, std::int64_t maxSide, double quality) {
    std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return false;
    return runMaking(*ffmpeg,
                     {"-v", "error", "-y", "-i", source.string(), "-frames:v", "1", "-vf", fitScale(maxSide), "-q:v",
                      ffmpegQuality(quality), output.string()},
                     {source}, output, 30);
}

std::vector<Still> stills(const fs::path& source, const std::vector<double>& times, const StillSpec& spec,
                          const std::function<fs::path(double)>& url, std::stop_token stop) {
    std::vector<Still> made;
    std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg || times.empty())
        return made;
    for (double t : times) {
        fs::path output = url(t);
        std::vector<std::string> args{"-v", "error", "-y"};
        for (std::string& seek : seekArguments(t))
            args.push_back(std::move(seek));
        args.insert(args.end(), {"-i", source.string(), "-frames:v", "1", "-vf", fitScale(spec.maxSide), "-q:v",
                                 ffmpegQuality(spec.quality), output.string()});
        bool ok = runMaking(*ffmpeg, std::move(args), {source}, output, 30, stop);
        if (ok)
            made.push_back({t, output});
    }
    return made;
}

bool sheet(const std::vector<SheetItem>& items, const SheetLayout& layout, const fs::path& output,
           const std::optional<fs::path>& fontsDirectory) {
    if (items.empty() || layout.columns < 1)
        return false;
    std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return false;
    std::optional<fs::path> font = labelFont(fontsDirectory);
    // ffmpeg falls back to another font without a word when the file is
    // missing; a known fonts folder that lacks its label font fails instead.
    std::error_code error;
    if (fontsDirectory && !fs::is_regular_file(*font, error))
        return false;
    std::vector<fs::path> inputs;
    for (const SheetItem& item : items)
        inputs.push_back(item.image);
    return runMaking(*ffmpeg, sheetArguments(items, layout, output, font), inputs, output, 60);
}

bool sheet(const std::vector<SheetItem>& items, const SheetLayout& layout, const fs::path& output) {
    return sheet(items, layout, output, FontLibrary::fontsDirectory());
}

} // namespace rediv::FrameGrab
