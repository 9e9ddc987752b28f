#pragma once

// The record that the fault tests write and check: a project whose clip list
// is `size` paths and whose last phase is the counter, so a half-written file
// is caught by the reader and the counter tells which save won.

#include <filesystem>
#include <optional>
#include <string>

#include "base/json_value.h"
#include "project/atomic_file.h"
#include "project/file_io.h"
#include "project/project_copies.h"

namespace rediv::FaultRecord {

inline std::string text(long counter, int size) {
    JSONValue record = JSONValue::object();
    record["version"] = 1;
    record["lastPhase"] = "n" + std::to_string(counter);
    JSONValue clips = JSONValue::array();
    for (int i = 0; i < size; ++i)
        clips.push("/home/user/คลิป/ช่วงที่-" + std::to_string(i) + ".mp4");
    record["clipPaths"] = std::move(clips);
    return *writeJSON(record, {true, true});
}

inline Result<void> saveReporting(const std::filesystem::path& dir, long counter, int size) {
    return AtomicFile::replace(dir / "project.json", text(counter, size));
}

inline bool save(const std::filesystem::path& dir, long counter, int size) {
    return saveReporting(dir, counter, size).ok();
}

inline bool backup(const std::filesystem::path& dir) {
    return ProjectCopies::backup(dir, projectNow(), FileIO::system(), {}).ok();
}

// The counter of a complete record, or nothing for a missing or half file.
inline std::optional<long> counter(const std::filesystem::path& dir) {
    Result<std::string> bytes = readProjectBytes(dir / "project.json");
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONValue* phase = json->find("lastPhase");
    if (phase == nullptr || !phase->isString() || phase->asString().size() < 2)
        return std::nullopt;
    return std::stol(phase->asString().substr(1));
}

} // namespace rediv::FaultRecord
