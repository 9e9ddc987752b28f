#include "export/ffmpeg_cover.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/json_value.h"
#include "base/text_case.h"
#include "base/uuid.h"
#include "export/export_encode.h"
#include "export/export_prepare.h"
#include "export/runner_ops.h"
#include "media/cover_renderer.h"
#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "runtime/dev_log.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegCover {

namespace {

std::string quoted(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out;
}

std::string unquoted(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 4) == "'\\''") {
            out += '\'';
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && asciiLowercased(text.substr(text.size() - suffix.size())) == suffix;
}

// Whole seconds, a dot and six digits.
std::string seconds(std::int64_t micros) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%" PRId64 ".%06" PRId64, micros / 1000000, micros % 1000000);
    return buffer;
}

// Microseconds of a time, none when it does not fit a signed 64-bit count.
std::optional<std::int64_t> micros(double time) {
    const double value = std::round(time * 1e6);
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> durationMicros(std::string_view text) {
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (whole.empty() || fraction.size() > 6)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : whole) {
        if (c < '0' || c > '9' || value > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    std::int64_t part = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9')
            return std::nullopt;
        part = part * 10 + (c - '0');
    }
    if (value > (std::numeric_limits<std::int64_t>::max() - part) / 1000000)
        return std::nullopt;
    return value * 1000000 + part;
}

// A list written into `folder` as PREFIX-ID.ffconcat; none when it cannot be.
std::optional<std::string> writeList(const std::filesystem::path& folder, const std::string& prefix,
                                     const std::string& text) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path file = folder / (prefix + FFmpegExport::shortID() + ".ffconcat");
    if (!FFmpegExport::writeText(file, text))
        return std::nullopt;
    return file.string();
}

std::uintmax_t sizeOf(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

void removeQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace

bool ffmpeg(const std::string& program, const std::vector<std::string>& arguments, double timeout,
            std::stop_token stop) {
    std::vector<std::string> full{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    full.insert(full.end(), arguments.begin(), arguments.end());
    ProcessSpec spec(program, std::move(full));
    spec.timeout = timeout;
    const ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
    if (!outcome || !outcome->launched)
        return false;
    if (outcome->exitCode != 0) {
        const std::string tail = ProcessResult::tail(outcome->stderr, 4, true);
        DevLog::log(DevLog::Level::warn, "cover",
                    "ffmpeg ทำปกไม่สำเร็จ (exit " + std::to_string(outcome->exitCode) + ")", tail);
        return false;
    }
    return !outcome->timedOut && !outcome->wasCancelled;
}

std::string fill(int width, int height) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    return "format=rgba,premultiply=inplace=1,scale=" + w + ":" + h +
           ":force_original_aspect_ratio=increase:flags=lanczos,crop=" + w + ":" + h + ",setsar=1,format=rgb24";
}

bool writeJPEG(const std::string& picture, int width, int height, const std::filesystem::path& to,
               const std::string& program, std::stop_token stop) {
    std::error_code ignored;
    std::filesystem::create_directories(to.parent_path(), ignored);
    const std::filesystem::path work = to.parent_path() / ("." + FFmpegExport::shortID() + "-cover.jpg");
    const bool made = ffmpeg(program,
                             {"-i", picture, "-filter_complex", "[0:v]" + fill(width, height) + "[c];[c]null[o]",
                              "-map", "[o]", "-frames:v", "1", "-q:v", "2", "-f", "image2", "-update", "1",
                              work.string()},
                             180, stop);
    if (!made || !mvReplace(to, work)) {
        removeQuietly(work);
        return false;
    }
    return true;
}

bool embed(const std::filesystem::path& cover, const std::filesystem::path& video, const std::string& program,
           std::stop_token stop) {
    if (!CoverRenderer::canEmbed(video))
        return false;
    const std::filesystem::path work =
        video.parent_path() / ("." + FFmpegExport::shortID() + "-with-cover" + video.extension().string());
    const bool made = ffmpeg(program,
                             {"-i", video.string(), "-i", cover.string(), "-map", "0", "-map", "1", "-c", "copy",
                              "-disposition:v:1", "attached_pic", "-movflags", "+faststart", work.string()},
                             180, stop);
    const std::uintmax_t size = sizeOf(work);
    if (!made || size == 0 || size < sizeOf(video) || !mvReplace(video, work)) {
        removeQuietly(work);
        return false;
    }
    return true;
}

std::optional<std::vector<ConcatEntry>> ffconcatEntries(std::string_view text, const std::filesystem::path& base) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimBlanks(text.substr(start, end - start));
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty() || lines.front() != "ffconcat version 1.0")
        return std::nullopt;
    std::vector<ConcatEntry> entries;
    std::optional<std::string> pending;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.starts_with("file ")) {
            const std::string_view rest = line.substr(5);
            if (pending || rest.size() < 2 || rest.front() != '\'' || rest.back() != '\'')
                return std::nullopt;
            std::string path = unquoted(rest.substr(1, rest.size() - 2));
            const bool absolute = path.starts_with("/") || path.find(":\\") != std::string::npos ||
                                  path.find(":/") != std::string::npos;
            pending = absolute ? path : (base / path).string();
        } else if (line.starts_with("duration ")) {
            const std::optional<std::int64_t> length = durationMicros(line.substr(9));
            if (!pending || !length)
                return std::nullopt;
            entries.push_back({*pending, *length});
            pending.reset();
        } else {
            return std::nullopt;
        }
    }
    if (!pending || entries.empty() || *pending != entries.back().file)
        return std::nullopt;
    return entries;
}

