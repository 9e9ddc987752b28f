#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rediv {

// How much of the user's ElevenLabs character quota is used, read from the
// provider's subscription endpoint and told in Thai.
namespace ElevenLabsQuota {

struct Snapshot {
    std::int64_t used = 0;
    std::int64_t limit = 0;
    std::optional<double> resetAt; // seconds since 1970, UTC
    std::optional<std::string> tier;

    std::int64_t remaining() const;
    double usedFraction() const;
    bool isExhausted() const;
    bool isLow() const;
    std::string remainingLabel() const;
    std::optional<std::string> resetLabel() const;
    // Decimal with "," grouping.
    static std::string number(std::int64_t value);

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

struct Status {
    enum class Kind { ok, unreachable, noPermission, invalidKey, noKey };
    Kind kind = Kind::noKey;
    Snapshot snapshot;  // ok
    std::string detail; // unreachable

    std::string summary() const;
    friend bool operator==(const Status&, const Status&) = default;
};

// The subscription endpoint: the provider's API host over HTTPS and
// "/v1/user/subscription". Plain http is allowed for a loopback host only.
std::string endpoint();
void setEndpoint(std::optional<std::string> url);

// One GET with the key in "xi-api-key"; never fails. The key goes only to a
// verified HTTPS host (or loopback) and is never logged.
Status fetch(const std::optional<std::string>& key, double timeoutSeconds);
Status parse(long status, std::string_view body);

} // namespace ElevenLabsQuota
} // namespace rediv
