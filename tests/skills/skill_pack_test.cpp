#include "base/base64.h"
#include "skills/skill_pack.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// RFC 8032, section 7.1, tests 1 and 2.
const std::string kSecret1 = fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
const std::string kPublic1 = fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const std::string kSecret2 = fromHex("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb");
const std::string kPublic2 = fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");

std::string signBytes(const std::string& message, const std::string& secret) {
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                                 reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return signature;
}

void writePack(const fs::path& root) {
    writeFile(root / "skill-a/SKILL.md", "---\nname: a\n---\n");
    writeFile(root / "skill-a/scripts/run.py", "print()\n");
    writeFile(root / "skill-b/SKILL.md", "b\n");
}

TEST(SkillPack, VerifiesTheRfc8032Vectors) {
    const std::string signature1 = fromHex(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24"
        "655141438e7a100b");
    const std::string signature2 = fromHex(
        "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aee"
        "b00d291612bb0c00");
    // Both vectors sign messages that are not manifests: the signature passes
    // and the manifest check then refuses the bytes.
    const std::string unreadable = "อ่าน dizezov-pack.json ไม่ได้";
    EXPECT_EQ(SkillPack::verifySignature("", signature1, {kPublic1}).error().message, unreadable);
    EXPECT_EQ(SkillPack::verifySignature(fromHex("72"), signature2, {kPublic1, kPublic2}).error().message, unreadable);
    const std::string invalid = "ลายเซ็นไม่ถูกต้อง — ไม่ใช่แพ็กที่ Dizezov ลงนาม หรือแพ็กถูกแก้ไข";
    EXPECT_EQ(SkillPack::verifySignature(fromHex("73"), signature2, {kPublic2}).error().message, invalid);
    EXPECT_EQ(SkillPack::verifySignature("", signature1.substr(0, 63), {kPublic1}).error().message, invalid);
    EXPECT_EQ(SkillPack::verifySignature("", signature1, {}).error().message, std::string(SkillPack::noKeyMessage));
}

TEST(SkillPack, StrictBase64AndPublicKeys) {
    EXPECT_EQ(Base64::decode("TWFu"), "Man");
    EXPECT_EQ(Base64::decode("TWE="), "Ma");
    EXPECT_EQ(Base64::decode("TQ=="), "M");
    for (const char* bad : {"TWE", "TW=u", "TQ=A", "TR==", "T Q==", "TQ==TQ==", "!!!!"})
        EXPECT_FALSE(Base64::decode(bad)) << bad;
    const std::string text = Base64::encode(kPublic1);
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(SkillPack::publicKey(" " + text + "\n"), kPublic1);
    EXPECT_FALSE(SkillPack::publicKey(""));
    EXPECT_FALSE(SkillPack::publicKey(Base64::encode(kPublic1.substr(0, 31))));
    // A 64-byte signature is 88 characters and decodes to exactly 64 bytes.
    EXPECT_EQ(Base64::decode(Base64::encode(std::string(64, 'x')))->size(), 64u);
}

