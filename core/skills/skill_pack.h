#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace rediv {

// Packs of loaded skills signed by the app's maker: a manifest of every
// file's SHA-256 ("dizezov-pack.json") and a detached Ed25519 signature of
// its exact bytes ("dizezov-pack.sig"). An installed skill keeps a proof so
// that it can be checked again from its own folder.
namespace SkillPack {

inline constexpr std::string_view proofDir = ".dizezov-pack";
inline constexpr std::string_view manifestName = "dizezov-pack.json";
inline constexpr std::string_view signatureName = "dizezov-pack.sig";
extern const std::string_view ownerPublicKeyBase64;
inline constexpr std::string_view noKeyMessage =
    "แอปรุ่นนี้ยังไม่ได้ตั้งกุญแจตรวจลายเซ็นของ Dizezov — ยังโหลด skill เพิ่มไม่ได้ (this build has no skill-pack signing key yet)";

using PublicKey = std::string; // 32 raw bytes
using Digests = std::map<std::string, std::string>;

struct Manifest {
    Digests files;
    std::string kind = "dizezov-pack";
    std::int64_t schema = 1;
    friend bool operator==(const Manifest&, const Manifest&) = default;
};

struct Proof {
    std::string manifest;
    std::string signature; // 64 raw bytes
    std::string prefix;    // "" or "<skill folder>/"
    friend bool operator==(const Proof&, const Proof&) = default;
};

struct Signed {
    std::string manifest;
    std::string signature;
};

// The override when one is set, else the built-in key (or none).
std::vector<PublicKey> trustedKeys();
void setOverrideTrustedKeys(std::optional<std::vector<PublicKey>> keys);

std::optional<PublicKey> publicKey(std::string_view base64);

std::string canonical(const Manifest& manifest);
Result<Digests> hashTree(const std::filesystem::path& folder, const std::set<std::string>& skipAtRoot);
// The maker's operation: `privateKey` is the 32-byte Ed25519 seed.
Result<void> sign(const std::filesystem::path& root, std::string_view privateKey);
Result<Manifest> verifySignature(std::string_view manifest, std::string_view signature,
                                 const std::vector<PublicKey>& keys);
Result<Signed> verifyPack(const std::filesystem::path& root, const std::vector<PublicKey>& keys);
Result<void> writeProof(const Proof& proof, const std::filesystem::path& skillFolder);
// Nothing when the installed skill may be used, else why not.
std::optional<std::string> verifyInstalled(const std::filesystem::path& skillFolder, const std::vector<PublicKey>& keys);
std::optional<std::string> mismatch(const Digests& expected, const Digests& actual);
std::optional<std::string> compiledPython(const std::filesystem::path& folder);

} // namespace SkillPack
} // namespace rediv
