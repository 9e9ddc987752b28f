#pragma once

#include <mutex>
#include <string>
#include <vector>

// The two one-shot media modes the shell starts as children. Each writes
// its own JSON lines on standard output (through PreviewProxy::write) and
// answers the process's exit status.
namespace rediv::PreviewProxy {

// `--proxy FILE`: progress lines, then one "done" line; 0, 1 or 2 (no file).
int run(const std::vector<std::string>& args);

} // namespace rediv::PreviewProxy

namespace rediv::StabilizeFFmpeg {

// `--stabilize PROJECT [JOBS]`: the missing stabilised renders of a project,
// one after another; 0, or 2 without a project folder.
int run(const std::vector<std::string>& args);

// Thins progress lines to rises of at least 0.01 (every 1 passes).
class Throttle {
public:
    bool pass(double fraction);

private:
    std::mutex m_lock;
    double m_last = -1;
};

} // namespace rediv::StabilizeFFmpeg