TEST(SkillPack, SignedPackVerifiesAndAnyChangeIsNamed) {
    TempDir temp;
    const fs::path pack = temp / "pack";
    writePack(pack);
    ASSERT_OK(SkillPack::sign(pack, kSecret2));
    EXPECT_EQ(readFile(pack / "dizezov-pack.json").substr(0, 10), R"({"files":{)");
    Result<SkillPack::Signed> verified = SkillPack::verifyPack(pack, {kPublic1, kPublic2});
    ASSERT_OK(verified);
    EXPECT_EQ(verified->manifest, readFile(pack / "dizezov-pack.json"));
    EXPECT_EQ(SkillPack::verifyPack(pack, {kPublic1}).error().message,
              "ลายเซ็นไม่ถูกต้อง — ไม่ใช่แพ็กที่ Dizezov ลงนาม หรือแพ็กถูกแก้ไข");

    writeFile(pack / ".DS_Store", "x");
    writeFile(pack / "skill-a/__pycache__/run.pyc", "x");
    EXPECT_OK(SkillPack::verifyPack(pack, {kPublic2}));
    writeFile(pack / "skill-a/scripts/run.py", "import os\n");
    writeFile(pack / "skill-b/extra.txt", "x");
    fs::remove(pack / "skill-b/SKILL.md");
    EXPECT_EQ(SkillPack::verifyPack(pack, {kPublic2}).error().message,
              "แพ็กไม่ตรงกับที่ลงนามไว้: ไฟล์ถูกแก้ (skill-a/scripts/run.py) · ไฟล์หาย (skill-b/SKILL.md) · "
              "มีไฟล์ที่ไม่ได้ลงนาม (skill-b/extra.txt)");
    fs::create_symlink("/etc/passwd", pack / "skill-b/link");
    EXPECT_EQ(SkillPack::verifyPack(pack, {kPublic2}).error().message,
              "แพ็กมีลิงก์ (skill-b/link) — แพ็กที่ลงนามต้องไม่มีลิงก์");
    fs::remove(pack / "dizezov-pack.sig");
    EXPECT_EQ(SkillPack::verifyPack(pack, {kPublic2}).error().message,
              "ไม่ใช่แพ็กที่ Dizezov ลงนาม (ไม่มี dizezov-pack.json / dizezov-pack.sig) — รับเฉพาะแพ็กของ Dizezov");
}

TEST(SkillPack, ARewrittenManifestOrAnUnsafePathIsRefused) {
    TempDir temp;
    const fs::path pack = temp / "pack";
    writePack(pack);
    ASSERT_OK(SkillPack::sign(pack, kSecret1));
    const std::string manifest = readFile(pack / "dizezov-pack.json");
    writeFile(pack / "dizezov-pack.json", manifest + " ");
    EXPECT_EQ(SkillPack::verifyPack(pack, {kPublic1}).error().message,
              "ลายเซ็นไม่ถูกต้อง — ไม่ใช่แพ็กที่ Dizezov ลงนาม หรือแพ็กถูกแก้ไข");

    // Validly signed manifests that are refused for what they say.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"files":{"../x":"00"},"kind":"dizezov-pack","schema":1})", "dizezov-pack.json มี path ไม่ปลอดภัย (../x)"},
        {R"({"files":{"/abs":"00"},"kind":"dizezov-pack","schema":1})", "dizezov-pack.json มี path ไม่ปลอดภัย (/abs)"},
        {R"({"files":{"":"00"},"kind":"dizezov-pack","schema":1})", "dizezov-pack.json มี path ไม่ปลอดภัย ()"},
        {R"({"files":{},"kind":"other","schema":1})", "อ่าน dizezov-pack.json ไม่ได้"},
        {R"({"files":{},"kind":"dizezov-pack","schema":2})", "อ่าน dizezov-pack.json ไม่ได้"},
    };
    for (const auto& [text, message] : cases) {
        Result<SkillPack::Manifest> checked = SkillPack::verifySignature(text, signBytes(text, kSecret1), {kPublic1});
        ASSERT_FALSE(checked.ok()) << text;
        EXPECT_EQ(checked.error().message, message);
    }
    const std::string loose = R"({"files":{"a/./b":"00","a//b":"00"},"kind":"dizezov-pack","schema":1})";
    EXPECT_OK(SkillPack::verifySignature(loose, signBytes(loose, kSecret1), {kPublic1}));
}

