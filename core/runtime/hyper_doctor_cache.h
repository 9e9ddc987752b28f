#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/app_runtime.h"

namespace rediv {

// The renderer's diagnostic output, kept for an hour while the installed
// renderer stays the same. No operation reports an error.
class HyperDoctorCache final {
public:
    HyperDoctorCache() = delete;

    static constexpr double freshnessSeconds = 3600;

    static std::filesystem::path file(const AppRuntime& runtime = AppRuntime::current());
    // "<executable lower-cased>|<package mtime in ms>|<size or -1>".
    static std::optional<std::string> key(std::string_view executable);
    // `now` in seconds since 1970.
    static std::optional<std::string> load(std::string_view key, double now, const std::filesystem::path& at);
    static std::optional<std::string> load(std::string_view key);
    static void save(std::string_view stdoutText, std::string_view key, double now, const std::filesystem::path& at);
    static void save(std::string_view stdoutText, std::string_view key);
    static void clear(const std::filesystem::path& at);
    static void clear();

    static double secondsSince1970();
};

} // namespace rediv
