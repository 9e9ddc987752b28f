#include "base/result.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rediv {

Error Error::fromErrno(std::string_view call, std::string_view path, int errnum) {
    std::string message(call);
    if (!path.empty()) {
        message += ' ';
        message += path;
    }
    message += ": ";
    // strerrordesc_np, unlike strerror, is safe on any thread.
    const char* text = strerrordesc_np(errnum);
    message += text ? text : "unknown error";
    return {ErrorCode::Io, std::move(message), errnum};
}

void assertionFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "rediv: assertion failed: %s (%s) at %s:%d\n", message, condition, file, line);
    std::abort();
}

} // namespace rediv
