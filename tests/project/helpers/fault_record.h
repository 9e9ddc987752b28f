#pragma once

// The record that the fault tests write and check: a project whose clip list
// is `size` paths and whose last phase is the counter, so a half-written file
// is caught by the reader and the counter tells which save won.

#include <filesystem>
#include <optional>
#include <string>

#include "project/file_io.h"
#include "project/project_repository.h"

namespace rediv::FaultRecord {

inline RedivProjectFile record(long counter, int size) {
    RedivProjectFile file;
    file.lastPhase = "n" + std::to_string(counter);
    for (int i = 0; i < size; ++i)
        file.clipPaths.push_back("/home/user/คลิป/ช่วงที่-" + std::to_string(i) + ".mp4");
    return file;
}

inline Result<void> saveReporting(const std::filesystem::path& dir, long counter, int size) {
    return ProjectRepository::save(record(counter, size), dir);
}

inline bool save(const std::filesystem::path& dir, long counter, int size) {
    return saveReporting(dir, counter, size).ok();
}

inline bool backup(const std::filesystem::path& dir) { return ProjectRepository::backup(dir).ok(); }

// The counter of a complete record, or nothing for a missing or half file.
inline std::optional<long> counter(const std::filesystem::path& dir) {
    Result<PeekedProject> peeked = ProjectRepository::peek(dir);
    if (!peeked || !peeked->issues.empty() || peeked->file.lastPhase.size() < 2)
        return std::nullopt;
    return std::stol(peeked->file.lastPhase.substr(1));
}

} // namespace rediv::FaultRecord
