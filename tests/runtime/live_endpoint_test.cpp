#include "runtime/live_endpoint.h"

#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(RedivLiveEndpoint, RunFolderIsTakenAsWritten) {
    test::TempDir home;
    test::ScopedEnv homeVar("HOME", home.path().string());
    test::ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(RedivLiveEndpoint::runDir({}), home.path() / ".local/share/Dizezov/run");
    EXPECT_EQ(RedivLiveEndpoint::runDir({{"REDIV_RUN_DIR", ""}}), home.path() / ".local/share/Dizezov/run");
    test::ScopedEnv otherDataHome("XDG_DATA_HOME", (home.path() / "data").string());
    EXPECT_EQ(RedivLiveEndpoint::runDir({}), home.path() / "data/Dizezov/run");
    EXPECT_EQ(RedivLiveEndpoint::runDir({{"REDIV_RUN_DIR", " runs "}}), fs::path(" runs "));
}

TEST(RedivLiveEndpoint, LongSocketPathsMoveToAStableTemporaryName) {
    // "/" + 88 letters + "/rediv.sock" = 100 bytes; one letter less is 99.
    const fs::path short99 = "/" + std::string(87, 'a');
    const fs::path long100 = "/" + std::string(88, 'a');
    EXPECT_EQ(RedivLiveEndpoint::socketPath(short99), short99 / "rediv.sock");
    fs::path hashed = RedivLiveEndpoint::socketPath(long100);
    EXPECT_EQ(hashed.parent_path(), fs::temp_directory_path());
    EXPECT_TRUE(hashed.filename().string().starts_with("dizezov-"));
    EXPECT_EQ(hashed.filename().string().size(), std::string("dizezov-12345678.sock").size());
    EXPECT_EQ(RedivLiveEndpoint::socketPath(long100), hashed);
    // FNV-1a of "/" alone is 0xaf63ec4c8601f430; its low half names the file.
    EXPECT_EQ(RedivLiveEndpoint::socketPath("/" + std::string(200, '/')).filename().string().size(), 21u);
}

TEST(RedivLiveEndpoint, LivenessOfProcessIds) {
    EXPECT_FALSE(RedivLiveEndpoint::isAlive(0));
    EXPECT_FALSE(RedivLiveEndpoint::isAlive(-3));
    EXPECT_TRUE(RedivLiveEndpoint::isAlive(::getpid()));
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Wait for the end without reaping it: the child stays a zombie.
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    EXPECT_FALSE(RedivLiveEndpoint::isAlive(child));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(RedivLiveEndpoint::isAlive(child));
}

TEST(RedivLiveEndpoint, RecordsReadStrictly) {
    auto minimal = RedivLiveEndpoint::Info::fromJSON(
        *parseJSON(R"({"pid":12,"version":"1.0","socket":"/run/x.sock","extra":true})"));
    ASSERT_OK(minimal);
    EXPECT_FALSE(minimal->token);
    EXPECT_FALSE(minimal->openProjectID);
    EXPECT_FALSE(RedivLiveEndpoint::Info::fromJSON(*parseJSON(R"({"pid":12,"version":"1.0"})")).ok());
    EXPECT_FALSE(RedivLiveEndpoint::Info::fromJSON(*parseJSON(R"({"pid":"12","version":"1","socket":"s"})")).ok());

    RedivLiveEndpoint::Info info{7, "2.0", std::string("p1"), "/tmp/a/b.sock", std::string("t")};
    EXPECT_EQ(*info.encoded(), "{\n  \"openProjectID\": \"p1\",\n  \"pid\": 7,\n  \"socket\": \"/tmp/a/b.sock\",\n"
                               "  \"token\": \"t\",\n  \"version\": \"2.0\"\n}");
    EXPECT_EQ(*RedivLiveEndpoint::Info::fromJSON(*parseJSON(*info.encoded())), info);
}

TEST(RedivLiveServer, NeverStartsAndPublishesNothing) {
    test::TempDir run;
    auto server = std::make_shared<RedivLiveServer>(run.path(), "1.0");
    for (int attempt = 0; attempt < 2; ++attempt) {
        Result<void> started = server->start({});
        ASSERT_FALSE(started.ok());
        EXPECT_EQ(started.error().code, ErrorCode::Internal);
        EXPECT_EQ(started.error().message, "live socket is not available on Windows yet");
    }
    server->publish();
    EXPECT_FALSE(fs::exists(run / "live.json"));

    auto other = std::make_shared<RedivLiveServer>(run.path(), "1.0");
    RedivLiveServer::shared() = server;
    other->stop();
    EXPECT_EQ(RedivLiveServer::shared(), server);
    server->stop();
    EXPECT_EQ(RedivLiveServer::shared(), nullptr);
}

} // namespace
} // namespace rediv
