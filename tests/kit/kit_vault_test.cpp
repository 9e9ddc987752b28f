#include "kit/kit_vault.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/content_hash.h"
#include "base/json_value.h"
#include "kit/kit_fixture.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using test::KitFixture;
using test::readFile;
using test::writeFile;

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

int deadProcessID() {
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(KitVault, HoldUnpacksStubsEngineKitAndHouseScriptsThenTheLastReleaseEmptiesIt) {
    KitFixture kit;
    kit.writeKitPack(test::sampleSeed());
    auto session = KitVault::hold();
    ASSERT_TRUE(session);
    const fs::path root = kit.home() / ".cache" / "Dizezov" / "vault";
    EXPECT_EQ(KitVault::root(), root);
    EXPECT_EQ(session->seed, root / ("stub-" + session->packID));
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(session->engine), 0700u);
    EXPECT_EQ(readFile(root / "holders" / std::to_string(::getpid())), session->packID);

    // The engine kit: every script, no Markdown, nothing from a references folder.
    const fs::path engine = session->engineKit();
    EXPECT_EQ(readFile(engine / "doctor.py"), "print('ok')\n");
    const fs::path script = engine / ".agents/skills/do40-analyze/scripts/analyze_context.py";
    EXPECT_EQ(readFile(script), "print('analyze')\n");
    EXPECT_EQ(modeOf(script), 0700u);
    EXPECT_FALSE(fs::exists(engine / ".agents/skills/do40-analyze/SKILL.md"));
    EXPECT_FALSE(fs::exists(engine / ".agents/skills/vazu-brief/references/notes.py"));
    EXPECT_EQ(readFile(engine / "CLAUDE.md"), std::string(KitVault::kitNotice));
    EXPECT_TRUE(fs::exists(engine / ".engine-ready"));
    EXPECT_TRUE(fs::is_symlink(engine / "output"));
    EXPECT_FALSE(fs::exists(engine / ".env"));
    EXPECT_EQ(readFile(session->houseScripts() / "run_house.py"), "print()\n");

    // The stub seed: front matter and notice, kept files, the rest left out.
    const std::string stub = readFile(session->seed / "vazu skills/vazu-brief/SKILL.md");
    EXPECT_TRUE(stub.starts_with("---\nname: vazu-brief\n---\n\n"));
    EXPECT_EQ(stub.find("See vazu-captions"), std::string::npos);
    EXPECT_EQ(readFile(session->seed / "do40/VERSION.txt"), "1.0\n");
    EXPECT_EQ(readFile(session->seed / "vazu skills/vazu-captions/LICENSE.md"), "MIT\n");
    EXPECT_FALSE(fs::exists(session->seed / "do40/README.md"));
    EXPECT_FALSE(fs::exists(session->seed / "do40/.agents/skills/do40-analyze/scripts/analyze_context.py"));
    Result<JSONValue> manifest = parseJSON(readFile(session->seed / "seed-manifest.json"));
    ASSERT_OK(manifest);
    const JSONValue* entry = manifest->find("files")->find("vazu skills/vazu-brief/SKILL.md");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->find("sha256")->asString(), sha256Hex(stub));

    EXPECT_EQ(KitVault::hold(), session);
    KitVault::release();
    EXPECT_FALSE(KitVault::current());
    EXPECT_FALSE(fs::exists(session->engine));
    EXPECT_FALSE(fs::exists(session->seed));
    EXPECT_FALSE(fs::exists(root / "holders"));
    EXPECT_TRUE(fs::exists(root / ".lock"));
}

TEST(KitVault, AFirstHolderWipesWhatDeadHoldersLeftAndKeepsOddNames) {
    KitFixture kit;
    kit.writeKitPack(test::sampleSeed());
    const fs::path root = KitVault::root();
    const std::string dead = std::to_string(deadProcessID());
    writeFile(root / "holders" / dead, "oldpack");
    writeFile(root / "holders" / "letters", "x");
    writeFile(root / "engine-oldpack" / "kit" / "stale.py", "x");
    writeFile(root / "seed-legacy" / "x", "x");
    writeFile(root / "keep.txt", "mine");

    auto session = KitVault::hold();
    ASSERT_TRUE(session);
    EXPECT_FALSE(fs::exists(root / "holders" / dead));
    EXPECT_FALSE(fs::exists(root / "engine-oldpack"));
    EXPECT_FALSE(fs::exists(root / "seed-legacy"));
    EXPECT_TRUE(fs::exists(root / "keep.txt"));
    // closeEverything took the whole holders folder, the odd name with it.
    EXPECT_FALSE(fs::exists(root / "holders" / "letters"));
}

