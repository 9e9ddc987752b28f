#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rediv {

// Lengths of sound files for the library list: a process-wide cache keyed by
// path and stamped with the file's size and modification time, so only new or
// changed files are probed, several at a time, within a time budget.
class SoundLengths {
public:
    using Probe = std::function<std::optional<double>(const std::filesystem::path&)>;

    // `probe` measures one file (the real one runs ffprobe).
    explicit SoundLengths(Probe probe);
    static SoundLengths& shared();

    // The known lengths in seconds of the given files. Files not in the cache
    // (or changed since) are probed, at most max(width, 1) at once, each started
    // only before the budget has passed; files never started stay unknown and
    // uncached. A probe that gives no finite length above 0 is remembered as
    // unknown until the file changes. The lock is never held while probing.
    std::map<std::filesystem::path, double> seconds(const std::vector<std::filesystem::path>& files, double budget,
                                                    int width);

    // "<size>-<mtime seconds>", or nothing when the file's attributes cannot be read.
    static std::optional<std::string> stamp(const std::filesystem::path& file);

private:
    struct Entry {
        std::string stamp;
        std::optional<double> seconds;
    };

    Probe m_probe;
    std::mutex m_lock;
    std::map<std::string, Entry> m_cache;
};

} // namespace rediv
