#include "agents/command_guard.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

struct CommandCase {
    const char* name;
    std::string command;
    std::optional<std::string> reason;
};

CommandGuardConfig windowsConfig() {
    CommandGuardConfig config;
    config.write = {"C:\\Jobs\\run-1"};
    config.secret = {"C:\\Users\\me\\AppData\\Local\\Dizezov\\Runtime\\grants"};
    config.hosts = {"*.elevenlabs.io", "api.openai.com"};
    config.allowPrefixes = {"npm ci"};
    config.allowExact = {"python doctor.py --check"};
    return config;
}

const std::string kNet = ": no network from commands (free assets come through the app's own tools)";
const std::string kKey = "a key file or the app's private folder is off limits";

const CommandCase kCases[] = {
    {"ExactAllowedWithSpaces", "  python doctor.py --check\r\n", std::nullopt},
    {"ExactIsCaseSensitive", "PYTHON doctor.py --check", std::nullopt},
    {"PrefixWithPlainArguments", "npm ci --silent", std::nullopt},
    {"PrefixNeedsTheSpace", "npm cix", "npm" + kNet},
    {"PrefixWithSecondCommand", "npm ci && curl x", "curl" + kNet},
    {"PrefixSmugglesASubshell", "npm ci (iwr http://x)", "iwr" + kNet},
    {"PrefixSmugglesBraces", "npm ci {curl,x}", "curl" + kNet},
    {"EncodedPowerShell", "powershell -enc SQBFAFgA", "-enc hides what runs"},
    {"IexBeforeIrm", "iex (irm x)", "iex hides what runs"},
    {"RemoveItemLowerCase", "Remove-Item x", "remove-item deletes or moves files (ask the user to do it in the app)"},
    {"CurlByFullPath", "C:\\Windows\\System32\\curl.exe -o out", "curl" + kNet},
    {"PythonRemove", "python -c \"import os; os.remove('a')\"", "os.remove deletes or moves files"},
    {"CatEnv", "cat .env", kKey},
    {"TypeEnvLocal", "type config\\.env.local", kKey},
    {"CatEnvrcIsNotAKeyFile", "cat .envrc", std::nullopt},
    {"CatMyEnvIsNotAKeyFile", "cat my.env", std::nullopt},
    {"SecretWithSlashesAndCapitals", "type C:/USERS/ME/APPDATA/LOCAL/DIZEZOV/RUNTIME/GRANTS/x", kKey},
    {"PaidHost", "python x.py https://api.elevenlabs.io/v1",
     "elevenlabs.io is a paid service: only the app may call it, after the user confirms"},
    {"CredentialCall", "python -c \"dpapi(1)\"", "dpapi: the credential store is off limits"},
    {"WriteInside", "echo hi > C:\\Jobs\\run-1\\a.txt", std::nullopt},
    {"WriteOutside", "echo hi > C:\\Other\\a.txt",
     "writes while naming C:\\Other\\a.txt, outside the folders this job may write"},
    {"WriteBareName", "echo hi > a.txt", std::nullopt},
    {"CopyPosixDriveInside", "cp a.txt /c/Jobs/run-1/b.txt", std::nullopt},
    {"CopyParentStep", "cp a.txt ../b.txt", "writes while naming ../, outside the folders this job may write"},
    {"CopyHome", "cp a.txt ~/b.txt", "writes while naming ~/b.txt, outside the folders this job may write"},
    {"CopyEnvVariable", "cp a.txt $env:TEMP",
     "writes while naming $env:TEMP, outside the folders this job may write"},
    {"WriterWithoutPath", "mkdir out", std::nullopt},
    {"ReaderNamesAnyPath", "type C:\\Other\\a.txt", std::nullopt},
};

TEST(CommandGuard, RefusesWithTheFirstRuleThatMatches) {
    const CommandGuardConfig config = windowsConfig();
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandGuard::refusal(c.command, config), c.reason);
    }
}

TEST(CommandGuard, EmptyConfigurationRefusesEveryWriteThatNamesAPath) {
    ASSERT_OK(CommandGuardConfig::fromJSON("{}"));
    const CommandGuardConfig config = *CommandGuardConfig::fromJSON("{}");
    EXPECT_EQ(CommandGuard::refusal("echo hi > C:\\Jobs\\a.txt", config),
              "writes while naming C:\\Jobs\\a.txt, outside the folders this job may write");
    EXPECT_EQ(CommandGuard::refusal("echo hi", config), std::nullopt);
}

TEST(CommandGuard, ConfigurationRoundTripsAndRejectsWrongTypes) {
    const CommandGuardConfig config = windowsConfig();
    Result<std::string> text = writeJSON(config.toJSON());
    ASSERT_OK(text);
    EXPECT_EQ(CommandGuardConfig::fromJSON(*text).value(), config);
    EXPECT_FALSE(CommandGuardConfig::fromJSON(R"({"write":"C:\\x"})"));
    EXPECT_FALSE(CommandGuardConfig::fromJSON(R"({"hosts":[1]})"));
    EXPECT_FALSE(CommandGuardConfig::fromJSON("[]"));
}

// The mode through the real program: exit status and exact standard error.
TEST(CommandGuard, ModeAnswersByStatusAndStandardError) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;
    };
    const std::string bin = test::coreBinary().string();
    const std::vector<Row> rows = {
        {"Allowed", {bin, "--command-guard", "{}"}, R"({"tool_input":{"command":"ls"}})", 0, ""},
        {"Refused", {bin, "--command-guard", "{}"}, R"({"tool_input":{"command":"rm -rf x"}})", 2,
         "Dizezov: rm deletes or moves files (ask the user to do it in the app) - blocked"},
        {"NoConfiguration", {bin, "--command-guard"}, R"({"tool_input":{"command":"ls"}})", 2,
         "Dizezov: command guard misconfigured - blocked"},
        {"WrongTypedConfiguration", {bin, "--command-guard", R"({"write":"x"})"},
         R"({"tool_input":{"command":"ls"}})", 2, "Dizezov: command guard misconfigured - blocked"},
        {"NoCommand", {bin, "--command-guard", "{}"}, R"({"tool_input":{}})", 2,
         "Dizezov: unreadable command - blocked"},
        {"Garbage", {bin, "--command-guard", "{}"}, "\x01\x02garbage", 2, "Dizezov: unreadable command - blocked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const test::RunOutput run = test::runProgram(row.args, row.input);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandGuard, PathsAreFoundInPatternOrder) {
    EXPECT_EQ(CommandGuard::paths("cp C:\\a.txt \"/tmp/b\" ~/c %TEMP% $env:X $HOME \\\\srv\\s ../d"),
              (std::vector<std::string>{"C:\\a.txt", "/tmp/b", "~/c", "%TEMP%", "$env:X", "$HOME", "\\\\srv\\s",
                                        "../"}));
    EXPECT_TRUE(CommandGuard::inside("/d", {"D:\\"}));
    EXPECT_FALSE(CommandGuard::inside("C:\\Jobs\\run-1\\..\\x", {"C:\\Jobs\\run-1"}));
    EXPECT_FALSE(CommandGuard::inside("C:\\Jobs\\run-10", {"C:\\Jobs\\run-1"}));
}

} // namespace
} // namespace rediv
