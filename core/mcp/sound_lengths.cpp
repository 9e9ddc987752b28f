#include "mcp/sound_lengths.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <sys/stat.h>
#include <thread>

#include "mcp/mcp_work_queue.h"
#include "media/media_info.h"

namespace rediv {

SoundLengths::SoundLengths(Probe probe) : m_probe(std::move(probe)) {}

SoundLengths& SoundLengths::shared() {
    static SoundLengths lengths([](const std::filesystem::path& file) { return MediaInfo::duration(file); });
    return lengths;
}

std::optional<std::string> SoundLengths::stamp(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    const double modified =
        static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
    return fmt::format("{}-{}", static_cast<long long>(info.st_size), modified);
}

std::map<std::filesystem::path, double> SoundLengths::seconds(const std::vector<std::filesystem::path>& files,
                                                              double budget, int width) {
    struct Job {
        std::filesystem::path file;
        std::string stamp;
        std::optional<double> seconds;
        bool started = false;
    };
    std::map<std::filesystem::path, double> known;
    std::vector<Job> jobs;
    {
        std::lock_guard guard(m_lock);
        for (const std::filesystem::path& file : files) {
            std::optional<std::string> current = stamp(file);
            if (!current)
                continue;
            auto cached = m_cache.find(file.string());
            if (cached != m_cache.end() && cached->second.stamp == *current) {
                if (cached->second.seconds)
                    known[file] = *cached->second.seconds;
                continue;
            }
            jobs.push_back({file, std::move(*current), std::nullopt, false});
        }
    }
    if (!jobs.empty()) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(std::max(budget, 0.0)));
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            setCurrentThreadName("rediv.lengths");
            for (;;) {
                if (std::chrono::steady_clock::now() >= deadline)
                    return;
                const std::size_t i = next.fetch_add(1);
                if (i >= jobs.size())
                    return;
                jobs[i].started = true;
                const std::optional<double> length = m_probe(jobs[i].file);
                if (length && std::isfinite(*length) && *length > 0)
                    jobs[i].seconds = *length;
            }
        };
        std::vector<std::thread> probes;
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(width, 1)), jobs.size());
        for (std::size_t k = 0; k < count; ++k)
            probes.emplace_back(work);
        for (std::thread& probe : probes)
            probe.join();
    }
    std::lock_guard guard(m_lock);
    for (const Job& job : jobs) {
        if (!job.started)
            continue;
        m_cache[job.file.string()] = {job.stamp, job.seconds};
        if (job.seconds)
            known[job.file] = *job.seconds;
    }
    return known;
}

} // namespace rediv
