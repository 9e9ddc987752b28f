#include "app/skills_cli.h"

#include <gtest/gtest.h>

#include "base/content_hash.h"
#include "skills/kit_seeder.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// A fresh home for the program, with a kit seed beside it.
struct FreshHome {
    test::TempDir temp;
    std::optional<test::ScopedEnv> home, data, cache, seedEnv, kitRoot, kitHome, examples;

    explicit FreshHome(bool withSeed) {
        home.emplace("HOME", temp.path().string());
        data.emplace("XDG_DATA_HOME", (temp / "data").string());
        cache.emplace("XDG_CACHE_HOME", (temp / "cache").string());
        kitRoot.emplace("REDIV_KIT_ROOT", nullptr);
        kitHome.emplace("REDIV_KIT_HOME", nullptr);
        examples.emplace("REDIV_EXAMPLES_DIR", nullptr);
        if (!withSeed) {
            seedEnv.emplace("REDIV_KIT_SEED_DIR", std::string());
            return;
        }
        SeedManifest manifest;
        manifest.version = "1.0";
        const std::map<std::string, std::string> files = {
            {"do40/CLAUDE.md", "# rules\n"},
            {"do40/.agents/skills/do40-analyze/SKILL.md", "---\nname: do40-analyze\ndescription: analyse\n---\n"},
            {"vazu skills/vazubrief/SKILL.md", "---\nname: vazubrief\ndescription: brief\n---\n"},
        };
        for (const auto& [path, content] : files) {
            test::writeFile(temp / "seed" / path, content);
            manifest.files[path] = {sha256Hex(content), std::nullopt};
        }
        test::writeFile(temp / "seed/seed-manifest.json", manifest.encode());
        seedEnv.emplace("REDIV_KIT_SEED_DIR", (temp / "seed").string());
    }

    test::RunOutput ask(const std::string& request) const {
        test::RunOutput out = test::runProgram({test::coreBinary().string(), "--skills"}, request);
        // Paths of this home read the same in every run.
        for (std::size_t at = out.out.find(temp.path().string()); at != std::string::npos;
             at = out.out.find(temp.path().string()))
            out.out.replace(at, temp.path().string().size(), "$HOME");
        return out;
    }
};

TEST(SkillsCLI, AnEmptyRequestOnAFreshHomeListsNothing) {
    FreshHome fresh(false);
    const test::RunOutput out = fresh.ask("");
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out,
              R"({"bundled":[],"connection":{"connected":false,"disabled":[],"missing":[],"problems":["ไม่มี CLAUDE.md",)"
              R"("ไม่มี AGENTS.md","ไม่มี .agents/skills","ไม่มีสกิลใน .claude/skills"],"usesWorkspace":false,)"
              R"("usingBundled":false,"vendorDir":null,"workspaceReady":false},"examples":[],"loaded":[],"mine":[],)"
              R"("ok":true,"type":"skills","vendor":[]})"
              "\n");
}

TEST(SkillsCLI, UnknownOperationsAreRefusedWithStatusOne) {
    FreshHome fresh(false);
    const test::RunOutput out = fresh.ask(R"({"op":"LIST"})" "\n" R"({"op":"list"})");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.out, "{\"message\":\"ไม่รู้จักคำสั่ง LIST\",\"ok\":false,\"type\":\"skills\"}\n");
    EXPECT_EQ(fresh.ask(R"({"op":7})").status, 0);
    EXPECT_EQ(fresh.ask(R"({"op":"enable"})").out,
              "{\"message\":\"ไม่มีชื่อ skill\",\"ok\":false,\"type\":\"skills\"}\n");
}

TEST(SkillsCLI, RepairOnAFreshHomeConnectsTheKitAndTrustsTheWorkspace) {
    FreshHome fresh(true);
    const test::RunOutput out = fresh.ask(R"({"op":"repair"})");
    ASSERT_EQ(out.status, 0) << out.out << out.err;
    Result<JSONValue> answer = parseJSON(out.out);
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer->find("note")->asString().starts_with("ซ่อมการเชื่อมต่อแล้ว (ทำ "));
    const JSONValue& connection = *answer->find("connection");
    EXPECT_TRUE(connection.find("connected")->asBool());
    EXPECT_TRUE(connection.find("usingBundled")->asBool());
    const JSONValue& house = answer->find("bundled")->asArray().at(0);
    EXPECT_EQ(house.find("displayName")->asString(), "dizezov.brief");
    EXPECT_EQ(house.find("status")->asString(), "installed");
    EXPECT_EQ(house.find("statusLabel")->asString(), "ติดตั้งแล้ว");
    EXPECT_EQ(house.find("version"), nullptr);
    EXPECT_EQ(answer->find("vendor")->asArray().at(0).find("name")->asString(), "do40-analyze");
    EXPECT_NE(test::readFile(fresh.temp / ".claude.json").find("\"hasTrustDialogAccepted\": true"), std::string::npos);

    const test::RunOutput off = fresh.ask(R"({"op":"enable","name":"vazubrief","on":false})");
    ASSERT_EQ(off.status, 0) << off.out;
    EXPECT_NE(off.out.find("\"note\":\"ปิด vazubrief แล้ว — AI จะไม่ใช้จนกว่าจะเปิดอีกครั้ง\""), std::string::npos);
    EXPECT_NE(off.out.find("\"disabled\":[\"vazubrief\"]"), std::string::npos);
}

TEST(SkillsCLI, AnAIModeReadiesTheWorkspaceBeforeItsAgentsRun) {
    FreshHome fresh(true);
    const test::RunOutput first = test::runProgram({test::coreBinary().string(), "--story"});
    EXPECT_EQ(first.err, "rediv-core: --story is not available in this build\n");
    const std::string trusted = test::readFile(fresh.temp / ".claude.json");
    EXPECT_NE(trusted.find("\"hasTrustDialogAccepted\": true"), std::string::npos);
    Result<JSONValue> answer = parseJSON(fresh.ask("").out);
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer->find("connection")->find("workspaceReady")->asBool());
    EXPECT_TRUE(answer->find("connection")->find("connected")->asBool());

    // A second launch finds everything in place and changes nothing.
    const test::RunOutput second = test::runProgram({test::coreBinary().string(), "--variants"});
    EXPECT_NE(second.status, 0);
    EXPECT_EQ(test::readFile(fresh.temp / ".claude.json"), trusted);
}

} // namespace
} // namespace rediv
