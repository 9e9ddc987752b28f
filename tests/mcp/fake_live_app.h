#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace rediv::test {

namespace fs = std::filesystem;

// Serves every connection with `answer`, given the request line it read; an
// empty answer closes the connection without a reply.
class FakeApp {
public:
    FakeApp(fs::path socket, std::function<std::string(const std::string&)> answer)
        : m_socket(std::move(socket)), m_answer(std::move(answer)) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_socket.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_fd, 8), 0);
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeApp() {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    std::vector<std::string> requests() {
        std::lock_guard guard(m_lock);
        return m_requests;
    }

private:
    void serve() {
        for (;;) {
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            std::string line;
            char c;
            while (::read(client, &c, 1) == 1 && c != '\n')
                line += c;
            {
                std::lock_guard guard(m_lock);
                m_requests.push_back(line);
            }
            const std::string reply = m_answer(line);
            if (!reply.empty())
                (void)!::write(client, reply.data(), reply.size());
            ::close(client);
        }
    }

    fs::path m_socket;
    std::function<std::string(const std::string&)> m_answer;
    int m_fd = -1;
    std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace rediv::test
