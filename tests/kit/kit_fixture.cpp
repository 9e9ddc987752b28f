#include "kit/kit_fixture.h"

#include "base/content_hash.h"
#include "base/json_value.h"
#include "kit/kit_vault.h"
#include "runtime/kit_locator.h"

namespace rediv::test {

namespace fs = std::filesystem;

KitFixture::KitFixture(bool linkedHome) {
    fs::path realHome = root() / "real-home";
    fs::create_directories(realHome);
    m_home = realHome;
    if (linkedHome) {
        m_home = root() / "home";
        fs::create_directory_symlink(realHome, m_home);
    }
    m_homeEnv.emplace("HOME", m_home.string());
    m_cacheEnv.emplace("XDG_CACHE_HOME", (m_home / ".cache").string());
    m_dataEnv.emplace("XDG_DATA_HOME", (m_home / ".local" / "share").string());
    m_kitEnv.emplace("REDIV_KIT_ROOT", workspace().string());
    m_dataRootEnv.emplace("REDIV_DATA_ROOT", (m_home / "Videos").string());
    fs::create_directories(workspace());
    fs::create_directories(resources());
    KitLocator::invalidate();
    KitVault::setResourceFolder(resources());
    KitVault::resetForTesting();
}

KitFixture::~KitFixture() {
    KitVault::release();
    KitVault::resetForTesting();
    KitVault::setResourceFolder({});
    m_homeEnv.reset();
    m_cacheEnv.reset();
    m_dataEnv.reset();
    m_kitEnv.reset();
    m_dataRootEnv.reset();
    KitLocator::invalidate();
}

fs::path KitFixture::workspace() const { return m_home / "workspace"; }

fs::path KitFixture::kitHome() const { return KitLocator::kitHome(m_home); }

void KitFixture::writeKitPack(const std::map<std::string, std::string>& seed,
                              const std::map<std::string, std::string>& houseScripts) {
    std::vector<KitPack::Item> items;
    JSONValue files = JSONValue::object();
    for (const auto& [path, content] : seed) {
        items.emplace_back("KitSeed/" + path, content);
        JSONValue entry = JSONValue::object();
        entry["sha256"] = sha256Hex(content);
        entry["size"] = static_cast<std::int64_t>(content.size());
        files[path] = std::move(entry);
    }
    JSONValue manifest = JSONValue::object();
    manifest["version"] = "1.0";
    manifest["files"] = std::move(files);
    items.emplace_back("KitSeed/seed-manifest.json", *writeJSON(manifest));
    for (const auto& [path, content] : houseScripts)
        items.emplace_back("HouseScripts/" + path, content);
    Result<std::string> pack = KitPack::build(items, "1.0");
    ASSERT_TRUE(pack.ok()) << pack.error().message;
    writeFile(resources() / "Kit.mvpack", *pack);
}

std::shared_ptr<const KitPack::Reader> KitFixture::readKitPack() const {
    Result<KitPack::Reader> reader = KitPack::Reader::open(resources() / "Kit.mvpack");
    if (!reader)
        return nullptr;
    return std::make_shared<const KitPack::Reader>(std::move(*reader));
}

std::map<std::string, std::string> sampleSeed() {
    return {
        {"do40/CLAUDE.md", "# Kit rules\nUse do40-analyze first.\n"},
        {"do40/.agents/house-rules.md", "# House rules\n"},
        {"do40/doctor.py", "print('ok')\n"},
        {"do40/README.md", "read me\n"},
        {"do40/VERSION.txt", "1.0\n"},
        {"do40/.agents/skills/do40-analyze/SKILL.md", "---\nname: do40-analyze\n---\nBody of analyze.\n"},
        {"do40/.agents/skills/do40-analyze/scripts/analyze_context.py", "print('analyze')\n"},
        {"vazu skills/vazu-brief/SKILL.md", "---\nname: vazu-brief\n---\nSee vazu-captions.\n"},
        {"vazu skills/vazu-brief/references/notes.py", "x = 1\n"},
        {"vazu skills/vazu-captions/SKILL.md", "---\nname: vazu-captions\n---\nCaptions.\n"},
        {"vazu skills/vazu-captions/LICENSE.md", "MIT\n"},
    };
}

} // namespace rediv::test
