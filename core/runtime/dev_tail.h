#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace rediv {

// The last lines of a child's standard error for its developer-log entry. One
// thread feeds it while another reads `text`. Keeps nothing while the
// developer log is off.
class DevTail {
public:
    explicit DevTail(std::size_t keep = 40);
    // `logEnabled` stands for the developer log's switch (tests pass it).
    DevTail(std::size_t keep, bool logEnabled);

    // Bytes as they arrive: CR or LF ends a line; invalid UTF-8 and empty
    // lines are not kept; an unfinished line past 64,000 bytes is dropped.
    void feed(std::string_view bytes);
    // One finished line, kept as it is (an empty one too).
    void feedLine(std::string line);
    // The kept lines and the unfinished one, the last `keep`, joined with LF.
    std::string text() const;

private:
    void keepLine(std::string line);

    mutable std::mutex m_lock;
    std::string m_pending;
    std::deque<std::string> m_lines;
    std::size_t m_keep;
    bool m_enabled;
};

} // namespace rediv
