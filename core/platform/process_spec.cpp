#include "platform/process_spec.h"

#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace rediv {

bool StdinWriter::write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ProcessResult::tail(std::string_view text, std::size_t lines, bool skipEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (skipEmpty)
        std::erase_if(pieces, [](std::string_view piece) { return piece.empty(); });
    else if (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    const std::size_t from = pieces.size() > lines ? pieces.size() - lines : 0;
    std::string joined;
    for (std::size_t i = from; i < pieces.size(); ++i) {
        if (i > from)
            joined += '\n';
        joined += pieces[i];
    }
    return joined;
}

std::string ProcessResult::stdoutTail(std::size_t lines) const { return tail(stdout, lines, false); }

std::string ProcessResult::stderrTail(std::size_t lines, bool skipEmpty) const {
    return tail(stderr, lines, skipEmpty);
}

ProcessResult ProcessResult::notLaunched(std::string executable) {
    ProcessResult result;
    result.launched = false;
    result.exitCode = -1;
    result.wasCancelled = true;
    result.executable = std::move(executable);
    return result;
}

namespace ProcessRunnerError {

Error notFound(std::string_view name) { return Error::notFound("ไม่พบคำสั่ง " + std::string(name)); }

Error launchFailed(std::string_view executable, std::string_view reason) {
    return Error::toolFailed("เรียก " + std::string(executable) + " ไม่ได้: " + std::string(reason));
}

} // namespace ProcessRunnerError
ProcessSpec withUsableTimes(ProcessSpec spec) {
    const ProcessSpec defaults("", {});
    if (spec.timeout && std::isnan(*spec.timeout))
        spec.timeout.reset();
    for (auto [field, fallback] : {std::pair{&spec.killGrace, defaults.killGrace},
                                   std::pair{&spec.stdoutEOFGrace, defaults.stdoutEOFGrace},
                                   std::pair{&spec.stderrEOFGrace, defaults.stderrEOFGrace}}) {
        if (std::isnan(*field))
            *field = fallback;
    }
    return spec;
}

} // namespace rediv