TEST(SkillPack, AnOpenSSLSignatureOfTheManifestVerifies) {
    TempDir temp;
    const fs::path pack = temp / "pack";
    writePack(pack);
    SkillPack::Manifest manifest{*SkillPack::hashTree(pack, {})};
    writeFile(pack / "dizezov-pack.json", SkillPack::canonical(manifest));
    auto run = [](std::vector<std::string> argv) {
        test::RunOutput out = test::runProgram(argv);
        EXPECT_EQ(out.status, 0) << out.err;
        return out;
    };
    run({"openssl", "genpkey", "-algorithm", "ed25519", "-out", (temp / "key.pem").string()});
    run({"openssl", "pkeyutl", "-sign", "-rawin", "-inkey", (temp / "key.pem").string(), "-in",
         (pack / "dizezov-pack.json").string(), "-out", (temp / "sig").string()});
    run({"openssl", "pkey", "-in", (temp / "key.pem").string(), "-pubout", "-outform", "DER", "-out",
         (temp / "pub.der").string()});
    const std::string der = readFile(temp / "pub.der");
    ASSERT_GE(der.size(), 32u);
    const std::string key = der.substr(der.size() - 32);
    writeFile(pack / "dizezov-pack.sig", Base64::encode(readFile(temp / "sig")) + "\n");
    EXPECT_OK(SkillPack::verifyPack(pack, {key}));
}

TEST(SkillPack, AnInstalledSkillIsCheckedFromItsProof) {
    TempDir temp;
    const fs::path pack = temp / "pack";
    writePack(pack);
    ASSERT_OK(SkillPack::sign(pack, kSecret1));
    Result<SkillPack::Signed> verified = SkillPack::verifyPack(pack, {kPublic1});
    ASSERT_OK(verified);
    const fs::path installed = temp / "loaded/skill-a";
    fs::create_directories(installed.parent_path());
    fs::copy(pack / "skill-a", installed, fs::copy_options::recursive);
    EXPECT_EQ(SkillPack::verifyInstalled(installed, {kPublic1}),
              "ไม่ได้ลงนามโดย Dizezov — แอปไม่ใช้ skill นี้ (ไฟล์ยังอยู่ใน Kit/loaded skills)");
    ASSERT_OK(SkillPack::writeProof({verified->manifest, verified->signature, "skill-a/"}, installed));
    EXPECT_EQ(SkillPack::verifyInstalled(installed, {kPublic1}), std::nullopt);
    EXPECT_EQ(SkillPack::verifyInstalled(installed, {}), std::string(SkillPack::noKeyMessage));

    writeFile(installed / "__pycache__/run.cpython-311.pyc", "x");
    EXPECT_EQ(SkillPack::verifyInstalled(installed, {kPublic1}),
              "มีไฟล์ Python ที่คอมไพล์แล้วซึ่งไม่ได้อยู่ในแพ็กที่ลงนาม (__pycache__) — แอปไม่ใช้ skill นี้");
    fs::remove_all(installed / "__pycache__");
    writeFile(installed / "SKILL.md", "edited\n");
    EXPECT_EQ(SkillPack::verifyInstalled(installed, {kPublic1}),
              "ไม่ตรงกับแพ็กที่ลงนาม: ไฟล์ถูกแก้ (SKILL.md) — แอปไม่ใช้ skill นี้");
    ASSERT_OK(SkillPack::writeProof({verified->manifest, verified->signature, "nothing/"}, installed));
    EXPECT_EQ(SkillPack::verifyInstalled(installed, {kPublic1}), "ลายเซ็นไม่ครอบคลุม skill นี้");
}

TEST(SkillPack, MismatchNamesAtMostThreePathsEach) {
    SkillPack::Digests expected, actual;
    for (char c = 'a'; c <= 'e'; ++c) {
        expected[std::string(1, c)] = "1";
        actual[std::string(1, c)] = "2";
    }
    EXPECT_EQ(SkillPack::mismatch(expected, actual), "ไฟล์ถูกแก้ (a, b, c …)");
    EXPECT_EQ(SkillPack::mismatch(expected, expected), std::nullopt);
    EXPECT_TRUE(SkillPack::trustedKeys().empty()); // the default build trusts no pack
}

} // namespace
} // namespace rediv
