#include "app/entry.h"

#include <csignal>
#include <cstdlib>

#include "runtime/process_runner.h"
#include "support/test_support.h"

namespace rediv {
namespace {

// 0 when a child that exits 3 reads as 3 and one killed by TERM reads as killed.
int childResultsReadRight() {
    ProcessSpec exits("/bin/sh", {"-c", "exit 3"});
    ProcessSpec killed("/bin/sh", {"-c", "kill -TERM $$"});
    ProcessRunner::Outcome three = ProcessRunner::run(exits);
    ProcessRunner::Outcome term = ProcessRunner::run(killed);
    if (!three || three->exitCode != 3)
        return 1;
    if (!term || !term->killedBySignal || term->exitCode != 128 + SIGTERM)
        return 2;
    return 0;
}

// A parent that ignores SIGCHLD (or blocks it) hands that on through exec;
// the entry puts the defaults back before any mode starts a child.
TEST(Entry, InheritedSignalStatesDoNotHideChildResults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGCHLD, SIG_IGN);
            sigset_t child;
            sigemptyset(&child);
            sigaddset(&child, SIGCHLD);
            pthread_sigmask(SIG_BLOCK, &child, nullptr);
            resetInheritedSignals();
            std::_Exit(childResultsReadRight());
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace rediv