TEST(KitVault, ASecondLiveHolderKeepsItsPackWhenThisOneReleases) {
    KitFixture kit;
    kit.writeKitPack(test::sampleSeed());
    auto session = KitVault::hold();
    ASSERT_TRUE(session);
    const fs::path root = KitVault::root();
    // The parent process stands for another holder of a newer pack.
    writeFile(root / "holders" / std::to_string(::getppid()), "newerpack");
    writeFile(root / "holders" / "letters", "x");
    writeFile(root / "engine-newerpack" / "kit" / ".engine-ready", "");
    KitVault::release();
    EXPECT_FALSE(fs::exists(session->engine));
    EXPECT_FALSE(fs::exists(session->seed));
    EXPECT_TRUE(fs::exists(root / "engine-newerpack"));
    EXPECT_TRUE(fs::exists(root / "holders" / "letters"));
    EXPECT_FALSE(fs::exists(root / "holders" / std::to_string(::getpid())));
}

TEST(KitVault, WithoutAPackEveryHoldIsNoneAndTheFailureHasNoText) {
    KitFixture kit;
    EXPECT_FALSE(KitVault::hold());
    ASSERT_TRUE(KitVault::failure());
    EXPECT_EQ(KitVault::failure()->kind, KitVault::Failure::Kind::noPack);
    EXPECT_FALSE(KitVault::failure()->description());
    EXPECT_FALSE(fs::exists(KitVault::root()));
    kit.writeKitPack(test::sampleSeed());
    EXPECT_FALSE(KitVault::hold()); // a failed process never retries
}

TEST(KitVault, ADamagedPackIsRecordedWithItsReason) {
    KitFixture kit;
    writeFile(kit.resources() / "Kit.mvpack", "MVPK");
    EXPECT_FALSE(KitVault::hold());
    ASSERT_TRUE(KitVault::failure());
    EXPECT_EQ(*KitVault::failure()->description(),
              "ไฟล์ Skill ในแอปเสียหาย (ไฟล์ข้อมูลในแอปไม่ใช่รุ่นที่แอปนี้อ่านได้ — ลากแอป Dizezov ตัวใหม่ไปทับใน "
              "Applications) — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications");
}

TEST(KitVault, AnUnsafeSeedPathFailsTheHoldAndLeavesNoTemporaryFolder) {
    KitFixture kit;
    auto seed = test::sampleSeed();
    seed["do40/../../escape.py"] = "x";
    kit.writeKitPack(seed);
    EXPECT_FALSE(KitVault::hold());
    ASSERT_TRUE(KitVault::failure());
    EXPECT_EQ(KitVault::failure()->detail, "path ../../escape.py");
    for (const auto& entry : fs::directory_iterator(KitVault::root()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp-")) << entry.path();
    EXPECT_FALSE(fs::exists(kit.root() / "escape.py"));
}

TEST(KitVaultWrite, RefusesPathsThatLeaveOrTrickTheFolder) {
    test::TempDir temp;
    for (const std::string& rel : std::vector<std::string>{"", "/etc/x", "a/../../x", "./x", "a/./b", std::string("a\0b", 3)}) {
        SCOPED_TRACE(rel);
        Result<void> written = KitVault::write("x", rel, temp.path());
        ASSERT_FALSE(written.ok());
        EXPECT_NE(written.error().message.find("(path "), std::string::npos);
    }
    // A link already in place is never written through.
    writeFile(temp / "target.txt", "keep");
    fs::create_symlink(temp / "target.txt", temp / "link.txt");
    EXPECT_FALSE(KitVault::write("new", "link.txt", temp.path()).ok());
    EXPECT_EQ(readFile(temp / "target.txt"), "keep");
    ASSERT_OK(KitVault::write("x", "a//b.sh", temp.path()));
    EXPECT_EQ(modeOf(temp / "a/b.sh"), 0700u);
}

struct StubCase {
    const char* seedPath;
    const char* bytes;
    KitVault::StubForm::Kind kind;
    const char* stubStart;
};

TEST(KitVaultStubs, DecidesWhatTheStubSeedHolds) {
    using K = KitVault::StubForm::Kind;
    const StubCase cases[] = {
        {"x/SKILL.md", "no front matter\n", K::stub, "\n"},
        {"x/SKILL.md", "---\nname: a\nno closing\n", K::stub, "\n"},
        {"x/SKILL.md", "---\r\nname: a\r\n---\r\nbody", K::stub, "\n"},
        {"x/SKILL.md", " --- \nname: a\n\t---\nbody", K::stub, " --- \nname: a\n\t---\n\n"},
        {"do40/CLAUDE.md", "rules", K::stub, "# "},
        {"do40/doctor.py", "", K::copy, ""},
        {"do40/assets/a.png", "", K::copy, ""},
        {"do40/VERSION.txt", "", K::copy, ""},
        {"vazu skills/a/NOTICE", "", K::copy, ""},
        {"do40/README.md", "", K::skip, ""},
        {"do40/tool.py", "", K::skip, ""},
    };
    for (const StubCase& c : cases) {
        SCOPED_TRACE(c.seedPath);
        KitVault::StubForm form = KitVault::stubForm(c.seedPath, c.bytes);
        EXPECT_EQ(form.kind, c.kind);
        if (c.kind == K::stub) {
            EXPECT_TRUE(form.bytes.starts_with(c.stubStart)) << form.bytes;
        }
    }
}

TEST(KitVaultStubs, MapsSeedPathsIntoTheEngineKit) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"do40/doctor.py", "doctor.py"},
        {"vazu skills/a/scripts/run.py", ".agents/skills/a/scripts/run.py"},
        {"vazu skills/a/references/run.py", std::nullopt},
        {"do40/NOTES.MD", std::nullopt},
        {"house/x.py", std::nullopt},
    };
    for (const auto& [seedPath, expected] : cases)
        EXPECT_EQ(KitVault::enginePath(seedPath), expected) << seedPath;
}

