#include "runtime/secret_store.h"

#include "support/test_support.h"

namespace rediv {
namespace {

std::map<std::string, std::string, std::less<>> allEightKeys() {
    return {{"GEMINI_API_KEY", "g"}, {"OPENROUTER_API_KEY", "o"}, {"XAI_API_KEY", "x"},   {"OPENAI_API_KEY", "a"},
            {"ELEVENLABS_API_KEY", "e"}, {"KLIPY_API_KEY", "k"},  {"PEXELS_API_KEY", "p"}, {"PIXABAY_API_KEY", "b"}};
}

TEST(SecretStore, ScopesDecideWhichKeysAChildGets) {
    InMemorySecretStore store(allEightKeys());
    EXPECT_TRUE(SecretStore::childEnvironment(ProviderKeyScope::none, &store).empty());
    EXPECT_TRUE(SecretStore::childEnvironment(ProviderKeyScope::all, nullptr).empty());
    EXPECT_EQ(SecretStore::childEnvironment(ProviderKeyScope::freeStock, &store),
              (EnvironmentMap{{"PEXELS_API_KEY", "p"}, {"PIXABAY_API_KEY", "b"}, {"KLIPY_API_KEY", "k"}}));
    EXPECT_EQ(SecretStore::childEnvironment(ProviderKeyScope::all, &store).size(), 8u);
}

TEST(SecretStore, EmptyStoredValuesAreLeftOutAndNotTrimmed) {
    InMemorySecretStore store({{"GEMINI_API_KEY", ""}, {"OPENAI_API_KEY", " a "}, {"GOOGLE_API_KEY", "goog"}});
    EXPECT_EQ(SecretStore::childEnvironment(ProviderKeyScope::all, &store),
              (EnvironmentMap{{"OPENAI_API_KEY", " a "}, {"GOOGLE_API_KEY", "goog"}}));
}

TEST(SecretStore, InjectKeepsNonBlankValuesOfTheChild) {
    InMemorySecretStore store({{"GEMINI_API_KEY", "stored"}, {"OPENAI_API_KEY", "stored-o"}, {"XAI_API_KEY", "x"}});
    EnvironmentMap environment{{"GEMINI_API_KEY", "mine"}, {"OPENAI_API_KEY", " \t "}};
    SecretStore::inject(ProviderKeyScope::all, environment, &store);
    EXPECT_EQ(environment, (EnvironmentMap{{"GEMINI_API_KEY", "mine"}, {"OPENAI_API_KEY", "stored-o"},
                                           {"XAI_API_KEY", "x"}}));
}

TEST(SecretStore, OnlyTheCoreProgramGetsTheKeyring) {
    for (const char* name : {"rediv-core", "/opt/bin/rediv-core", "C:/x/REDIV-CORE.exe", "Rediv-Core.EXE"})
        EXPECT_TRUE(SecretStore::isCoreProgram(name)) << name;
    for (const char* name : {"", "base_tests", "rediv-core2", "/usr/bin/rediv"})
        EXPECT_FALSE(SecretStore::isCoreProgram(name)) << name;
    // This test program has another name: no store at all, so keys stay in the file.
    EXPECT_EQ(SecretStore::makeDefault(), nullptr);
}

TEST(SecretStore, RevisionGrowsWithEveryChange) {
    InMemorySecretStore store;
    const auto before = SecretStore::revision();
    ASSERT_OK(store.set("A", "1"));
    ASSERT_OK(store.remove("A"));
    SecretStore::setShared(SecretStore::shared());
    EXPECT_EQ(SecretStore::revision(), before + 3);
}

TEST(InMemorySecretStore, FailingAndCorruptingNamesBehaveAsTheirNamesSay) {
    InMemorySecretStore store({}, {"BAD"});
    Result<void> failed = store.set("BAD", "v");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "บันทึกลง Keychain ไม่ได้ (รหัส -25308)");
    EXPECT_FALSE(store.get("BAD"));

    store.setCorrupting({"ODD"});
    ASSERT_OK(store.set("ODD", "v"));
    EXPECT_EQ(store.get("ODD"), "vx");
    EXPECT_EQ(store.all().size(), 1u);
    EXPECT_EQ(SecretStoreError::readBackMismatch().message, "บันทึกลง Keychain แล้วอ่านกลับไม่ตรง");
}

} // namespace
} // namespace rediv