std::string held(const std::string& list, double at, const std::filesystem::path& folder) {
    const std::optional<std::int64_t> until = micros(at + 10.0);
    if (!endsWith(list, ".png") || !until || list.find('\n') != std::string::npos)
        return list;
    const std::string text = "ffconcat version 1.0\nfile '" + quoted(list) + "'\nduration " + seconds(*until) +
                             "\nfile '" + quoted(list) + "'\n";
    return writeList(folder, "held-", text).value_or(list);
}

std::string around(const std::string& list, double at, std::optional<double> until,
                   const std::filesystem::path& folder) {
    if (!endsWith(list, ".ffconcat"))
        return list;
    const std::optional<std::int64_t> a = micros(at);
    const std::optional<std::int64_t> u = until ? micros(*until) : a;
    if (!a || !u)
        return list;
    const Result<std::string> text = readFileBytes(list);
    if (!text)
        return list;
    const auto entries = ffconcatEntries(*text, std::filesystem::path(list).parent_path());
    if (!entries || entries->empty())
        return list;
    const std::vector<ConcatEntry>& all = *entries;
    std::vector<std::int64_t> starts(all.size());
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        starts[i] = sum;
        sum = sum > std::numeric_limits<std::int64_t>::max() - all[i].micros ? std::numeric_limits<std::int64_t>::max()
                                                                             : sum + all[i].micros;
    }
    const auto endOf = [&](std::size_t i) { return i + 1 < all.size() ? starts[i + 1] : sum; };
    std::optional<std::size_t> m;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (endOf(i) <= *a - 1000000)
            m = i;
    if (!m)
        return list;
    const std::int64_t last = std::max(*a, *u);
    std::size_t k = all.size();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (last <= std::numeric_limits<std::int64_t>::max() - 1000000 && starts[i] > last + 1000000) {
            k = i;
            break;
        }
    if (*m + 1 >= k)
        return list;
    for (std::size_t j = *m; j < k; ++j)
        if (all[j].file.find('\n') != std::string::npos)
            return list;
    std::string out = "ffconcat version 1.0\nfile '" + quoted(all[*m].file) + "'\nduration " + seconds(endOf(*m)) + "\n";
    for (std::size_t j = *m + 1; j < k; ++j)
        out += "file '" + quoted(all[j].file) + "'\nduration " + seconds(all[j].micros) + "\n";
    out += "file '" + quoted(all[k - 1].file) + "'\n";
    return writeList(folder, "around-", out).value_or(list);
}

