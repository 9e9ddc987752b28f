#pragma once

#include <filesystem>
#include <string>

#include "platform/host_platform.h"

namespace rediv {

// The product's identity values, read directly by the rest of the core.
namespace AppIdentity {

inline constexpr const char* displayName = "Dizezov";
inline constexpr const char* appName = "Dizezov";
inline constexpr const char* bundleID = "th.dizezov";
inline constexpr const char* urlScheme = "dizezov";
inline constexpr const char* mcpServerName = "dizezov";
inline constexpr const char* appSupportFolder = "Dizezov";
inline constexpr const char* dataRootFolder = "Dizezov";
inline constexpr const char* devProjectsFolder = "dizezov";
inline constexpr const char* tag = "dizezov";
// The built-in support address of the build.
inline constexpr const char* supportEmailAddress = "support@dizezov.app";

// REDIV_SUPPORT_EMAIL when set (even empty), read on every call; otherwise the built-in address.
std::string supportEmail();

// The per-user data folder: the platform's base under `home`, then "Dizezov".
// Callers that pass no platform get the Windows layout on every platform.
std::filesystem::path appSupport(const std::filesystem::path& home, HostPlatform platform = HostPlatform::windows);

} // namespace AppIdentity

} // namespace rediv
