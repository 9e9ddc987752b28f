// The song fitting job: decode, analyse and plan, render, and the origin
// record beside every fitted song.
#include "sound/song_fit.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fmt/format.h>

#include "base/content_hash.h"
#include "base/decimal_text.h"
#include "base/json_value.h"
#include "base/saturating.h"
#include "base/uuid.h"
#include "media/pcm_file.h"
#include "picture/cut_grammar_sound.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "runtime/runtime_path.h"

namespace rediv::MusicLoop {

namespace fs = std::filesystem;

namespace {

constexpr long long kDecodeTimeout = 900;
constexpr std::int64_t kShortestDecode = 11026; // 0.25 s at 44100 Hz
constexpr double kMinPiece = 0.05;
constexpr std::size_t kRecordLimit = 1 << 20;
constexpr std::uint64_t kLargestData = 0xFFFFFFFFull - 36; // a 16-bit WAV's data, within its 32-bit sizes

// Removes its file when it goes, whatever path the job took.
class WorkFile {
public:
    explicit WorkFile(fs::path path) : m_path(std::move(path)) {}
    ~WorkFile() { remove(); }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    const fs::path& path() const { return m_path; }
    void remove() {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }

private:
    fs::path m_path;
};

std::string shortID(std::size_t length) { return UUID::random().uuidString().substr(0, length); }

fs::path absolutePath(const fs::path& path) {
    std::error_code error;
    fs::path full = fs::absolute(path, error);
    return error ? path : full.lexically_normal();
}

fs::path recordOf(const fs::path& file) {
    fs::path record = file;
    record += ".json";
    return record;
}

// The record beside a fitted song, when it holds an object.
std::optional<JSONValue> originRecord(const fs::path& file) {
    const rediv::Result<std::string> bytes = readFileBytes(recordOf(file), kRecordLimit);
    if (!bytes)
        return std::nullopt;
    rediv::Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    return std::move(*json);
}

// Shortest round-trip text, always with a fraction or exponent ("0.0", "12.5").
std::string decimalText(double value) {
    std::string text = std::isfinite(value) ? formatJSONNumber(value) : "0.0";
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    return text;
}

// Runs one ffmpeg decode into `into`; the tool's error when it fails.
rediv::Result<void> decode(ToolRunner& runner, std::vector<std::string> args, const fs::path& into,
                           std::stop_token stop) {
    const std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return ToolError::failed("ffmpeg", 127, "ไม่พบ ffmpeg");
    args.push_back(into.string());
    ToolRunner::Options options;
    options.timeoutSeconds = kDecodeTimeout;
    rediv::Result<ToolOutput> run = runner.run(*ffmpeg, args, std::move(options), std::move(stop));
    if (!run)
        return run.error();
    return {};
}

std::vector<std::string> decodeHead(const char* limit, const fs::path& song) {
    return {"-hide_banner", "-nostdin", "-y", "-v", "error", "-t", limit, "-i", song.string(), "-vn", "-map", "0:a:0"};
}

// The analysis, plan and seam alignment of a song's mono 44.1 kHz samples.
std::optional<Plan> fittedPlan(std::vector<float> mono44, double target, double from, std::stop_token stop) {
    std::vector<float> mono = CutGrammar::halve(mono44);
    mono44 = {};
    const std::optional<Analysis> analysis = analyse(mono);
    if (!analysis || stop.stop_requested())
        return std::nullopt;
    std::optional<Plan> loop = plan(*analysis, target, from);
    if (!loop)
        return std::nullopt;
    Plan aligned = align(std::move(*loop), mono, analysis->flux);
    trimStart(aligned, target);
    for (const Piece& piece : aligned.pieces)
        if (piece.end - piece.start <= kMinPiece)
            return std::nullopt;
    return aligned;
}

} // namespace

fs::path folder(const fs::path& project) { return project / "assets" / "music-fit"; }

std::string identity(const fs::path& song) {
    const fs::path path = absolutePath(song);
    std::int64_t size = 0;
    std::int64_t modified = 0;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        size = std::int64_t(info.st_size);
        modified = saturatingRound<std::int64_t>(double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9);
    }
    return fmt::format("{:x}", fnv1a64(path.string() + "|" + std::to_string(size) + "|" + std::to_string(modified)));
}

fs::path outputFile(const fs::path& song, double target, double from, const fs::path& project) {
    std::string name = song.stem().string() + "-" + identity(song) + "-" +
                       std::to_string(saturatingRound<std::int64_t>(target * 100));
    if (from > 0.005)
        name += "-" + std::to_string(saturatingRound<std::int64_t>(from * 100));
    return folder(project) / (name + ".wav");
}