bool grabFrame(const TimelineDocument& document, double at, const std::filesystem::path& to,
               const FrameRequest& request, std::stop_token stop) {
    FFmpegExport::PlanRequest planRequest = FFmpegExport::preparedRequest(request.prepared);
    planRequest.output = to.string();
    planRequest.titles = request.titles;
    planRequest.titleLayers = request.titleLayers;
    planRequest.lutFolder = request.folder.string();
    planRequest.appPaints = request.appPaints;
    planRequest.frameAt = at;
    planRequest.frameSkipsAhead = request.quick;
    planRequest.dialect = request.dialect;
    planRequest.machine = MachineFacts::withFolder(request.folder.string());
    const Result<FFmpegExport::Plan> first = FFmpegExport::plan(document, planRequest);
    if (!first)
        return false;
    if (request.quick) {
        if (planRequest.titles)
            planRequest.titles = around(*planRequest.titles, first->duration, std::nullopt, request.folder);
        for (FFmpegExport::TitleLayer& layer : planRequest.titleLayers)
            layer.list = around(layer.list, first->duration, std::nullopt, request.folder);
    }
    const Result<FFmpegExport::Plan> second = FFmpegExport::plan(document, planRequest);
    if (!second || !FFmpegExport::writeLuts(second->luts))
        return false;
    const std::filesystem::path script = request.folder / ("cover-" + FFmpegExport::shortID() + ".filter");
    if (!FFmpegExport::writeText(script, second->filter)) {
        removeQuietly(script);
        return false;
    }
    std::vector<std::string> arguments =
        FFmpegExport::withFilterScript(second->arguments, script.string(), request.dialect);
    arguments.erase(arguments.begin(), arguments.begin() + std::min<std::ptrdiff_t>(3, std::ssize(arguments)));
    const bool made = ffmpeg(request.ffmpeg, arguments, std::max(20 * at, 180.0), stop);
    removeQuietly(script);
    return made && pathExists(to);
}

bool writePoster(const TimelineDocument& document, const std::filesystem::path& projectDir,
                 const PosterRequest& request, std::stop_token stop) {
    const std::optional<ProjectCover> cover = request.cover ? request.cover : document.cover;
    const std::optional<std::string> program = request.ffmpeg ? request.ffmpeg : RuntimePath::which("ffmpeg");
    if (!cover || !program)
        return false;
    const int width = static_cast<int>(std::lround(document.renderSize.width));
    const int height = static_cast<int>(std::lround(document.renderSize.height));
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("mv-poster-" + UUID::random().uuidString());
    const FFmpegExport::RemovedOnExit removed(folder);
    const Result<FFmpegExport::Prepared> prepared = FFmpegExport::prepare(document, true, projectDir);
    if (error || !prepared)
        return false;
    const std::filesystem::path poster = CoverRenderer::posterFile(projectDir);
    bool written = false;
    if (cover->isImage()) {
        // Joined as text: a "/" join would drop the folder for an absolute path.
        const std::string picture = projectDir.string() + "/" + cover->relativePath;
        written = isRegularFile(picture) && writeJPEG(picture, width, height, poster, *program, stop);
    } else {
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path frame = folder / ("cover-frame-" + FFmpegExport::shortID() + ".png");
        FrameRequest frameRequest{*program, FFmpegDialect::detect(*program), *prepared, request.titles,
                                  request.titleLayers, request.appPaints, folder, true};
        if (frameRequest.titles)
            frameRequest.titles = held(*frameRequest.titles, cover->time, folder);
        for (FFmpegExport::TitleLayer& layer : frameRequest.titleLayers)
            layer.list = held(layer.list, cover->time, folder);
        written = grabFrame(document, cover->time, frame, frameRequest, stop) &&
                  writeJPEG(frame.string(), width, height, poster, *program, stop);
    }
    if (written) {
        if (const auto text = writeJSON(JSONCoding<ProjectCover>::encode(*cover)))
            (void)writeFileAtomically(CoverRenderer::posterStampFile(projectDir), *text);
    }
    return written;
}

} // namespace rediv::FFmpegCover

namespace rediv::FFmpegExport {

PlanRequest preparedRequest(const Prepared& prepared) {
    PlanRequest request;
    request.durations = prepared.durations;
    request.transfers = prepared.transfers;
    request.untagged = prepared.untagged;
    request.mattes = prepared.mattes;
    request.stabilized = prepared.stabilized;
    request.silent = prepared.silent;
    request.missing = prepared.missing;
    return request;
}

} // namespace rediv::FFmpegExport
