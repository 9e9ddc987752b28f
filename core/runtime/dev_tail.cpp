#include "runtime/dev_tail.h"

#include "runtime/dev_log.h"
#include "base/utf8_repair.h"

namespace rediv {

namespace {

constexpr std::size_t kMaxPending = 64000;

} // namespace

DevTail::DevTail(std::size_t keep) : DevTail(keep, DevLog::enabled()) {}

DevTail::DevTail(std::size_t keep, bool logEnabled) : m_keep(keep), m_enabled(logEnabled) {}

void DevTail::keepLine(std::string line) {
    m_lines.push_back(std::move(line));
    while (m_lines.size() > m_keep)
        m_lines.pop_front();
}

void DevTail::feed(std::string_view bytes) {
    if (!m_enabled || bytes.empty())
        return;
    std::lock_guard guard(m_lock);
    m_pending.append(bytes);
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i] != '\n' && m_pending[i] != '\r')
            continue;
        std::string line = m_pending.substr(start, i - start);
        start = i + 1;
        if (!line.empty() && isValidUTF8(line))
            keepLine(std::move(line));
    }
    m_pending.erase(0, start);
    if (m_pending.size() > kMaxPending)
        m_pending.clear();
}

void DevTail::feedLine(std::string line) {
    if (!m_enabled)
        return;
    std::lock_guard guard(m_lock);
    keepLine(std::move(line));
}

std::string DevTail::text() const {
    std::lock_guard guard(m_lock);
    std::deque<std::string> lines = m_lines;
    if (!m_pending.empty() && isValidUTF8(m_pending))
        lines.push_back(m_pending);
    while (lines.size() > m_keep)
        lines.pop_front();
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += lines[i];
    }
    return joined;
}

} // namespace rediv
