#include "platform/stream_collector.h"

#include "base/utf8_repair.h"

namespace rediv {

std::vector<std::string> ByteLineBuffer::take(std::string_view bytes) {
    std::lock_guard guard(m_lock);
    m_pending.append(bytes);
    const bool crBreaks = m_breaks == ProcessSpec::LineBreaks::lfOrCR;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const char c = m_pending[i];
        if (c != '\n' && !(crBreaks && c == '\r'))
            continue;
        lines.push_back(decode(std::string_view(m_pending).substr(start, i - start)));
        start = i + 1;
    }
    m_pending.erase(0, start);
    return lines;
}

std::optional<std::string> ByteLineBuffer::flush() {
    std::lock_guard guard(m_lock);
    if (m_pending.empty())
        return std::nullopt;
    std::string line = decode(m_pending);
    m_pending.clear();
    return line;
}

std::string ByteLineBuffer::decode(std::string_view bytes) { return repairUTF8(bytes); }

StreamCollector::StreamCollector(std::int64_t cap, ProcessSpec::LineBreaks breaks,
                                 std::function<void(const std::string&)> onLine,
                                 std::function<void(std::string_view)> onData)
    : m_cap(cap < 0 ? 0 : static_cast<std::size_t>(cap)), m_onLine(std::move(onLine)), m_onData(std::move(onData)) {
    if (m_onLine)
        m_lines.emplace(breaks);
}

void StreamCollector::feed(std::string_view chunk) {
    {
        std::lock_guard guard(m_lock);
        if (m_closed)
            return;
        m_kept.append(chunk);
        if (m_kept.size() > 2 * m_cap) {
            m_kept.erase(0, m_kept.size() - m_cap);
            m_dropped = true;
        }
    }
    if (m_onData)
        m_onData(chunk);
    if (m_lines && m_onLine)
        for (const std::string& line : m_lines->take(chunk))
            m_onLine(line);
}

void StreamCollector::finish() {
    {
        std::lock_guard guard(m_lock);
        if (m_closed)
            return;
        m_closed = true;
        if (m_kept.size() > m_cap) {
            m_kept.erase(0, m_kept.size() - m_cap);
            m_dropped = true;
        }
    }
    if (m_lines && m_onLine)
        if (std::optional<std::string> last = m_lines->flush())
            m_onLine(*last);
}

std::string StreamCollector::text() const {
    std::lock_guard guard(m_lock);
    return ByteLineBuffer::decode(m_kept);
}

bool StreamCollector::truncated() const {
    std::lock_guard guard(m_lock);
    return m_dropped;
}

} // namespace rediv
