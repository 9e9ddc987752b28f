#include "export/runner_lines.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <mutex>
#include <poll.h>
#include <unistd.h>

#include "base/json_value.h"
#include "platform/file_util.h"

namespace rediv::FFmpegExport {

namespace {

std::mutex& outLock() {
    static std::mutex lock;
    return lock;
}

// 0 for negative and non-numeric values, at most 1.
double clampedFraction(double x) {
    if (!(x > 0))
        return 0;
    return x > 1 ? 1 : x;
}

bool isStop(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line == "stop";
}

} // namespace

std::string jsonLine(const JSONValue& object) {
    const auto text = writeJSON(object);
    return text ? *text : "{}";
}

void write(const JSONValue& object, int fd) {
    const std::string line = jsonLine(object) + "\n";
    std::lock_guard guard(outLock());
    (void)writeAllBytes(fd, line);
}

JSONValue progressLine(double fraction) {
    JSONValue line = JSONValue::object();
    line["type"] = "progress";
    line["fraction"] = std::isfinite(fraction) ? std::round(fraction * 1000) / 1000 : 0.0;
    return line;
}

LineHandler progressReader(LineHandler lines, std::function<void(double)> time, double planDuration, double share,
                           FractionHandler report) {
    return [lines = std::move(lines), time = std::move(time), planDuration, share,
            report = std::move(report)](const std::string& line) {
        if (lines)
            lines(line);
        constexpr std::string_view key = "out_time_us=";
        if (line.compare(0, key.size(), key) != 0)
            return;
        double value = 0;
        const char* end = line.data() + line.size();
        const auto [stop, ec] = std::from_chars(line.data() + key.size(), end, value);
        if (ec != std::errc() || stop != end)
            return;
        const double t = value / 1000000;
        if (time) {
            time(t);
            return;
        }
        const double fraction = clampedFraction(t / (planDuration <= 0.001 ? 0.001 : planDuration));
        if (report)
            report(fraction * share);
    };
}

LineHandler pieceProgressReader(FrameCount& frames, double pieceStart, double wholeDuration, double share,
                                FractionHandler report) {
    return progressReader([&frames](const std::string& line) { frames.read(line); },
                          [=](double t) {
                              if (report)
                                  report(clampedFraction((pieceStart + t) / wholeDuration) * share * 0.97);
                          },
                          0, share, nullptr);
}

StopReason listenForStop(int fd, const std::function<void()>& cancel) {
    std::string pending;
    char buffer[4096];
    bool stopped = false;
    while (!stopped) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitForDescriptor(fd, POLLIN))
                continue;
            break;
        }
        if (n <= 0)
            break; // the end of input (or a broken one) cancels too
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            if (isStop(std::string_view(pending).substr(start, end - start))) {
                stopped = true;
                break;
            }
            start = end + 1;
        }
        pending.erase(0, start);
    }
    if (cancel)
        cancel();
    return stopped ? StopReason::stopLine : StopReason::endOfInput;
}

} // namespace rediv::FFmpegExport
