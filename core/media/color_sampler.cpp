#include "media/color_sampler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "base/uuid.h"
#include "media/probe_file.h"
#include "media/media_source.h"
#include "platform/file_util.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"
#include "timeline/overlay_item.h"

namespace rediv::ColorSampler {

namespace fs = std::filesystem;

namespace {

// Line breaks of every kind, as UTF-8 sequences, and the comma.
constexpr std::string_view kSeparators[] = {",", "\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029"};

std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 0;
        for (std::string_view separator : kSeparators) {
            if (text.substr(at).starts_with(separator)) {
                length = separator.size();
                break;
            }
        }
        if (length == 0) {
            ++at;
            continue;
        }
        if (at > start)
            out.push_back(text.substr(start, at - start));
        at += length;
        start = at;
    }
    if (start < text.size())
        out.push_back(text.substr(start));
    return out;
}

std::optional<std::int64_t> integer(std::string_view piece) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!piece.empty() && blank(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && blank(piece.back()))
        piece.remove_suffix(1);
    if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-')
        piece.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty())
        return std::nullopt;
    return value;
}

std::int64_t scaledSide(std::int64_t side, double factor) {
    return std::max<std::int64_t>(2, static_cast<std::int64_t>(std::round(static_cast<double>(side) * factor)));
}

std::optional<ColorFrame> decode(const Tools& tools, const fs::path& file, bool still, double at,
                                 std::int64_t width, std::int64_t height, std::stop_token stop) {
    const ProbeFile raw("frame", ".rgba");
    std::vector<std::string> args{"-v", "error", "-y"};
    // ffmpeg 5.1 gives no frame of a still picture asked to seek at all.
    if (!still)
        args.insert(args.end(), {"-ss", fmt::format("{:.3f}", at)});
    args.insert(args.end(), {"-i", file.string(), "-frames:v", "1", "-vf",
                             fmt::format("scale={}:{}:out_color_matrix=bt709:out_range=tv,format=rgba", width, height),
                             "-f", "rawvideo", raw.path().string()});
    ProcessSpec spec(tools.ffmpeg, std::move(args));
    spec.timeout = tools.decodeTimeout;
    const ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
    if (!outcome || !outcome->succeeded())
        return std::nullopt;
    const auto expected = static_cast<std::size_t>(width * height * 4);
    Result<std::string> bytes = readFileBytes(raw.path(), expected);
    if (!bytes || bytes->size() != expected)
        return std::nullopt;
    return ColorFrame{width, height, std::vector<std::uint8_t>(bytes->begin(), bytes->end())};
}

} // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> probedSize(std::string_view printed) {
    std::vector<std::int64_t> numbers;
    for (std::string_view piece : pieces(printed)) {
        if (std::optional<std::int64_t> n = integer(piece))
            numbers.push_back(*n);
    }
    if (numbers.size() < 2 || numbers[0] < 1 || numbers[1] < 1)
        return std::nullopt;
    std::pair<std::int64_t, std::int64_t> size{numbers[0], numbers[1]};
    // The magnitude is taken modulo 180 first, so the lowest integer cannot overflow.
    if (numbers.size() > 2 && std::abs(numbers[2] % 180) == 90)
        std::swap(size.first, size.second);
    return size;
}

std::pair<std::int64_t, std::int64_t> outputSize(std::int64_t width, std::int64_t height, std::int64_t maxSide) {
    const double factor =
        std::min(static_cast<double>(maxSide) / static_cast<double>(std::max(width, height)), 1.0);
    return {scaledSide(width, factor), scaledSide(height, factor)};
}

std::vector<double> frameTimes(TimeRange range, std::int64_t count) {
    const std::int64_t n = count < 2 ? 1 : count;
    const double length = std::max(range.upper - range.lower, 0.0);
    std::vector<double> out;
    for (std::int64_t k = 0; k < n; ++k) {
        const double fraction =
            count >= 2 ? 0.1 + 0.8 * static_cast<double>(k) / static_cast<double>(n - 1) : 0.5;
        out.push_back(range.lower + fraction * length);
    }
    return out;
}

std::vector<ColorFrame> frames(std::string_view source, TimeRange range, std::int64_t count, std::int64_t maxSide,
                               std::stop_token stop) {
    return framesWithFFmpeg(source, range, count, maxSide, stop);
}

std::vector<ColorFrame> framesWithFFmpeg(std::string_view source, TimeRange range, std::int64_t count,
                                         std::int64_t maxSide, std::stop_token stop) {
    const std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    const std::optional<std::string> ffprobe = RuntimePath::which("ffprobe");
    if (!ffmpeg || !ffprobe)
        return {};
    return framesWithFFmpeg(Tools{*ffmpeg, *ffprobe}, source, range, count, maxSide, stop);
}

std::vector<ColorFrame> framesWithFFmpeg(const Tools& tools, std::string_view source, TimeRange range,
                                         std::int64_t count, std::int64_t maxSide, std::stop_token stop) {
    // Only an absolute local file reaches the tools, so no source reads as an
    // option or a protocol.
    const std::optional<fs::path> file = MediaSource::filePath(source);
    if (!file || !file->is_absolute() || maxSide < 1 || stop.stop_requested())
        return {};
    ProcessSpec probe(tools.ffprobe, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=width,height:stream_side_data=rotation", "-of", "csv=p=0:nk=1",
                                file->string()});
    probe.timeout = tools.probeTimeout;
    const ProcessRunner::Outcome probed = ProcessRunner::run(probe, std::make_shared<ProcessHandle>(), {}, stop);
    if (!probed || !probed->succeeded())
        return {};
    const std::optional<std::pair<std::int64_t, std::int64_t>> size = probedSize(probed->stdout);
    if (!size)
        return {};
    const auto [width, height] = outputSize(size->first, size->second, maxSide);
    // A size whose bytes could not be held is never asked for.
    if (static_cast<double>(width) * static_cast<double>(height) * 4 > static_cast<double>(kReadFileLimit))
        return {};
    const bool still = OverlayItem::isImage(source);
    std::vector<ColorFrame> out;
    for (double at : frameTimes(range, count)) {
        if (stop.stop_requested())
            break;
        if (std::optional<ColorFrame> frame = decode(tools, *file, still, at, width, height, stop))
            out.push_back(std::move(*frame));
    }
    return out;
}

} // namespace rediv::ColorSampler
