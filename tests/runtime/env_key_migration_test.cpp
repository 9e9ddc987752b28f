#include "runtime/env_file.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

struct EnvKeyMigrationTest : ::testing::Test {
    test::TempDir dir;
    InMemorySecretStore store;

    EnvFile env(std::optional<bool> appOwned) {
        EnvFile file = EnvFile::forKitRoot(dir.path(), nullptr);
        file.appOwnedOverride = appOwned;
        return file;
    }
};

TEST_F(EnvKeyMigrationTest, ForeignFileIsCopiedAndKept) {
    test::writeFile(dir / ".env", "GEMINI_API_KEY=g\n");
    auto outcome = EnvKeyMigration::run(env(false), &store);
    EXPECT_EQ(outcome.copiedOnly, std::vector<std::string>{"GEMINI_API_KEY"});
    EXPECT_TRUE(outcome.moved.empty());
    EXPECT_EQ(store.get("GEMINI_API_KEY"), "g");
    EXPECT_EQ(test::readFile(dir / ".env"), "GEMINI_API_KEY=g\n");
}

TEST_F(EnvKeyMigrationTest, RefusedKeysStayWhileTheOthersMove) {
    test::writeFile(dir / ".env", "GEMINI_API_KEY=g\nGOOGLE_API_KEY='goog'\nOPENAI_API_KEY=o\n");
    test::writeFile(dir / ".env.orvexbak", "GEMINI_API_KEY=old\nOPENAI_API_KEY=old\n");
    store.setFailing({"OPENAI_API_KEY"});
    auto outcome = EnvKeyMigration::run(env(true), &store);
    EXPECT_EQ(outcome.moved, (std::vector<std::string>{"GEMINI_API_KEY", "GOOGLE_API_KEY"}));
    EXPECT_EQ(outcome.failed, std::vector<std::string>{"OPENAI_API_KEY"});
    EXPECT_EQ(store.get("GOOGLE_API_KEY"), "goog");
    EXPECT_EQ(test::readFile(dir / ".env"), "# GEMINI_API_KEY=\n# GOOGLE_API_KEY=\nOPENAI_API_KEY=o\n");
    EXPECT_EQ(test::readFile(dir / ".env.orvexbak"), "# GEMINI_API_KEY=\nOPENAI_API_KEY=old\n");

    // A second run finds nothing left to move.
    store.setFailing({});
    test::writeFile(dir / ".env", "# GEMINI_API_KEY=\n");
    EXPECT_EQ(EnvKeyMigration::run(env(true), &store), EnvKeyMigration::Outcome{});
}

// A stored value that the keyring could not hold whole (a NUL cuts it there)
// is never moved: the line stays as it was.
TEST_F(EnvKeyMigrationTest, ValuesThatAreNotPlainTextStayInTheFile) {
    const std::string text = std::string("GEMINI_API_KEY=AIza\0tail\nXAI_API_KEY=x\x01y\nOPENAI_API_KEY=o\n", 58);
    test::writeFile(dir / ".env", text);
    auto outcome = EnvKeyMigration::run(env(true), &store);
    EXPECT_EQ(outcome.moved, std::vector<std::string>{"OPENAI_API_KEY"});
    EXPECT_EQ(outcome.failed, (std::vector<std::string>{"GEMINI_API_KEY", "XAI_API_KEY"}));
    EXPECT_FALSE(store.get("GEMINI_API_KEY"));
    EXPECT_EQ(test::readFile(dir / ".env"), std::string("GEMINI_API_KEY=AIza\0tail\nXAI_API_KEY=x\x01y\n# OPENAI_API_KEY=\n", 59));
}

TEST_F(EnvKeyMigrationTest, BackupLosesKeysTheStoreAlreadyHas) {
    test::writeFile(dir / ".env", "OTHER=1\n");
    test::writeFile(dir / ".env.orvexbak", "XAI_API_KEY=x\nPEXELS_API_KEY=p\n");
    ASSERT_OK(store.set("XAI_API_KEY", "x"));
    EXPECT_EQ(EnvKeyMigration::run(env(true), &store), EnvKeyMigration::Outcome{});
    EXPECT_EQ(test::readFile(dir / ".env.orvexbak"), "# XAI_API_KEY=\nPEXELS_API_KEY=p\n");
}

TEST_F(EnvKeyMigrationTest, FileThatCannotBeBlankedKeepsTheKeysEverywhere) {
    // A non-empty folder where the backup goes makes the blanking fail.
    test::writeFile(dir / ".env", "GEMINI_API_KEY=g\n");
    fs::create_directories(dir / ".env.orvextmp" / "busy");
    auto outcome = EnvKeyMigration::run(env(true), &store);
    EXPECT_TRUE(outcome.moved.empty());
    EXPECT_TRUE(outcome.copiedOnly.empty());
    ASSERT_TRUE(outcome.fileError);
    EXPECT_EQ(store.get("GEMINI_API_KEY"), "g");
    EXPECT_EQ(test::readFile(dir / ".env"), "GEMINI_API_KEY=g\n");
}

TEST_F(EnvKeyMigrationTest, NoStoreMeansNothingIsReadOrWritten) {
    test::writeFile(dir / ".env", "GEMINI_API_KEY=g\n");
    EXPECT_EQ(EnvKeyMigration::run(env(true), nullptr), EnvKeyMigration::Outcome{});
    EXPECT_EQ(test::readFile(dir / ".env"), "GEMINI_API_KEY=g\n");
}

} // namespace
} // namespace rediv