TEST(KitVault, UnpacksMotionTemplatesOnFirstUse) {
    KitFixture kit;
    kit.writeKitPack(test::sampleSeed());
    Result<std::string> motion = KitPack::build({{"vazu-motion/_catalog.json", "{}"}, {"vazu-motion/a/x.json", "1"}}, "1");
    ASSERT_OK(motion);
    writeFile(kit.resources() / "Motion.mvpack", *motion);
    auto dir = KitVault::motionTemplatesDir();
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, KitVault::hold()->engine / "MotionTemplates" / "vazu-motion");
    EXPECT_EQ(readFile(*dir / "a/x.json"), "1");
}

} // namespace
} // namespace rediv

namespace rediv {
namespace {

TEST(KitVaultMount, ShowsTheStubsInTheKitHomeOncePerPackAndKeepsTheUsersEdits) {
    test::KitFixture kit;
    kit.writeKitPack(test::sampleSeed());
    // An earlier seeding: one file untouched since, one edited by the user.
    const fs::path home = kit.kitHome();
    writeFile(home / "old/untouched.txt", "seeded");
    writeFile(home / "old/.DS_Store", "");
    writeFile(home / "kept/edited.txt", "user text");
    writeFile(home / ".seed-state.json",
              R"({"version":"0.9","seededAt":"2024-01-01T00:00:00Z","files":{"old/untouched.txt":")" +
                  sha256Hex("seeded") + R"(","kept/edited.txt":")" + sha256Hex("seeded") +
                  R"(","../escape.txt":"x"}})");
    auto session = KitVault::hold();
    ASSERT_TRUE(session);
    EXPECT_EQ(readFile(home / ".dizezov-stubs"), session->packID);
    EXPECT_FALSE(fs::exists(home / "old"));
    EXPECT_EQ(readFile(home / "kept/edited.txt"), "user text");
    EXPECT_TRUE(readFile(home / "vazu skills/vazu-brief/SKILL.md").starts_with("---\nname: vazu-brief\n---\n\n"));
    EXPECT_EQ(readFile(home / "do40-bundled/CLAUDE.md"), std::string(KitVault::kitNotice));
    EXPECT_EQ(readFile(home / "do40-bundled/doctor.py"), "print('ok')\n");
    EXPECT_FALSE(fs::exists(home / "do40-bundled/README.md"));

    // The same pack id again: nothing is scrubbed or seeded.
    writeFile(home / "vazu skills/vazu-brief/SKILL.md", "edited after mounting");
    KitVault::mountStubs(session->seed, session->packID, home);
    EXPECT_EQ(readFile(home / "vazu skills/vazu-brief/SKILL.md"), "edited after mounting");
}

} // namespace
} // namespace rediv
