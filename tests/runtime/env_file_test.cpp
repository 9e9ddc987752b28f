#include "runtime/env_file.h"

#include <sys/stat.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

struct EnvFileTest : ::testing::Test {
    test::TempDir dir;
    std::shared_ptr<InMemorySecretStore> store = std::make_shared<InMemorySecretStore>();

    EnvFile file(bool appOwned, std::shared_ptr<SecretStoring> withStore, EnvironmentMap shell = {}) {
        EnvFile env = EnvFile::forKitRoot(dir.path(), std::move(withStore));
        env.appOwnedOverride = appOwned;
        env.environment = [shell] { return shell; };
        return env;
    }
    fs::path path() const { return dir / ".env"; }
    fs::path backup() const { return dir / ".env.orvexbak"; }
};

unsigned modeOf(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST_F(EnvFileTest, ShellWinsOverStoreWhichWinsOverFile) {
    test::writeFile(path(), "GEMINI_API_KEY=from-file\n");
    ASSERT_OK(store->set("GEMINI_API_KEY", "from-store"));
    EnvFile env = file(false, store, {{"GEMINI_API_KEY", " from-shell "}});
    EXPECT_EQ(env.value(ProviderKey::gemini), "from-shell");
    EXPECT_EQ(env.value(ProviderKey::gemini, false), "from-store");
    EXPECT_EQ(env.source(ProviderKey::gemini), EnvFile::Source::shell);
    EXPECT_TRUE(env.environmentShadowsFile(ProviderKey::gemini));

    EnvFile quiet = file(false, store);
    EXPECT_EQ(quiet.source(ProviderKey::gemini), EnvFile::Source::keychain);
    EXPECT_FALSE(quiet.environmentShadowsFile(ProviderKey::gemini));
    EXPECT_EQ(file(false, nullptr).source(ProviderKey::gemini), EnvFile::Source::file);
    EXPECT_EQ(file(false, nullptr).source(ProviderKey::openAI), EnvFile::Source::none);
}

TEST_F(EnvFileTest, ReadsOnlyEntryLines) {
    test::writeFile(path(), "GEMINI_API_KEY=\r\n"
                            "GEMINI_API_KEY = abc=d \r\n"
                            "export OPENAI_API_KEY=abc\n"
                            "openai_api_key=abc\n"
                            "# XAI_API_KEY=commented\n"
                            "PEXELS_API_KEY=\"quoted\"\n"
                            "KEY_๓=thai-digit\n");
    EnvFile env = file(false, nullptr);
    EXPECT_EQ(env.fileValue("GEMINI_API_KEY"), "abc=d");
    EXPECT_FALSE(env.fileValue("OPENAI_API_KEY"));
    EXPECT_FALSE(env.fileValue("XAI_API_KEY"));
    EXPECT_EQ(env.fileValue("PEXELS_API_KEY"), "\"quoted\"");
    EXPECT_EQ(env.fileValue("KEY_๓"), "thai-digit");
    EXPECT_EQ(env.savedFileKeys(), (std::vector<std::pair<std::string, std::string>>{
                                       {"GEMINI_API_KEY", "abc=d"}, {"PEXELS_API_KEY", "quoted"}}));
}

TEST_F(EnvFileTest, CleanRefusesWhatCannotBeOneLine) {
    EXPECT_EQ(EnvFile::clean("  sk-abc \r\n"), "sk-abc");
    EXPECT_FALSE(EnvFile::clean(" \n "));
    EXPECT_FALSE(EnvFile::clean("sk-a\nbc"));
    EXPECT_FALSE(EnvFile::clean("sk-a\rbc"));
    EXPECT_FALSE(EnvFile::clean(std::string("sk-a\0bc", 7)));
    EXPECT_TRUE(EnvFile::clean(std::string(4096, 'k')));
    EXPECT_FALSE(EnvFile::clean(std::string(4097, 'k')));
    // Characters are what the user sees: 4096 Thai syllables with a tone mark fit.
    std::string thai;
    for (int i = 0; i < 4096; ++i)
        thai += "ก้";
    EXPECT_TRUE(EnvFile::clean(thai));
}

TEST_F(EnvFileTest, SavingFillsTheBlankedPlaceholderAndKeepsABackup) {
    test::writeFile(path(), "# comment\r\n# PEXELS_API_KEY=\r\nOTHER=1\r\n\r\n\r\n");
    EnvFile env = file(false, nullptr);
    ASSERT_OK(env.set(ProviderKey::pexels, "  pex-1\n"));
    EXPECT_EQ(test::readFile(path()), "# comment\nPEXELS_API_KEY=pex-1\nOTHER=1\n");
    EXPECT_EQ(test::readFile(backup()), "# comment\r\n# PEXELS_API_KEY=\r\nOTHER=1\r\n\r\n\r\n");
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_EQ(modeOf(backup()), 0600u);

    ASSERT_OK(env.set(ProviderKey::pixabay, "pix"));
    EXPECT_EQ(test::readFile(path()), "# comment\nPEXELS_API_KEY=pex-1\nOTHER=1\nPIXABAY_API_KEY=pix\n");
    EXPECT_EQ(EnvFile::WriteError::unsafeValue().message, env.set(ProviderKey::xai, "a\nb").error().message);
}

TEST_F(EnvFileTest, UnreadableOrForeignFilesAreNeverOverwritten) {
    const std::string latin1 = "GEMINI_API_KEY=caf\xE9\n";
    test::writeFile(path(), latin1);
    EnvFile env = file(false, nullptr);
    Result<void> refused = env.set(ProviderKey::gemini, "new");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, EnvFile::WriteError::unreadable("ไม่ใช่ข้อความ UTF-8").message);
    EXPECT_EQ(test::readFile(path()), latin1);
    EXPECT_FALSE(fs::exists(backup()));

    if (::geteuid() != 0) { // root reads anything
        test::writeFile(path(), "GEMINI_API_KEY=old\n");
        fs::permissions(path(), fs::perms::none);
        EXPECT_FALSE(env.remove(ProviderKey::gemini).ok());
        fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(test::readFile(path()), "GEMINI_API_KEY=old\n");
    }
}

