#include "export/export_records.h"

#include <charconv>

#include "export/export_text.h"

namespace rediv::FFmpegExport {

namespace {

bool isHEVC(ExportContainer container) {
    return container == ExportContainer::mp4HEVC || container == ExportContainer::movHEVC;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::vector<std::string> Options::audioArguments() const {
    if (container == ExportContainer::movProRes422)
        return {"-c:a", "pcm_s24le"};
    return {"-c:a", "aac", "-b:a", audioBitrate};
}

std::vector<std::string> Options::encodeArguments() const {
    std::vector<std::string> args;
    if (container == ExportContainer::movProRes422) {
        args = {"-c:v", "prores_ks", "-profile:v", "2", "-vendor", "apl0", "-pix_fmt", "yuv422p10le"};
    } else if (isHEVC(container)) {
        args = {"-c:v",     "libx265", "-preset", preset, "-crf",        ExportText::integer(crf + 3LL),
                "-pix_fmt", "yuv420p", "-tag:v",  "hvc1", "-x265-params", "log-level=error"};
    } else {
        args = {"-c:v", "libx264", "-preset", preset, "-crf", ExportText::integer(crf), "-pix_fmt", "yuv420p"};
    }
    for (std::string& a : audioArguments())
        args.push_back(std::move(a));
    args.push_back("-movflags");
    args.push_back("+faststart");
    for (std::string_view tag : rec709Tags)
        args.emplace_back(tag);
    return args;
}

std::string Options::muxer() const { return ExportContainers::fileExtension(container) == "mov" ? "mov" : "mp4"; }

std::string PlanError::description() const { return "ไทม์ไลน์ว่าง (ไม่มีคลิปที่แสดงอยู่) — ไม่มีอะไรให้ส่งออก"; }

void FrameCount::read(std::string_view line) {
    constexpr std::string_view key = "frame=";
    if (line.substr(0, key.size()) != key)
        return;
    const std::string_view rest = trimmed(line.substr(key.size()));
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty())
        return;
    std::lock_guard lock(m_lock);
    m_n = value;
}

std::int64_t FrameCount::n() const {
    std::lock_guard lock(m_lock);
    return m_n;
}

std::vector<std::string> pieceEncoder(const Options& options, int width, int height, std::uint64_t memory,
                                      int cores) {
    if (static_cast<long long>(width) * height < 2592001LL)
        return {};
    if (isHEVC(options.container))
        return {"-x265-params", "log-level=error:frame-threads=2:rc-lookahead=15"};
    if (options.container == ExportContainer::movProRes422)
        return {"-threads", "4"};
    const int cap = memory >= 12884901888ULL ? 16 : 8;
    return {"-threads", ExportText::integer(std::min(cores, cap)), "-rc-lookahead", "20"};
}

} // namespace rediv::FFmpegExport
