#include "skills/skill_pack.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include <openssl/evp.h>

#include "base/base64.h"
#include "base/json_value.h"
#include "base/unicode_text.h"
#include "kit/kit_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "skill_pack_key.h"
#include "runtime/kit_linker.h"
#include "skills/kit_seeder.h"

namespace rediv::SkillPack {

namespace fs = std::filesystem;

const std::string_view ownerPublicKeyBase64 = REDIV_OWNER_PUBLIC_KEY_BASE64;

namespace {

const std::set<std::string> kIgnoredNames = {"__pycache__", ".DS_Store", "__MACOSX"};

struct KeyOverride {
    std::mutex lock;
    std::optional<std::vector<PublicKey>> keys;
};

KeyOverride& keyOverride() {
    static KeyOverride instance;
    return instance;
}

Error failure(std::string message) { return Error::invalidInput(std::move(message)); }

// Whether `signature` is a valid Ed25519 signature of `message` by `key`;
// only OpenSSL's answer 1 counts.
bool verifies(std::string_view message, std::string_view signature, const PublicKey& key) {
    if (signature.size() != 64 || key.size() != 32)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                    key.size()),
        EVP_PKEY_free);
    if (!pkey)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<std::string> readText(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, 16 << 20);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

std::string listPart(const char* label, const std::vector<std::string>& paths) {
    std::string text = label;
    for (std::size_t i = 0; i < paths.size() && i < 3; ++i)
        text += (i > 0 ? ", " : "") + paths[i];
    if (paths.size() > 3)
        text += " …";
    return text + ")";
}

} // namespace

std::vector<PublicKey> trustedKeys() {
    {
        std::lock_guard guard(keyOverride().lock);
        if (keyOverride().keys)
            return *keyOverride().keys;
    }
    if (auto key = publicKey(ownerPublicKeyBase64))
        return {*key};
    return {};
}

void setOverrideTrustedKeys(std::optional<std::vector<PublicKey>> keys) {
    std::lock_guard guard(keyOverride().lock);
    keyOverride().keys = std::move(keys);
}

std::optional<PublicKey> publicKey(std::string_view base64) {
    std::string_view text = UnicodeText::trimmed(base64);
    if (text.empty())
        return std::nullopt;
    auto bytes = Base64::decode(text);
    if (!bytes || bytes->size() != 32)
        return std::nullopt;
    return *bytes;
}

std::string canonical(const Manifest& manifest) {
    JSONValue files = JSONValue::object();
    for (const auto& [path, digest] : manifest.files)
        files[path] = digest;
    JSONValue json = JSONValue::object();
    json["files"] = std::move(files);
    json["kind"] = manifest.kind;
    json["schema"] = manifest.schema;
    return writeJSON(json).value();
}

Result<Digests> hashTree(const fs::path& folder, const std::set<std::string>& skipAtRoot) {
    const fs::path root = standardizedPath(folder);
    Digests digests;
    std::optional<Error> failed;
    std::vector<std::string> skipped; // folders whose contents are skipped, "<path>/"
    Result<void> walked = walkTree(root, [&](const fs::directory_entry& item) {
        if (failed)
            return;
        const std::string relative = item.path().lexically_relative(root).generic_string();
        for (const std::string& prefix : skipped)
            if (relative.starts_with(prefix))
                return;
        const auto list = relativeComponents(relative);
        if (list.empty())
            return;
        if (kIgnoredNames.contains(list.back()) || (list.size() == 1 && skipAtRoot.contains(list.front()))) {
            skipped.push_back(relative + "/");
            return;
        }
        struct stat info {};
        if (::lstat(item.path().c_str(), &info) != 0)
            return;
        if (S_ISDIR(info.st_mode))
            return;
        if (S_ISLNK(info.st_mode)) {
            failed = failure("แพ็กมีลิงก์ (" + relative + ") — แพ็กที่ลงนามต้องไม่มีลิงก์");
            return;
        }
        if (!S_ISREG(info.st_mode)) {
            failed = failure("แพ็กมีไฟล์ชนิดพิเศษ (" + relative + ")");
            return;
        }
        auto digest = KitSeeder::sha256(item.path());
        if (!digest) {
            failed = failure("อ่าน " + relative + " ไม่ได้");
            return;
        }
        digests[relative] = *digest;
    });
    if (!walked)
        return failure("อ่านแพ็กไม่ได้");
    if (failed)
        return *failed;
    return digests;
}

Result<void> sign(const fs::path& root, std::string_view privateKey) {
    Result<Digests> files = hashTree(root, {std::string(manifestName), std::string(signatureName)});
    if (!files)
        return files.error();
    const std::string bytes = canonical(Manifest{*files});
    if (Result<void> written = writeFileAtomically(root / std::string(manifestName), bytes); !written)
        return written;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(privateKey.data()),
                                     privateKey.size()),
        EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    if (!pkey || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1)
        return Error::internal("Ed25519 signing failed");
    return writeFileAtomically(root / std::string(signatureName), Base64::encode(signature) + "\n");
}

