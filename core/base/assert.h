#pragma once

namespace rediv {

[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line);

} // namespace rediv

// Guards invariants of our own code. No user file, request or tool output may
// ever trip one: bad input is a Result error.
#define REDIV_ASSERT(cond, message)                                                                          \
    do {                                                                                                     \
        if (!(cond)) [[unlikely]]                                                                            \
            ::rediv::assertionFailed(#cond, message, __FILE__, __LINE__);                                    \
    } while (false)
