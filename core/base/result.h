#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/assert.h"

namespace rediv {

// The kinds of failure the core tells apart. The entry point maps them, in one
// table, to exit statuses and JSON-RPC error codes.
enum class ErrorCode { InvalidInput, NotFound, Io, ToolFailed, Cancelled, Internal };

// One failure: a code, a one-line message naming the argument or the path, and
// the system error number when a system call failed (0 otherwise).
struct Error {
    ErrorCode code = ErrorCode::Internal;
    std::string message;
    int sysErrno = 0;

    static Error invalidInput(std::string message) { return {ErrorCode::InvalidInput, std::move(message), 0}; }
    static Error notFound(std::string message) { return {ErrorCode::NotFound, std::move(message), 0}; }
    static Error io(std::string message) { return {ErrorCode::Io, std::move(message), 0}; }
    static Error toolFailed(std::string message) { return {ErrorCode::ToolFailed, std::move(message), 0}; }
    static Error cancelled(std::string message) { return {ErrorCode::Cancelled, std::move(message), 0}; }
    static Error internal(std::string message) { return {ErrorCode::Internal, std::move(message), 0}; }
    // Call right after the failed call, while errno still holds its reason:
    // "open /a/b: No such file or directory".
    static Error fromErrno(std::string_view call, std::string_view path, int errnum);

    friend bool operator==(const Error&, const Error&) = default;
};

// A value or the reason there is none. Propagate with `if (!r) return r.error();`.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        REDIV_ASSERT(ok(), "value() of a failed result");
        return std::get<0>(m_state);
    }
    const T& value() const& {
        REDIV_ASSERT(ok(), "value() of a failed result");
        return std::get<0>(m_state);
    }
    T&& value() && {
        REDIV_ASSERT(ok(), "value() of a failed result");
        return std::get<0>(std::move(m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const& {
        REDIV_ASSERT(!ok(), "error() of a successful result");
        return std::get<1>(m_state);
    }
    Error&& error() && {
        REDIV_ASSERT(!ok(), "error() of a successful result");
        return std::get<1>(std::move(m_state));
    }

    T valueOr(T fallback) const& { return ok() ? std::get<0>(m_state) : std::move(fallback); }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const& {
        REDIV_ASSERT(!ok(), "error() of a successful result");
        return *m_error;
    }
    Error&& error() && {
        REDIV_ASSERT(!ok(), "error() of a successful result");
        return std::move(*m_error);
    }

private:
    std::optional<Error> m_error;
};

} // namespace rediv
