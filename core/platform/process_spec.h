#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/provider_key_scope.h"
#include "base/result.h"

namespace rediv {

using EnvironmentMap = std::map<std::string, std::string>;

// The write end of a child's standard input, handed to a `Stdin::Writer`.
class StdinWriter {
public:
    explicit StdinWriter(int fd) : m_fd(fd) {}
    // Writes all of `bytes`; false once the child stopped reading.
    bool write(std::string_view bytes);

private:
    int m_fd;
};

// One outside program to run through `ProcessRunner`. Built with the program,
// its arguments and working folder; every other field keeps its default
// until the caller sets it.
struct ProcessSpec {
    enum class Priority {
        automatic, // lowered for the known heavy tools unless the performance mode is turbo
        normal,    // never lowered
        utility,   // always lowered
    };
    enum class LineBreaks { lf, lfOrCR };

    struct Stdin {
        struct Null {};
        struct Data {
            std::string bytes;
        };
        // Called on a worker of its own with the write end; the end is closed
        // when the callback returns.
        struct Writer {
            std::function<void(StdinWriter&)> callback;
        };
        std::variant<Null, Data, Writer> source;

        static Stdin null() { return {}; }
        static Stdin data(std::string bytes) { return {Data{std::move(bytes)}}; }
        static Stdin writer(std::function<void(StdinWriter&)> callback) { return {Writer{std::move(callback)}}; }
    };

    ProcessSpec(std::string executable, std::vector<std::string> arguments,
                std::optional<std::filesystem::path> cwd = std::nullopt)
        : executable(std::move(executable)), arguments(std::move(arguments)), cwd(std::move(cwd)) {}

    std::string executable;                   // absolute path, or a bare name looked up on `path`
    std::vector<std::string> arguments;
    std::optional<std::filesystem::path> cwd; // none: the core's own
    std::optional<EnvironmentMap> environment; // base environment; none: the core's at launch
    EnvironmentMap extraEnvironment;          // set last, over everything else
    bool paidGrant = false;                   // may spend on paid providers: token and every key
    ProviderKeyScope providerKeys = ProviderKeyScope::none;
    std::optional<std::string> path;          // search path and the child's PATH; none: RuntimePath::childPATH()
    Stdin stdin;
    std::optional<double> timeout;            // seconds
    double killGrace = 3;                     // seconds between the polite and the forced kill
    std::int64_t stdoutCap = 8000000;         // bytes kept, the last ones
    std::int64_t stderrCap = 1000000;
    double stdoutEOFGrace = 5;                // seconds to wait for the end of output after the exit
    double stderrEOFGrace = 1;
    bool stopLeftovers = true;                // sweep the child's process group when a pipe stays open
    LineBreaks lineBreaks = LineBreaks::lf;
    Priority priority = Priority::automatic;
};

// The spec with NaN times put back to their defaults (no time-out, the
// graces above). Infinite and huge times stay: they mean "no limit", which
// the timers saturate to.
ProcessSpec withUsableTimes(ProcessSpec spec);

// What one run of an outside program gave.
struct ProcessResult {
    bool launched = false;
    std::int32_t exitCode = -1;     // for a child ended by a signal: 128 + the signal number
    bool killedBySignal = false;
    std::string stdout;             // the last `stdoutCap` bytes, UTF-8 with invalid bytes replaced
    std::string stderr;
    bool stdoutTruncated = false;
    bool wasCancelled = false;
    bool timedOut = false;
    bool pipeHeldOpen = false;      // an output stream stayed open past its grace after the exit
    bool stoppedAfterFinish = false;
    double seconds = 0;
    std::string executable;         // the program actually started

    // A clean finish: launched, exited by itself with status 0.
    bool succeeded() const { return launched && !killedBySignal && exitCode == 0; }

    // The last `lines` lines of the stream; see `tail`.
    std::string stdoutTail(std::size_t lines) const;
    std::string stderrTail(std::size_t lines, bool skipEmpty) const;

    // Splits at LF. With `skipEmpty` empty pieces are dropped; without it only
    // one empty last piece (from a final LF) is. The last `lines` pieces,
    // joined with LF.
    static std::string tail(std::string_view text, std::size_t lines, bool skipEmpty);

    // The result of a run whose handle was cancelled before anything started.
    static ProcessResult notLaunched(std::string executable);
};

// The two ways a launch fails before the program runs.
namespace ProcessRunnerError {

// "ไม่พบคำสั่ง ffmpeg"; code NotFound.
Error notFound(std::string_view name);
// "เรียก <executable> ไม่ได้: <reason>"; code ToolFailed.
Error launchFailed(std::string_view executable, std::string_view reason);

} // namespace ProcessRunnerError
} // namespace rediv
