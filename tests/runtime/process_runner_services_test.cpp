#include "runtime/process_runner.h"

#include <algorithm>
#include <sys/resource.h>

#include "platform/keep_awake.h"
#include "runtime/paid_grant.h"
#include "runtime/performance_mode.h"
#include "runtime/secret_store.h"
#include "support/test_support.h"

namespace rediv {
namespace {

// What a child receives from the core's own services: the app runtime's
// variables, provider keys by scope, and the paid-work token.
struct ChildServicesTest : ::testing::Test {
    test::TempDir home;
    test::ScopedEnv homeVar{"HOME", home.path().string()};
    test::ScopedEnv runtimeVar{"DIZEZOV_RUNTIME", (home / "rt").string()};
    std::shared_ptr<InMemorySecretStore> store = std::make_shared<InMemorySecretStore>(
        std::map<std::string, std::string, std::less<>>{{"GEMINI_API_KEY", "g"}, {"PEXELS_API_KEY", "p"}});

    void SetUp() override { SecretStore::setShared(store); }
    void TearDown() override { SecretStore::setShared(nullptr); }

    ProcessSpec spec() {
        ProcessSpec built("tool", {});
        built.environment = EnvironmentMap{{"UJUODWF_CELQQ_JBHGS", "inherited"}, {"GEMINI_API_KEY", "  "}};
        return built;
    }
};

TEST_F(ChildServicesTest, KeysFollowTheScopeAndTheRuntimeVariablesAreAdded) {
    ProcessSpec none = spec();
    EnvironmentMap env = ProcessRunner::childEnvironment(none, "/bin");
    EXPECT_EQ(env.at("DIZEZOV_RUNTIME"), (home / "rt").string());
    EXPECT_EQ(env.at("DO40_HOME"), (home / "rt").string());
    EXPECT_EQ(env.at("U2NET_HOME"), (home / "rt" / "models" / "u2net").string());
    EXPECT_FALSE(env.contains("UJUODWF_CELQQ_JBHGS"));
    EXPECT_FALSE(env.contains("PEXELS_API_KEY"));

    ProcessSpec stock = spec();
    stock.providerKeys = ProviderKeyScope::freeStock;
    env = ProcessRunner::childEnvironment(stock, "/bin");
    EXPECT_EQ(env.at("PEXELS_API_KEY"), "p");
    EXPECT_EQ(env.at("GEMINI_API_KEY"), "  ");

    ProcessSpec all = spec();
    all.providerKeys = ProviderKeyScope::all;
    all.extraEnvironment = {{"PEXELS_API_KEY", "caller"}};
    env = ProcessRunner::childEnvironment(all, "/bin");
    EXPECT_EQ(env.at("GEMINI_API_KEY"), "g"); // a blank inherited value is replaced
    EXPECT_EQ(env.at("PEXELS_API_KEY"), "caller");
}

TEST_F(ChildServicesTest, PaidWorkCarriesTheTokenAndEveryKey) {
    PaidGrant::enableForThisProcess();
    ProcessSpec paid = spec();
    paid.paidGrant = true;
    EnvironmentMap env = ProcessRunner::childEnvironment(paid, "/bin");
    ASSERT_TRUE(env.contains("UJUODWF_CELQQ_JBHGS"));
    EXPECT_NE(env.at("UJUODWF_CELQQ_JBHGS"), "inherited");
    EXPECT_TRUE(PaidGrant::verify(env.at("UJUODWF_CELQQ_JBHGS"), AppRuntime{home / "rt"}));
    EXPECT_EQ(env.at("GEMINI_API_KEY"), "g");
    EXPECT_EQ(env.at("PEXELS_API_KEY"), "p");
}

TEST(ProcessRunnerHolds, ARunHoldsTheMachineAwakeUntilItEnds) {
    ProcessSpec probe("/bin/sh", {"-c", "echo running"});
    std::size_t during = 0;
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&](const std::string&) { during = KeepAwake::shared()->count(); };
    auto result = ProcessRunner::run(probe, std::make_shared<ProcessHandle>(), callbacks);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(during, 1u);
    EXPECT_EQ(KeepAwake::shared()->count(), 0u);
}

TEST(ProcessRunnerPriority, TurboKeepsHeavyToolsAtNormalPriority) {
    struct Case {
        const char* mode;
        bool lowered;
    };
    // The test itself may already run lowered; a child never runs higher.
    const int ours = getpriority(PRIO_PROCESS, 0);
    for (const Case& c : {Case{"turbo", false}, Case{"saver", true}}) {
        SCOPED_TRACE(c.mode);
        test::ScopedEnv mode("REDIV_PERFORMANCE_MODE", std::string(c.mode));
        ProcessSpec python("python3", {"-c", "import os; print(os.nice(0))"});
        auto result = ProcessRunner::run(python);
        ASSERT_TRUE(result.ok()) << result.error().message;
        EXPECT_EQ(result->stdout, std::to_string(c.lowered ? std::max(ours, 10) : ours) + "\n");
    }
}

} // namespace
} // namespace rediv
