#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// The user's saved settings: one JSON object in a file, read and written by
// every core process and by the shell. Safe to use from any thread.
//
// Reads see the file as it is now: a file changed on disk by another process
// is read again. Writes go through a temporary file and one rename, so a
// reader never sees half a file. A file that exists but cannot be read, or
// does not hold a JSON object, reads as empty and is never overwritten: `set`
// and `remove` then fail and save nothing.
class UserDefaults {
public:
    // The store of the current user: "defaults.json" in the folder "dizezov"
    // of $XDG_CONFIG_HOME (when set and absolute), else of ~/.config. The path
    // is resolved on every call, so a changed environment gets its own store.
    static UserDefaults& standard();
    static std::filesystem::path standardFile();

    explicit UserDefaults(std::filesystem::path file);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::filesystem::path& file() const { return m_file; }

    std::optional<JSONValue> value(std::string_view key) const;
    // Only when the stored value is of that kind.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;

    Result<void> set(std::string_view key, JSONValue value);
    Result<void> remove(std::string_view key);

private:
    struct Stamp {
        bool exists = false;
        long long size = 0;
        long long modifiedNanos = 0;
        unsigned long long inode = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    // Both run under m_lock.
    void refreshLocked() const;
    Result<void> writeLocked(JSONValue::Object next);

    std::filesystem::path m_file;
    mutable std::mutex m_lock;
    mutable std::optional<Stamp> m_stamp; // of the file as last read; none before the first read
    mutable JSONValue::Object m_values;
    mutable std::optional<Error> m_readError; // the file exists but could not be used
};

} // namespace rediv