TEST_F(EnvFileTest, AppOwnedFileLosesTheKeyWhenTheStoreTakesIt) {
    test::writeFile(path(), "ELEVENLABS_API_KEY=old\nOTHER=1\n");
    test::writeFile(backup(), "ELEVENLABS_API_KEY=older\n");
    EnvFile env = file(true, store);
    ASSERT_OK(env.set(ProviderKey::elevenLabs, "new-key"));
    EXPECT_EQ(store->get("ELEVENLABS_API_KEY"), "new-key");
    EXPECT_EQ(test::readFile(path()), "# ELEVENLABS_API_KEY=\nOTHER=1\n");
    EXPECT_EQ(test::readFile(backup()), "# ELEVENLABS_API_KEY=\n");
}

TEST_F(EnvFileTest, ForeignFileKeepsTheKeyInStepWithTheStore) {
    test::writeFile(path(), "OPENAI_API_KEY=old\n");
    EnvFile env = file(false, store);
    ASSERT_OK(env.set(ProviderKey::openAI, "new"));
    EXPECT_EQ(test::readFile(path()), "OPENAI_API_KEY=new\n");

    // Without a file nothing is created.
    test::TempDir empty;
    EnvFile none = EnvFile::forKitRoot(empty.path(), store);
    none.appOwnedOverride = false;
    ASSERT_OK(none.set(ProviderKey::xai, "x"));
    EXPECT_FALSE(fs::exists(empty / ".env"));
}

TEST_F(EnvFileTest, ReadBackMismatchIsReported) {
    store->setCorrupting({"GEMINI_API_KEY"});
    Result<void> saved = file(false, store).set(ProviderKey::gemini, "v");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, SecretStoreError::readBackMismatch().message);
}

TEST_F(EnvFileTest, RemovingAStoredKeyLeavesAFileWithoutItUntouched) {
    test::writeFile(path(), "OTHER=1\r\n");
    ASSERT_OK(store->set("GEMINI_API_KEY", "g"));
    ASSERT_OK(file(false, store).remove(ProviderKey::gemini));
    EXPECT_FALSE(store->get("GEMINI_API_KEY"));
    EXPECT_EQ(test::readFile(path()), "OTHER=1\r\n");

    ASSERT_OK(file(false, nullptr).remove(ProviderKey::openAI));
    EXPECT_EQ(test::readFile(path()), "OTHER=1\n# OPENAI_API_KEY=\n");
}

TEST_F(EnvFileTest, PlantedTemporaryLinkIsNotFollowed) {
    test::writeFile(path(), "OTHER=1\n");
    test::writeFile(dir / "victim", "untouched\n");
    fs::create_symlink(dir / "victim", dir / ".env.orvextmp");
    fs::create_symlink(dir / "victim", dir / ".env.orvexbak.tmp");
    ASSERT_OK(file(false, nullptr).set(ProviderKey::gemini, "g"));
    EXPECT_EQ(test::readFile(dir / "victim"), "untouched\n");
    EXPECT_EQ(test::readFile(path()), "OTHER=1\nGEMINI_API_KEY=g\n");
    EXPECT_EQ(test::readFile(backup()), "OTHER=1\n");
}

TEST_F(EnvFileTest, AFolderInTheBackupsPlaceIsReplacedOnlyWhenEmpty) {
    test::writeFile(path(), "OTHER=1\n");
    fs::create_directories(backup() / "keep");
    test::writeFile(backup() / "keep" / "file", "data");
    EXPECT_FALSE(file(false, nullptr).set(ProviderKey::gemini, "g").ok());
    EXPECT_EQ(test::readFile(backup() / "keep" / "file"), "data");
    EXPECT_EQ(test::readFile(path()), "OTHER=1\n");

    fs::remove_all(backup());
    fs::create_directories(backup());
    ASSERT_OK(file(false, nullptr).set(ProviderKey::gemini, "g"));
    EXPECT_EQ(test::readFile(backup()), "OTHER=1\n");
}

TEST_F(EnvFileTest, AppOwnershipIsDecidedByPhysicalPaths) {
    test::TempDir home;
    test::ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    fs::path folder = home / ".local" / "share" / "Dizezov";
    fs::create_directories(folder / "Workspace");
    fs::create_directory_symlink(folder / "Workspace", home / "link");
    EXPECT_TRUE(EnvKeyMigration::isAppOwned(home / "link" / ".env", home.path()));
    EXPECT_TRUE(EnvKeyMigration::isAppOwned(folder / "Workspace" / ".env", home.path()));
    EXPECT_FALSE(EnvKeyMigration::isAppOwned(home / ".local" / "share" / "DizezovOther" / ".env", home.path()));
    EXPECT_FALSE(EnvKeyMigration::isAppOwned(folder, home.path()));
}

} // namespace
} // namespace rediv
