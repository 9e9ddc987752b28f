#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/provider_key.h"

namespace rediv {

// Whether a provider key works: one small read-only request, folded into a
// fixed outcome with a Thai message. Nothing is stored or logged.
class KeyTest final {
public:
    KeyTest() = delete;

    class Outcome {
    public:
        enum Kind { ok, rateLimited, invalid, scope, billing, providerDown, network, timeout, acceptedScopeUnconfirmed, http };

        constexpr Outcome(Kind kind, int status = 0) : m_kind(kind), m_status(status) {}
        static constexpr Outcome httpStatus(int status) { return Outcome(http, status); }

        constexpr Kind kind() const { return m_kind; }
        constexpr int status() const { return m_status; } // only for `http`
        bool works() const { return m_kind == ok || m_kind == rateLimited || m_kind == acceptedScopeUnconfirmed; }
        std::string message() const;

        friend constexpr bool operator==(Outcome, Outcome) = default;

    private:
        Kind m_kind;
        int m_status;
    };

    // One GET request. The URL may carry the key, so it is never logged.
    struct Request {
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        long timeoutSeconds = 15;
    };

    struct Answer {
        enum class Failure { none, timeout, network };
        Failure failure = Failure::none;
        long status = 0;
        std::string body; // at most the first 4096 bytes
    };

    // The HTTP client that carries the tests.
    class Session {
    public:
        virtual ~Session() = default;
        virtual Answer send(const Request& request) = 0;
    };

    // libcurl; with `origin` ("http://127.0.0.1:8080") every request goes
    // there instead of the provider's host, path and query unchanged.
    static std::shared_ptr<Session> curlSession(std::optional<std::string> origin = std::nullopt);
    static std::shared_ptr<Session> session();
    static void setSession(std::shared_ptr<Session> session);

    static Outcome run(ProviderKey key, std::string_view value);
    static Outcome runRequest(ProviderKey key, const Request& request);
    static Outcome classify(long status, std::string_view body, ProviderKey key);
    static Request testRequest(ProviderKey key, std::string_view value);

    // Every byte but the unreserved ones as %XX.
    static std::string percentEncoded(std::string_view text);
};

} // namespace rediv
