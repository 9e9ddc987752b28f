// Stand-in for a core process in a long mode: installs the console-control
// handler with a release hook that writes "<folder>/released", starts the
// tree of fakes/spawn_tree.sh through the process runner, says "ready" once
// the tree is up ("ready PID"), and waits to be signalled.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/console_control.h"
#include "runtime/process_runner.h"

int main(int argc, char** argv) {
    if (argc != 3)
        return 64;
    const std::string folder = argv[1];
    const std::string tree = argv[2];
    rediv::ConsoleControl::install([folder] { std::ofstream(folder + "/released") << "yes\n"; });
    rediv::ProcessRunner::start(rediv::ProcessSpec(tree, {folder + "/pids"}),
                                std::make_shared<rediv::ProcessHandle>(), {}, [](rediv::ProcessRunner::Outcome) {});
    for (int i = 0; i < 500; ++i) {
        std::ifstream pids(folder + "/pids");
        std::string all((std::istreambuf_iterator<char>(pids)), std::istreambuf_iterator<char>());
        if (std::count(all.begin(), all.end(), '\n') >= 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("ready %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
