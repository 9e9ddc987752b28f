#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace rediv {

// Which build of the core is running.
namespace BuildCommit {

struct Stamp {
    static constexpr std::string_view unknown = "unknown";

    std::string version;
    std::string build;
    std::string commit;
    std::string builtAt;

    bool stamped() const { return commit != unknown; }

    // Optional bundle information (only where the platform ships it with the
    // executable; never on Linux) wins over the built-in version and build.
    static Stamp resolve(const JSONValue* info, std::optional<std::string> version,
                         std::optional<std::string> build, std::optional<std::string> commit,
                         std::optional<std::string> builtAt);

    // "Dizezov 0.1.0 (12) · commit abcdef0123 · built 2026-12-17T07:50:00Z"
    std::string line() const;
    JSONValue json() const;

    friend bool operator==(const Stamp&, const Stamp&) = default;
};

} // namespace BuildCommit
} // namespace rediv
