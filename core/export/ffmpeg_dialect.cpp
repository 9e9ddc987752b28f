#include "export/ffmpeg_dialect.h"

#include <cctype>
#include <map>
#include <mutex>

#include "runtime/process_runner.h"

namespace rediv {

FFmpegDialect FFmpegDialect::fromVersionText(std::string_view text) {
    constexpr std::string_view marker = "version ";
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos)
        return debian51();
    std::string_view rest = text.substr(at + marker.size());
    if (!rest.empty() && rest.front() == 'n')
        rest.remove_prefix(1);
    int major = 0;
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
        major = major * 10 + (rest[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits >= rest.size() || rest[digits] != '.')
        return debian51();
    return major >= 7 ? modern() : debian51();
}

FFmpegDialect FFmpegDialect::detect(const std::string& ffmpeg) {
    static std::mutex lock;
    static std::map<std::string, FFmpegDialect> known;
    {
        std::lock_guard guard(lock);
        if (const auto found = known.find(ffmpeg); found != known.end())
            return found->second;
    }
    FFmpegDialect dialect = debian51();
    const auto outcome = ProcessRunner::runSync(ProcessSpec(ffmpeg, {"-hide_banner", "-version"}));
    if (outcome && outcome->succeeded())
        dialect = fromVersionText(outcome->stdout);
    std::lock_guard guard(lock);
    known.emplace(ffmpeg, dialect);
    return dialect;
}

std::string_view FFmpegDialect::filterScriptOption() const {
    return family == Family::modern ? "-/filter_complex" : "-filter_complex_script";
}

} // namespace rediv
