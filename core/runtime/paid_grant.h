#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/app_runtime.h"
#include "platform/environment_map.h"

namespace rediv {

// The per-process permission for children to spend on the user's paid keys.
// The token lives in memory and in the spending children's environment only;
// a grant file beside the app runtime records its SHA-256 so a child can
// prove the token genuine.
class PaidGrant final {
public:
    PaidGrant() = delete;

    static constexpr std::string_view envVar = "UJUODWF_CELQQ_JBHGS";

    // Makes the token once; later calls change nothing.
    static void enableForThisProcess();
    static bool isEnabled();

    // {envVar: token} for a spending child, writing this process's grant file
    // under the runtime on first use; empty when not enabled or not written.
    static EnvironmentMap childEnvironment(const AppRuntime& runtime = AppRuntime::current());
    static bool verify(std::string_view token, const AppRuntime& runtime = AppRuntime::current());

    static std::string digest(std::string_view bytes);
    static std::filesystem::path directory(const AppRuntime& runtime);
    static std::filesystem::path fileURL(const AppRuntime& runtime, long pid);
    static std::filesystem::path fileURL(const AppRuntime& runtime);

    // Removes the grant files of ended processes; keeps every other name.
    static void pruneStale(const std::filesystem::path& folder);
};

} // namespace rediv
