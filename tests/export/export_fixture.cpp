#include "export_fixture.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "base/url.h"
#include "export/ffmpeg_dialect.h"
#include "export/runner_ops.h"
#include "support/test_support.h"

namespace rediv::test {

std::string exportURL(const std::filesystem::path& path) { return URL::fileURL(path.string()).absoluteString; }

TimelineSegment clipAt(const std::string& url, double sourceStart, double duration, double at) {
    TimelineSegment s;
    s.sourceURL = url;
    s.sourceStart = sourceStart;
    s.duration = duration;
    s.timelineStart = at;
    return s;
}

TimelineDocument mainRowDocument(std::vector<TimelineSegment> segments, double width, double height, double fps) {
    TimelineDocument doc;
    doc.renderSize = {width, height};
    doc.frameRate = fps;
    TimelineTrack track;
    track.kind = TrackKind::primaryVideo;
    track.includesSourceAudio = true;
    track.segments = std::move(segments);
    doc.tracks.push_back(track);
    return doc;
}

MachineFacts testMachine() { return {"/tmp/lut", 16ULL << 30, 8}; }

bool ffmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProgram(argv).status == 0;
}

std::string runPlan(const FFmpegExport::Plan& plan, const std::filesystem::path& dir) {
    const std::filesystem::path script = dir / "graph.txt";
    writeFile(script, plan.filter);
    for (const auto& [path, cube] : plan.luts)
        writeFile(path, cube);
    std::vector<std::string> argv{"ffmpeg"};
    const auto args = FFmpegExport::withFilterScript(plan.arguments, script.string(), FFmpegDialect::detect("ffmpeg"));
    argv.insert(argv.end(), args.begin(), args.end());
    const RunOutput out = runProgram(argv);
    if (out.status == 0)
        return "";
    return "exit " + std::to_string(out.status) + ": " + FFmpegExport::errorLines(out.err);
}

std::vector<double> frameLumas(const std::filesystem::path& video, int width, int height) {
    const RunOutput out = runProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i",
                                      video.string(), "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
    // Limited-range luma as stored: the Y plane of each 4:2:0 frame.
    std::vector<double> lumas;
    const std::size_t frame = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t whole = frame + 2 * (static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2));
    for (std::size_t at = 0; at + whole <= out.out.size(); at += whole) {
        double sum = 0;
        for (std::size_t i = 0; i < frame; ++i)
            sum += static_cast<unsigned char>(out.out[at + i]);
        lumas.push_back(sum / static_cast<double>(frame));
    }
    return lumas;
}

std::vector<PlaneMeans> framePlanes(const std::filesystem::path& video, int width, int height) {
    const RunOutput out = runProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i",
                                      video.string(), "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * static_cast<std::size_t>((height + 1) / 2);
    auto mean = [&](std::size_t at, std::size_t count) {
        double sum = 0;
        for (std::size_t i = 0; i < count; ++i)
            sum += static_cast<unsigned char>(out.out[at + i]);
        return sum / static_cast<double>(count);
    };
    std::vector<PlaneMeans> frames;
    for (std::size_t at = 0; at + luma + 2 * chroma <= out.out.size(); at += luma + 2 * chroma)
        frames.push_back({mean(at, luma), mean(at + luma, chroma), mean(at + luma + chroma, chroma)});
    return frames;
}

int frameCount(const std::filesystem::path& video) {
    const RunOutput out = runProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                      "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", video.string()});
    try {
        return std::stoi(out.out);
    } catch (...) {
        return -1;
    }
}

int expressionDepth(const std::string& expression) {
    int depth = 0;
    int deepest = 0;
    for (char c : expression) {
        if (c == '(')
            deepest = std::max(deepest, ++depth);
        else if (c == ')')
            --depth;
    }
    return deepest;
}

std::vector<std::string> structuralProblems(const FFmpegExport::Plan& plan, std::size_t titleStreams) {
    std::vector<std::string> problems;
    std::map<std::string, int> made;
    std::map<std::string, int> used;
    const std::string& graph = plan.filter;
    std::size_t start = 0;
    const std::size_t inputs = plan.inputs.size() + titleStreams;
    while (start < graph.size()) {
        std::size_t end = graph.find(";\n", start);
        if (end == std::string::npos)
            end = graph.size();
        const std::string chain = graph.substr(start, end - start);
        start = end + 2;
        // Leading pads are inputs, trailing pads outputs.
        std::size_t at = 0;
        while (at < chain.size() && chain[at] == '[') {
            const std::size_t close = chain.find(']', at);
            const std::string label = chain.substr(at + 1, close - at - 1);
            const std::size_t colon = label.find(':');
            if (colon != std::string::npos && std::all_of(label.begin(), label.begin() + static_cast<long>(colon),
                                                          [](char c) { return c >= '0' && c <= '9'; })) {
                if (std::stoul(label.substr(0, colon)) >= inputs)
                    problems.push_back("input out of range: " + label);
            } else {
                ++used[label];
            }
            at = close + 1;
        }
        std::size_t tail = chain.size();
        while (tail > 0 && chain[tail - 1] == ']') {
            const std::size_t open = chain.rfind('[', tail - 1);
            ++made[chain.substr(open + 1, tail - open - 2)];
            tail = open;
        }
        if (const std::size_t xfade = chain.find("xfade="); xfade != std::string::npos &&
                                                            chain.find("st(", xfade) != std::string::npos)
            problems.push_back("st( in an xfade expression");
        for (std::size_t q = chain.find('\''); q != std::string::npos;) {
            const std::size_t e = chain.find('\'', q + 1);
            if (e == std::string::npos)
                break;
            if (expressionDepth(chain.substr(q + 1, e - q - 1)) >= 90)
                problems.push_back("expression deeper than 90");
            q = chain.find('\'', e + 1);
        }
    }
    for (const auto& [label, count] : made) {
        if (count != 1)
            problems.push_back("label made twice: " + label);
        if (label == "vout" || label == "aout")
            continue;
        if (used[label] != 1)
            problems.push_back("label used " + std::to_string(used[label]) + " times: " + label);
    }
    for (const auto& [label, count] : used)
        if (!made.contains(label))
            problems.push_back("label never made: " + label);
    return problems;
}

} // namespace rediv::test