fs::path original(const fs::path& file) {
    if (const std::optional<JSONValue> record = originRecord(file))
        if (const JSONValue* song = record->find("song"); song && song->isString()) {
            const fs::path source(song->asString());
            if (source.is_absolute() && isRegularFile(source))
                return source;
        }
    return file;
}

double originalStart(const fs::path& file) {
    const std::optional<JSONValue> record = originRecord(file);
    const JSONValue* from = record ? record->find("from") : nullptr;
    std::optional<double> start;
    if (from && from->isNumber())
        start = from->asNumber();
    else if (from && from->isString())
        start = plainDecimal(from->asString());
    return start && std::isfinite(*start) && *start >= 0 ? *start : 0;
}

rediv::Result<double> renderPCM(const Plan& plan, const fs::path& song, const fs::path& out, const fs::path& work,
                                ToolRunner& runner, std::stop_token stop) {
    std::error_code ignored;
    fs::create_directories(work, ignored);
    const WorkFile decoded(work / ("music-song-" + shortID(8) + ".wav"));
    // The plan never reads past the 900 s analysed; a second more bounds the decode.
    std::vector<std::string> args = decodeHead("901.000", absolutePath(song));
    args.insert(args.end(), {"-c:a", "pcm_f32le"});
    if (rediv::Result<void> ran = decode(runner, std::move(args), decoded.path(), stop); !ran)
        return ran.error();
    rediv::Result<PCMReader> reader = PCMReader::open(decoded.path());
    if (!reader)
        return reader.error();
    const double rate = reader->sampleRate();
    const int channels = std::max(1, reader->channels());
    const std::int64_t frames = mixFrames(plan, rate);
    if (double(frames) * channels * 2 > double(kLargestData))
        return PCMFileError::unsupported("เพลงที่ต่อแล้วยาวเกินไฟล์ WAV");
    std::vector<std::vector<float>> rendered = mix(plan, reader->readAll(), rate);
    if (stop.stop_requested())
        return ToolError::cancelled();

    const WorkFile partial(out.parent_path() / ("." + out.stem().string() + "-" + shortID(6) + ".part.wav"));
    rediv::Result<PCMWriter> writer = PCMWriter::open(partial.path(), rate, channels, PCMWriter::Format::int16);
    if (!writer)
        return writer.error();
    writer->write(rendered);
    if (rediv::Result<void> closed = writer->close(); !closed)
        return closed.error();
    if (stop.stop_requested())
        return ToolError::cancelled();
    fs::remove(out, ignored);
    std::error_code moved;
    fs::rename(partial.path(), out, moved);
    if (moved)
        return Error::io("ย้าย " + partial.path().filename().string() + " ไม่ได้: " + moved.message());
    return rendered.empty() || rate <= 0 ? 0.0 : double(frames) / rate;
}

std::optional<Result> makePCM(const fs::path& song, double target, double from, const fs::path& out,
                              const fs::path& work, ToolRunner& runner, std::stop_token stop) {
    if (!std::isfinite(target) || !std::isfinite(from))
        return std::nullopt;
    std::error_code ignored;
    fs::create_directories(work, ignored);
    fs::create_directories(out.parent_path(), ignored);
    const fs::path source = absolutePath(song);

    const WorkFile decoded(work / ("music-loop-" + shortID(8) + ".wav"));
    std::vector<std::string> args = decodeHead("900.000", source);
    args.insert(args.end(), {"-ac", "1", "-ar", "44100", "-c:a", "pcm_f32le"});
    if (!decode(runner, std::move(args), decoded.path(), stop))
        return std::nullopt;
    std::vector<float> mono44;
    {
        rediv::Result<PCMReader> reader = PCMReader::open(decoded.path());
        if (!reader || reader->length() < kShortestDecode)
            return std::nullopt;
        PCMChannels channels = reader->readAll();
        if (channels.empty())
            return std::nullopt;
        mono44 = std::move(channels.front());
    }
    const std::optional<Plan> loop = fittedPlan(std::move(mono44), target, from, stop);
    if (!loop || stop.stop_requested())
        return std::nullopt;

    if (!pathExists(out))
        if (!renderPCM(*loop, source, out, work, runner, stop))
            return std::nullopt;
    JSONObject record;
    record.insert_or_assign("song", JSONValue(original(source).string()));
    record.insert_or_assign("from", JSONValue(decimalText(from)));
    if (rediv::Result<std::string> text = writeJSON(JSONValue(std::move(record))))
        (void)writeFileAtomically(recordOf(out), *text);
    return Result{out, loop->seconds(), *loop};
}

std::optional<Result> make(const fs::path& song, double target, double from, const fs::path& out,
                           const fs::path& work, std::stop_token stop) {
    ToolRunner runner;
    return makePCM(song, target, from, out, work, runner, std::move(stop));
}

} // namespace rediv::MusicLoop
