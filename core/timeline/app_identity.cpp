#include "timeline/app_identity.h"

#include <cstdlib>

namespace rediv::AppIdentity {

std::string supportEmail() {
    const char* value = std::getenv("REDIV_SUPPORT_EMAIL");
    return value != nullptr ? std::string(value) : std::string(supportEmailAddress);
}

std::filesystem::path appSupport(const std::filesystem::path& home, HostPlatform platform) {
    return HostPlatforms::appDataBase(platform, home) / appSupportFolder / "";
}

} // namespace rediv::AppIdentity
