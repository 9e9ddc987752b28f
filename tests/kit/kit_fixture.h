#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/kit_pack.h"
#include "support/test_support.h"

namespace rediv::test {

// A private world for the kit: a temporary HOME (optionally reached through a
// link), caches, data and kit root inside it, and a kit pack made from a
// seed given as path → content. The vault is pointed at the fixture's
// resource folder and forgotten again afterwards.
class KitFixture {
public:
    explicit KitFixture(bool linkedHome = false);
    ~KitFixture();

    const std::filesystem::path& root() const { return m_temp.path(); }
    const std::filesystem::path& home() const { return m_home; }
    std::filesystem::path workspace() const;
    std::filesystem::path kitHome() const;
    std::filesystem::path resources() const { return root() / "Resources"; }

    // Writes Kit.mvpack from the seed files (each under "KitSeed/", with a
    // matching seed-manifest.json) and the house scripts ("HouseScripts/").
    void writeKitPack(const std::map<std::string, std::string>& seed,
                      const std::map<std::string, std::string>& houseScripts = {{"run_house.py", "print()\n"}});
    std::shared_ptr<const KitPack::Reader> readKitPack() const;

private:
    TempDir m_temp;
    std::filesystem::path m_home;
    std::optional<ScopedEnv> m_homeEnv, m_cacheEnv, m_dataEnv, m_kitEnv, m_dataRootEnv;
};

// The seed of a small kit: kit rules, one do40 skill with a script, two
// house skills (one mentioning the other), a reference and a licence.
std::map<std::string, std::string> sampleSeed();

} // namespace rediv::test
