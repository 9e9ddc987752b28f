#include "runtime/secret_store.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <libsecret/secret.h>

#include "support/test_support.h"

extern char** environ;

namespace rediv {
namespace {

namespace fs = std::filesystem;

// A private session bus with an unlocked keyring daemon on it, under a
// temporary home, for the life of one test.
class PrivateKeyring {
public:
    PrivateKeyring() {
        m_bus = findProgram("dbus-daemon");
        m_keyring = findProgram("gnome-keyring-daemon");
        if (m_bus.empty() || m_keyring.empty()) {
            m_problem = "dbus-daemon or gnome-keyring-daemon is not installed";
            return;
        }
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        std::string address = "unix:path=" + (m_home.path() / "run" / "bus").string();
        m_busPid = spawn({m_bus, "--session", "--nofork", "--nopidfile", "--address=" + address}, "",
                         {"HOME=" + m_home.path().string(), "XDG_RUNTIME_DIR=" + (m_home.path() / "run").string()});
        if (m_busPid <= 0 || !waitFor([&] { return fs::exists(m_home.path() / "run" / "bus"); })) {
            m_problem = "the private session bus did not start";
            return;
        }
        m_address = address;
        m_keyringPid = spawn({m_keyring, "--foreground", "--unlock", "--components=secrets"}, "test-password",
                             {"HOME=" + m_home.path().string(), "XDG_RUNTIME_DIR=" + (m_home.path() / "run").string(),
                              "DBUS_SESSION_BUS_ADDRESS=" + address});
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        if (m_keyringPid <= 0 || !waitFor([] { return KeyringSecretStore::serviceAvailable(); })) {
            m_problem = "gnome-keyring-daemon did not take the Secret Service name";
            return;
        }
    }

    ~PrivateKeyring() {
        for (pid_t pid : {m_keyringPid, m_busPid}) {
            if (pid <= 0)
                continue;
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    const std::string& problem() const { return m_problem; }

private:
    static std::string findProgram(const std::string& name) {
        for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"})
            if (::access((std::string(folder) + "/" + name).c_str(), X_OK) == 0)
                return std::string(folder) + "/" + name;
        return {};
    }

    template <typename Ready> static bool waitFor(Ready ready) {
        return test::eventually(ready);
    }

    static pid_t spawn(const std::vector<std::string>& argv, const std::string& input,
                       const std::vector<std::string>& extraEnv) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The overrides replace the inherited values (the first of two
        // entries with one name is the one a program sees).
        std::vector<std::string> envStrings(extraEnv);
        for (char** e = environ; *e; ++e) {
            std::string entry(*e);
            std::string name = entry.substr(0, entry.find('='));
            bool overridden = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& extra) {
                return extra.compare(0, name.size() + 1, name + "=") == 0;
            });
            if (!overridden)
                envStrings.push_back(std::move(entry));
        }
        std::vector<char*> args, env;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : envStrings)
            env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[0]);
        if (rc == 0 && !input.empty())
            (void)!::write(pipeFds[1], input.data(), input.size());
        ::close(pipeFds[1]);
        return rc == 0 ? pid : -1;
    }

    test::TempDir m_home;
    std::string m_bus;
    std::string m_keyring;
    std::string m_address;
    pid_t m_busPid = -1;
    pid_t m_keyringPid = -1;
    std::string m_problem;
};

class KeyringSecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_keyring = std::make_unique<PrivateKeyring>();
        if (!m_keyring->problem().empty())
            GTEST_SKIP() << "no keyring for this test: " << m_keyring->problem();
    }
    void TearDown() override { m_keyring.reset(); }

    std::unique_ptr<PrivateKeyring> m_keyring;
};

TEST_F(KeyringSecretStoreTest, ValuesReachAnotherInstanceUnderTheirTargetName) {
    EXPECT_TRUE(KeyringSecretStore::serviceAvailable());
    {
        KeyringSecretStore writer;
        ASSERT_OK(writer.set("OPENAI_API_KEY", "sk-ทดสอบ-1"));
    }
    KeyringSecretStore reader; // a fresh cache reads the keyring itself
    EXPECT_EQ(reader.get("OPENAI_API_KEY"), "sk-ทดสอบ-1");

    // The item carries the label and attributes that other installations look for.
    GError* error = nullptr;
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, (gpointer) "target", (gpointer) "th.dizezov.keys/OPENAI_API_KEY");
    g_hash_table_insert(attributes, (gpointer) "username", (gpointer) "OPENAI_API_KEY");
    GList* items = secret_service_search_sync(nullptr, nullptr, attributes,
                                              static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL |
                                                                             SECRET_SEARCH_UNLOCK |
                                                                             SECRET_SEARCH_LOAD_SECRETS),
                                              nullptr, &error);
    g_hash_table_unref(attributes);
    ASSERT_EQ(error, nullptr);
    ASSERT_EQ(g_list_length(items), 1u);
    gchar* label = secret_item_get_label(SECRET_ITEM(items->data));
    EXPECT_STREQ(label, "th.dizezov.keys/OPENAI_API_KEY");
    g_free(label);
    g_list_free_full(items, g_object_unref);
}

TEST_F(KeyringSecretStoreTest, MissingNamesAreCachedAndDeletingThemSucceeds) {
    KeyringSecretStore store;
    EXPECT_FALSE(store.get("PEXELS_API_KEY"));
    // Written behind the instance's back: the cache still answers none.
    {
        KeyringSecretStore other;
        ASSERT_OK(other.set("PEXELS_API_KEY", "p"));
    }
    EXPECT_FALSE(store.get("PEXELS_API_KEY"));

    EXPECT_OK(store.remove("PIXABAY_API_KEY"));
    EXPECT_FALSE(store.get("PIXABAY_API_KEY"));
    EXPECT_OK(store.remove("PEXELS_API_KEY"));
    EXPECT_FALSE(KeyringSecretStore().get("PEXELS_API_KEY"));
}

TEST_F(KeyringSecretStoreTest, EmptyValueReadsAsEmptyTextButIsNotHandedToChildren) {
    {
        KeyringSecretStore writer;
        ASSERT_OK(writer.set("GEMINI_API_KEY", ""));
        ASSERT_OK(writer.set("PEXELS_API_KEY", "pex"));
    }
    KeyringSecretStore reader;
    EXPECT_EQ(reader.get("GEMINI_API_KEY"), "");
    EXPECT_EQ(SecretStore::childEnvironment(ProviderKeyScope::all, &reader),
              (EnvironmentMap{{"PEXELS_API_KEY", "pex"}}));
}

} // namespace
} // namespace rediv
