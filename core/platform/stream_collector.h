#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_spec.h"

namespace rediv {

// Splits a byte stream into text lines. A break byte belongs to no line; empty
// lines are delivered; a line may span any number of chunks and has no length
// limit. With `lf` a CR before the LF stays at the end of the line; with
// `lfOrCR` a CR LF pair gives the line and then an empty line.
class ByteLineBuffer {
public:
    explicit ByteLineBuffer(ProcessSpec::LineBreaks breaks) : m_breaks(breaks) {}

    // Every line that `bytes` completes, in order.
    std::vector<std::string> take(std::string_view bytes);
    // The pending bytes as one last line; none when nothing is pending.
    std::optional<std::string> flush();
    // UTF-8 with invalid sequences replaced by U+FFFD; nothing else changes.
    static std::string decode(std::string_view bytes);

private:
    std::mutex m_lock;
    std::string m_pending;
    ProcessSpec::LineBreaks m_breaks;
};

// Keeps the last `cap` bytes of one output stream for the result and hands
// every chunk (and, when asked, every line) to the caller's callbacks. The
// kept bytes grow to at most twice the cap between trims. Callbacks run
// outside the lock, in stream order, never after `finish`.
class StreamCollector {
public:
    StreamCollector(std::int64_t cap, ProcessSpec::LineBreaks breaks,
                    std::function<void(const std::string&)> onLine,
                    std::function<void(std::string_view)> onData);

    void feed(std::string_view chunk);
    void finish();
    std::string text() const;
    bool truncated() const;

private:
    mutable std::mutex m_lock;
    std::string m_kept;
    bool m_dropped = false;
    bool m_closed = false;
    std::size_t m_cap;
    std::optional<ByteLineBuffer> m_lines;
    std::function<void(const std::string&)> m_onLine;
    std::function<void(std::string_view)> m_onData;
};

} // namespace rediv
