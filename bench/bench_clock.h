// Wall and processor time of one step. On a busy machine the wall time of a
// single-threaded step swings with the load; the processor time this process
// spent (user and system, page faults included) swings far less, so the
// benchmarks print both.
#pragma once

#include <chrono>
#include <ctime>

namespace rediv::bench {

struct Stamp {
    std::chrono::steady_clock::time_point wall;
    double cpu = 0; // seconds of processor time of the whole process

    static Stamp now() {
        timespec cpuTime{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuTime);
        return {std::chrono::steady_clock::now(), static_cast<double>(cpuTime.tv_sec) + cpuTime.tv_nsec * 1e-9};
    }
};

// Seconds from `from` to `to`, wall and processor.
struct Span {
    double wall = 0;
    double cpu = 0;
    Span& operator+=(const Span& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

inline Span between(const Stamp& from, const Stamp& to) {
    return {std::chrono::duration<double>(to.wall - from.wall).count(), to.cpu - from.cpu};
}

} // namespace rediv::bench
