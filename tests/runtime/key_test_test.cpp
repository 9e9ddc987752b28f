#include "runtime/key_test.h"

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv {
namespace {

// One-request-at-a-time HTTP server on 127.0.0.1 that answers every request
// with a fixed status and body, or never answers, and keeps what it was asked.
class LoopbackServer {
public:
    LoopbackServer(int status, std::string body, bool silent = false)
        : m_status(status), m_body(std::move(body)), m_silent(silent) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~LoopbackServer() {
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string request() {
        std::lock_guard guard(m_lock);
        return m_request;
    }

private:
    void serve() {
        while (!m_stopping) {
            int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            std::string received;
            char buffer[4096];
            while (received.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                received.append(buffer, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard guard(m_lock);
                m_request = received;
            }
            if (m_silent) {
                while (!m_stopping && ::read(client, buffer, sizeof buffer) > 0) {
                }
                ::close(client);
                continue;
            }
            std::string answer = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Length: " +
                                 std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
            (void)!::write(client, answer.data(), answer.size());
            ::close(client);
        }
    }

    int m_status;
    std::string m_body;
    bool m_silent;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::string m_request;
};

struct SessionGuard {
    explicit SessionGuard(std::shared_ptr<KeyTest::Session> session) : m_old(KeyTest::session()) {
        KeyTest::setSession(std::move(session));
    }
    ~SessionGuard() { KeyTest::setSession(m_old); }
    std::shared_ptr<KeyTest::Session> m_old;
};

using O = KeyTest::Outcome;

TEST(KeyTest, ClassifiesStatusThenBody) {
    struct Case {
        long status;
        const char* body;
        ProviderKey key;
        O expected;
    };
    const Case cases[] = {
        {200, "{}", ProviderKey::openAI, O::ok},
        {200, "you exceeded your QUOTA", ProviderKey::openAI, O::billing},
        {429, "insufficient_quota", ProviderKey::openAI, O::billing},
        {429, "", ProviderKey::openAI, O::rateLimited},
        {400, "", ProviderKey::gemini, O::invalid},
        {401, "", ProviderKey::gemini, O::invalid},
        {401, "missing_permission", ProviderKey::openAI, O::scope},
        {401, "missing_permission", ProviderKey::elevenLabs, O::acceptedScopeUnconfirmed},
        {402, "", ProviderKey::xai, O::billing},
        {403, "", ProviderKey::openAI, O::scope},
        {403, "", ProviderKey::elevenLabs, O::acceptedScopeUnconfirmed},
        {404, "", ProviderKey::pexels, O::httpStatus(404)},
        {302, "", ProviderKey::pexels, O::httpStatus(302)},
        {499, "", ProviderKey::pexels, O::httpStatus(499)},
        {500, "", ProviderKey::pexels, O::providerDown},
        {503, "", ProviderKey::pexels, O::providerDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        EXPECT_EQ(KeyTest::classify(c.status, c.body, c.key), c.expected);
    }
    EXPECT_EQ(O::httpStatus(404).message(), "ตอบกลับรหัส 404");
    EXPECT_TRUE(O(O::acceptedScopeUnconfirmed).works());
    EXPECT_FALSE(O(O::scope).works());
}

TEST(KeyTest, KeysTravelEncodedInPathAndQuery) {
    auto klipy = KeyTest::testRequest(ProviderKey::klipy, "a/b c?");
    EXPECT_EQ(klipy.url, "https://api.klipy.com/api/v1/a%2Fb%20c%3F/gifs/search?q=test&per_page=1&customer_id=do40");
    EXPECT_TRUE(klipy.headers.empty());
    auto pixabay = KeyTest::testRequest(ProviderKey::pixabay, "k&q=x#");
    EXPECT_EQ(pixabay.url, "https://pixabay.com/api/?key=k%26q%3Dx%23&q=test&per_page=3");
    auto pexels = KeyTest::testRequest(ProviderKey::pexels, " raw ");
    EXPECT_EQ(pexels.headers, (std::vector<std::pair<std::string, std::string>>{{"Authorization", " raw "}}));
    EXPECT_EQ(pexels.timeoutSeconds, 15);
    EXPECT_EQ(KeyTest::testRequest(ProviderKey::openRouter, "k").headers.front().second, "Bearer k");
}

TEST(KeyTest, RunsAgainstALoopbackServer) {
    LoopbackServer server(403, "{\"detail\":\"missing_permission\"}");
    SessionGuard guard(KeyTest::curlSession(server.origin()));
    EXPECT_EQ(KeyTest::run(ProviderKey::elevenLabs, "el-key"), O::acceptedScopeUnconfirmed);
    std::string request = server.request();
    EXPECT_NE(request.find("GET /v1/models HTTP/1.1"), std::string::npos) << request;
    EXPECT_NE(request.find("xi-api-key: el-key"), std::string::npos) << request;

    EXPECT_EQ(KeyTest::run(ProviderKey::pixabay, "p x"), O::scope);
    EXPECT_NE(server.request().find("GET /api/?key=p%20x&q=test&per_page=3 "), std::string::npos);
}

// Counts what would have been sent.
class RecordingSession final : public KeyTest::Session {
public:
    KeyTest::Answer send(const KeyTest::Request&) override {
        ++sent;
        return {KeyTest::Answer::Failure::none, 200, ""};
    }
    int sent = 0;
};

TEST(KeyTest, KeysHoldingLineBreaksOrControlsAreRefusedUnsent) {
    auto session = std::make_shared<RecordingSession>();
    SessionGuard guard(session);
    for (const std::string& key : {std::string("k\r\nX-Injected: yes"), std::string("k\n"), std::string("k\0x", 3),
                                   std::string("k\x01")}) {
        for (ProviderKey provider : {ProviderKey::gemini, ProviderKey::pexels, ProviderKey::pixabay})
            EXPECT_EQ(KeyTest::run(provider, key), O::invalid);
    }
    EXPECT_EQ(session->sent, 0);
    EXPECT_EQ(KeyTest::run(ProviderKey::gemini, "k ก"), O::ok);
    EXPECT_EQ(session->sent, 1);
}

TEST(KeyTest, OnlyTheFirstBytesOfALongAnswerAreRead) {
    // The word that would make it "billing" lies past the first 4096 bytes.
    LoopbackServer server(200, std::string(5000, ' ') + "quota");
    SessionGuard guard(KeyTest::curlSession(server.origin()));
    EXPECT_EQ(KeyTest::run(ProviderKey::openAI, "k"), O::ok);
}

TEST(KeyTest, NoAnswerIsATimeoutAndNoServerIsANetworkFailure) {
    LoopbackServer silent(200, "", true);
    SessionGuard guard(KeyTest::curlSession(silent.origin()));
    auto request = KeyTest::testRequest(ProviderKey::gemini, "k");
    request.timeoutSeconds = 1;
    EXPECT_EQ(KeyTest::runRequest(ProviderKey::gemini, request), O::timeout);

    KeyTest::setSession(KeyTest::curlSession("http://127.0.0.1:1"));
    EXPECT_EQ(KeyTest::run(ProviderKey::gemini, "k"), O::network);
}

} // namespace
} // namespace rediv
