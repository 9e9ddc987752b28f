// Round trips through the real MCP server: 10 000 requests (tools/list and the
// read tools over a small fixture of projects), sent one at a time to
// rediv-core over its standard input and output. Prints p50/p99 latency and
// requests per second. The program is the rediv-core beside this benchmark.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRequests = 10000;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void writeProjects(const fs::path& dir) {
    for (int i = 0; i < 20; ++i) {
        const std::string id = "p" + std::to_string(i);
        std::string overlays;
        for (int k = 0; k < 40; ++k)
            overlays += std::string(k ? "," : "") + R"({"id":"2B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A)" +
                        std::to_string(1000 + k) + R"(","kind":"caption","start":)" + std::to_string(k) +
                        R"(,"duration":1,"text":"คำที่ )" + std::to_string(k) + "\"}";
        writeFile(dir / id / "project.json",
                  R"({"version":1,"name":"โปรเจกต์ )" + std::to_string(i) +
                      R"(","lastPhase":"cut","updatedAt":"2026-01-01T10:00:00Z","clipPaths":["/x/a.mp4"],)"
                      R"("excludedPaths":[],"recipe":{},"timeline":{"tracks":[{"id":"0B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11",)"
                      R"("kind":"primaryVideo","isMagnetic":true,"segments":[{"id":"1B8E0C3E-5C9A-4C4B-9E0E-6B8F2D3A1C11",)"
                      R"("sourceURL":"file:///x/a.mp4","sourceStart":0,"duration":40,"timelineStart":0}]}],)"
                      R"("overlays":[)" + overlays + "]}}");
        writeFile(dir / id / "work/words/a.json", R"({"segments":[{"text":"สวัสดีครับ","start":1.2,"end":3.4}]})");
    }
}

std::string request(int i) {
    const std::string id = std::to_string(i);
    const std::string project = "p" + std::to_string(i % 20);
    switch (i % 4) {
    case 0:
        return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"tools/list"})";
    case 1:
        return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"tools/call","params":{"name":"list_projects"}})";
    case 2:
        return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"tools/call","params":{"name":"get_project",)"
               R"("arguments":{"project_id":")" + project + R"("}}})";
    default:
        return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"tools/call","params":{"name":"get_transcript",)"
               R"("arguments":{"project_id":")" + project + R"("}}})";
    }
}

} // namespace

int main() {
    const fs::path core = fs::read_symlink("/proc/self/exe").parent_path() / "rediv-core";
    const fs::path home = fs::temp_directory_path() / ("rediv-bench-mcp-" + std::to_string(::getpid()));
    writeProjects(home / "projects");

    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    const std::string projects = (home / "projects").string();
    const std::string homeVar = "HOME=" + home.string();
    std::vector<std::string> env = {homeVar, "REDIV_MCP_QUIET=1", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = core.string(), flag = "--projects-dir";
    std::string projectsArg = projects;
    char* argv[] = {program.data(), flag.data(), projectsArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return 1;
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);

    std::vector<double> latencies;
    latencies.reserve(kRequests);
    std::string pending;
    char buffer[1 << 16];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i) {
        const std::string line = request(i) + "\n";
        const auto sent = std::chrono::steady_clock::now();
        if (::write(toChild[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
        std::size_t lf;
        while ((lf = pending.find('\n')) == std::string::npos) {
            const ssize_t n = ::read(fromChild[0], buffer, sizeof buffer);
            if (n <= 0)
                return 1;
            pending.append(buffer, static_cast<std::size_t>(n));
        }
        pending.erase(0, lf + 1);
        latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(toChild[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    fs::remove_all(home);

    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))]; };
    std::printf("%d requests (tools/list, list_projects, get_project, get_transcript over 20 projects)\n", kRequests);
    std::printf("p50 %.0f µs · p99 %.0f µs · %.0f requests/s · exit %d\n", at(0.5), at(0.99), kRequests / seconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