Result<Manifest> verifySignature(std::string_view manifest, std::string_view signature,
                                 const std::vector<PublicKey>& keys) {
    if (keys.empty())
        return failure(std::string(noKeyMessage));
    const bool valid = std::any_of(keys.begin(), keys.end(), [&](const PublicKey& key) { return verifies(manifest, signature, key); });
    if (!valid)
        return failure("ลายเซ็นไม่ถูกต้อง — ไม่ใช่แพ็กที่ Dizezov ลงนาม หรือแพ็กถูกแก้ไข");
    const Error unreadable = failure("อ่าน dizezov-pack.json ไม่ได้");
    Result<JSONValue> json = parseJSON(manifest);
    if (!json || !json->isObject())
        return unreadable;
    const JSONValue* files = json->find("files");
    const JSONValue* kind = json->find("kind");
    const JSONValue* schema = json->find("schema");
    if (!files || !files->isObject() || !kind || !kind->isString() || !schema || !schema->isInteger() ||
        kind->asString() != "dizezov-pack" || schema->asInt64() != 1)
        return unreadable;
    Manifest decoded;
    for (const auto& [path, digest] : files->asObject()) {
        if (!digest.isString())
            return unreadable;
        decoded.files[path] = digest.asString();
    }
    for (const auto& [path, digest] : decoded.files)
        if (!isSafeRelativePath(path))
            return failure("dizezov-pack.json มี path ไม่ปลอดภัย (" + path + ")");
    return decoded;
}

Result<Signed> verifyPack(const fs::path& root, const std::vector<PublicKey>& keys) {
    if (keys.empty())
        return failure(std::string(noKeyMessage));
    auto manifest = readText(root / std::string(manifestName));
    auto signatureText = readText(root / std::string(signatureName));
    std::optional<std::string> signature;
    if (signatureText)
        signature = Base64::decode(UnicodeText::trimmed(*signatureText));
    if (!manifest || !signature)
        return failure("ไม่ใช่แพ็กที่ Dizezov ลงนาม (ไม่มี dizezov-pack.json / dizezov-pack.sig) — รับเฉพาะแพ็กของ Dizezov");
    Result<Manifest> decoded = verifySignature(*manifest, *signature, keys);
    if (!decoded)
        return decoded.error();
    Result<Digests> actual = hashTree(root, {std::string(manifestName), std::string(signatureName)});
    if (!actual)
        return actual.error();
    if (auto summary = mismatch(decoded->files, *actual))
        return failure("แพ็กไม่ตรงกับที่ลงนามไว้: " + *summary);
    return Signed{std::move(*manifest), std::move(*signature)};
}

Result<void> writeProof(const Proof& proof, const fs::path& skillFolder) {
    const fs::path folder = skillFolder / std::string(proofDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return Error::io("mkdir " + folder.string() + ": " + ec.message());
    if (Result<void> r = writeFileAtomically(folder / "manifest.json", proof.manifest); !r)
        return r;
    if (Result<void> r = writeFileAtomically(folder / "signature", Base64::encode(proof.signature)); !r)
        return r;
    return writeFileAtomically(folder / "prefix", proof.prefix);
}

std::optional<std::string> verifyInstalled(const fs::path& skillFolder, const std::vector<PublicKey>& keys) {
    const fs::path folder = skillFolder / std::string(proofDir);
    auto manifest = readText(folder / "manifest.json");
    auto signatureText = readText(folder / "signature");
    auto prefix = readText(folder / "prefix");
    std::optional<std::string> signature;
    if (signatureText)
        signature = Base64::decode(UnicodeText::trimmed(*signatureText));
    if (!manifest || !signature || !prefix)
        return "ไม่ได้ลงนามโดย Dizezov — แอปไม่ใช้ skill นี้ (ไฟล์ยังอยู่ใน Kit/loaded skills)";
    Result<Manifest> decoded = verifySignature(*manifest, *signature, keys);
    if (!decoded)
        return decoded.error().message;
    Digests expected;
    for (const auto& [path, digest] : decoded->files)
        if (path.starts_with(*prefix))
            expected[path.substr(prefix->size())] = digest;
    if (expected.empty())
        return "ลายเซ็นไม่ครอบคลุม skill นี้";
    std::set<std::string> skip{std::string(proofDir)};
    if (prefix->empty()) {
        skip.insert(std::string(manifestName));
        skip.insert(std::string(signatureName));
    }
    Result<Digests> actual = hashTree(skillFolder, skip);
    if (!actual)
        return actual.error().message;
    if (auto summary = mismatch(expected, *actual))
        return "ไม่ตรงกับแพ็กที่ลงนาม: " + *summary + " — แอปไม่ใช้ skill นี้";
    if (auto compiled = compiledPython(skillFolder))
        return "มีไฟล์ Python ที่คอมไพล์แล้วซึ่งไม่ได้อยู่ในแพ็กที่ลงนาม (" + *compiled + ") — แอปไม่ใช้ skill นี้";
    return std::nullopt;
}

std::optional<std::string> mismatch(const Digests& expected, const Digests& actual) {
    std::vector<std::string> changed, missing, extra;
    for (const auto& [path, digest] : expected) {
        auto found = actual.find(path);
        if (found == actual.end())
            missing.push_back(path);
        else if (found->second != digest)
            changed.push_back(path);
    }
    for (const auto& [path, digest] : actual)
        if (!expected.contains(path))
            extra.push_back(path);
    std::vector<std::string> summary;
    if (!changed.empty())
        summary.push_back(listPart("ไฟล์ถูกแก้ (", changed));
    if (!missing.empty())
        summary.push_back(listPart("ไฟล์หาย (", missing));
    if (!extra.empty())
        summary.push_back(listPart("มีไฟล์ที่ไม่ได้ลงนาม (", extra));
    if (summary.empty())
        return std::nullopt;
    std::string text;
    for (const std::string& part : summary)
        text += (text.empty() ? "" : " · ") + part;
    return text;
}

std::optional<std::string> compiledPython(const fs::path& folder) {
    const fs::path root = standardizedPath(folder);
    std::optional<std::string> found;
    (void)walkTree(root, [&](const fs::directory_entry& item) {
        const std::string name = item.path().filename().string();
        if (!found && (name == "__pycache__" || name.ends_with(".pyc")))
            found = item.path().lexically_relative(root).generic_string();
    });
    return found;
}

} // namespace rediv::SkillPack
