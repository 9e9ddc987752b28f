#include "kit/kit_vault.h"
#include "base/unicode_text.h"

#include <unistd.h>

#include <chrono>
#include <charconv>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "platform/app_folders.h"
#include "platform/console_control.h"
#include "platform/file_lock.h"
#include "platform/file_util.h"
#include "platform/os_process.h"
#include "runtime/app_resources.h"
#include "runtime/dev_log.h"
#include "runtime/kit_locator.h"

namespace rediv::KitVault {

namespace fs = std::filesystem;

namespace {

struct State {
    std::optional<Session> session;
    std::shared_ptr<const KitPack::Reader> reader;
    std::optional<Failure> lastFailure;
    bool exitHookSet = false;
};

// The resource folder has a lock of its own: the vault's lock is held while
// the pack is looked for.
struct ResourceSetting {
    std::mutex lock;
    fs::path folder;
};

ResourceSetting& resourceSetting() {
    static ResourceSetting instance;
    return instance;
}

std::mutex& lock() {
    static std::mutex instance;
    return instance;
}

State& state() {
    static State instance;
    return instance;
}

} // namespace

fs::path resourceFolder() {
    ResourceSetting& setting = resourceSetting();
    std::lock_guard guard(setting.lock);
    return setting.folder.empty() ? appResourcesFolder() : setting.folder;
}

namespace {

// A damaged vault's own detail is kept as it is; any other error's text becomes the detail.
std::string vaultDetail(const Error& error) {
    static const std::string head = "ไฟล์ Skill ในแอปเสียหาย (";
    static const std::string tail = ") — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications";
    const std::string& text = error.message;
    if (text.starts_with(head) && text.ends_with(tail))
        return text.substr(head.size(), text.size() - head.size() - tail.size());
    return text;
}

std::optional<fs::path> packNamed(std::string_view name, const fs::path& folder) {
    if (folder.empty())
        return std::nullopt;
    fs::path file = folder / std::string(name);
    if (!isRegularFile(file))
        return std::nullopt;
    return file;
}

std::optional<int> decimalInt32(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

bool isAliveHolder(int pid) { return pid > 0 && (pid == ::getpid() || OSProcess::isAlive(pid)); }

void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec); // never follows links: a link is removed as itself
}

std::vector<std::string> listNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

fs::path holderFile() { return root() / "holders" / std::to_string(::getpid()); }

void pruneStaleLogging(bool logRemovals) {
    std::set<std::string> inUse;
    for (int pid : liveHolders()) {
        Result<std::string> text = readFileBytes(root() / "holders" / std::to_string(pid), 4096);
        inUse.insert(std::string(UnicodeText::trimmed(text ? *text : std::string())));
    }
    for (const std::string& name : listNames(root())) {
        bool remove = name.starts_with("seed-") || name.starts_with(".tmp-");
        if (name.starts_with("stub-"))
            remove = !inUse.contains(name.substr(5));
        if (name.starts_with("engine-"))
            remove = !inUse.contains(name.substr(7));
        if (!remove)
            continue;
        removeQuietly(root() / name);
        if (logRemovals)
            DevLog::log(DevLog::Level::info, "kit", "ลบคลัง Skill เก่าที่ไม่มีใครใช้", name);
    }
}

Result<std::pair<Session, std::shared_ptr<const KitPack::Reader>>> acquire() {
    auto pack = packURL();
    if (!pack)
        return Failure::damaged(std::string(packName)).error();
    Result<KitPack::Reader> opened = KitPack::Reader::open(*pack);
    if (!opened)
        return Failure::damaged(opened.error().message).error();
    auto reader = std::make_shared<const KitPack::Reader>(std::move(*opened));
    if (Result<void> made = makePrivateDir(root()); !made)
        return made.error();
    Session session{reader->packID(), root() / ("stub-" + reader->packID()), root() / ("engine-" + reader->packID())};
    Result<void> body = withRootLock([&]() -> Result<void> {
        if (Result<void> r = makePrivateDir(root() / "holders"); !r)
            return r;
        if (liveHolders().empty()) {
            closeEverything();
            if (Result<void> r = makePrivateDir(root() / "holders"); !r)
                return r;
        }
        if (!pathExists(session.seed / "seed-manifest.json"))
            if (Result<void> r = materializeStubs(*reader, session.seed); !r)
                return r;
        if (Result<void> r = makePrivateDir(session.engine); !r)
            return r;
        if (!pathExists(session.houseScripts() / "run_house.py"))
            if (Result<void> r = materialize(*reader, "HouseScripts/", session.houseScripts()); !r)
                return r;
        if (!pathExists(session.engineKit() / ".engine-ready"))
            if (Result<void> r = materializeEngineKit(*reader, session.engineKit(), KitLocator::current().kitRoot); !r)
                return r;
        if (Result<void> r = write(session.packID, std::to_string(::getpid()), root() / "holders"); !r)
            return r;
        pruneStale();
        mountStubs(session.seed, session.packID, KitLocator::current().kitHome);
        return {};
    });
    if (!body)
        return body.error();
    return std::pair{session, reader};
}

// Clears the session and, under the file lock, removes this holder; the last
// holder empties the vault. Called with the in-process lock held.
void giveBack(bool logRemovals) {
    state().session.reset();
    state().reader.reset();
    (void)withRootLock([logRemovals]() -> Result<void> {
        std::error_code ec;
        fs::remove(holderFile(), ec);
        if (liveHolders().empty())
            closeEverything();
        else
            pruneStaleLogging(logRemovals);
        return {};
    });
}

// At exit the developer log may already be gone: nothing is logged, and a
// lock held elsewhere (a thread still holding) is not waited for.
void releaseAtExit() {
    std::unique_lock guard(lock(), std::try_to_lock);
    if (!guard.owns_lock() || !state().session)
        return;
    giveBack(false);
}

} // namespace

std::optional<std::string> Failure::description() const {
    if (kind == Kind::noPack)
        return std::nullopt;
    return "ไฟล์ Skill ในแอปเสียหาย (" + detail + ") — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications";
}

Error Failure::error() const {
    if (kind == Kind::noPack)
        return Error::notFound("no kit pack");
    return Error::invalidInput(*description());
}

fs::path cachesRoot() { return AppFolders::cache(); }

fs::path root() { return cachesRoot() / "vault"; }

std::optional<fs::path> packURL() { return packNamed(packName, resourceFolder()); }

std::optional<fs::path> motionPackURL() { return packNamed(motionPackName, resourceFolder()); }

void setResourceFolder(fs::path folder) {
    ResourceSetting& setting = resourceSetting();
    std::lock_guard guard(setting.lock);
    setting.folder = std::move(folder);
}

void resetForTesting() {
    std::lock_guard guard(lock());
    state().session.reset();
    state().reader.reset();
    state().lastFailure.reset();
}

Result<void> makePrivateDir(const fs::path& folder) {
    std::error_code ec;
    if (!pathExistsOrIsLink(folder)) {
        fs::create_directories(folder, ec);
        if (ec)
            return Error::io("mkdir " + folder.string() + ": " + ec.message());
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec)
        return Error::io("chmod " + folder.string() + ": " + ec.message());
    return {};
}

Result<void> withRootLock(const std::function<Result<void>()>& body) {
    if (Result<void> made = makePrivateDir(root()); !made)
        return made;
    std::shared_ptr<FileLock> held = FileLock::lock(root() / ".lock");
    if (!held)
        return Failure::damaged("lock").error();
    Result<void> result = body();
    held->release();
    return result;
}

std::vector<int> liveHolders() {
    std::vector<int> alive;
    const fs::path holders = root() / "holders";
    for (const std::string& name : listNames(holders)) {
        auto pid = decimalInt32(name);
        if (!pid)
            continue;
        if (isAliveHolder(*pid)) {
            alive.push_back(*pid);
            continue;
        }
        std::error_code ec;
        fs::remove(holders / name, ec);
    }
    return alive;
}

void closeEverything() {
    for (const std::string& name : listNames(root()))
        if (name.starts_with("seed-") || name.starts_with("stub-") || name.starts_with("engine-") ||
            name.starts_with(".tmp-"))
            removeQuietly(root() / name);
    removeQuietly(root() / "holders");
}

void pruneStale() { pruneStaleLogging(true); }

std::optional<Session> hold() {
    std::lock_guard guard(lock());
    State& s = state();
    if (s.session)
        return s.session;
    if (s.lastFailure)
        return std::nullopt;
    const auto started = std::chrono::steady_clock::now();
    if (!packURL()) {
        s.lastFailure = Failure{Failure::Kind::noPack, {}};
        return std::nullopt;
    }
    Result<std::pair<Session, std::shared_ptr<const KitPack::Reader>>> result = acquire();
    if (!result) {
        const Error& error = result.error();
        s.lastFailure = Failure::damaged(vaultDetail(error));
        DevLog::log(DevLog::Level::error, "kit", "เปิดคลัง Skill ไม่ได้", s.lastFailure->detail);
        return std::nullopt;
    }
    s.session = result->first;
    s.reader = result->second;
    if (!s.exitHookSet) {
        s.exitHookSet = true;
        std::atexit(releaseAtExit);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    DevLog::log(DevLog::Level::info, "kit", "เปิดคลัง Skill", fmt::format("{} · {} ms", s.session->packID, ms.count()));
    return s.session;
}

void release() {
    std::lock_guard guard(lock());
    if (state().session)
        giveBack(true);
}

void releaseOnTermination() { ConsoleControl::install([] { release(); }); }

std::optional<Session> current() {
    std::lock_guard guard(lock());
    return state().session;
}

std::optional<Failure> failure() {
    std::lock_guard guard(lock());
    return state().lastFailure;
}

std::shared_ptr<const KitPack::Reader> reader() {
    if (!hold())
        return nullptr;
    std::lock_guard guard(lock());
    return state().reader;
}

std::optional<fs::path> seedDir() {
    auto session = hold();
    return session ? std::optional(session->seed) : std::nullopt;
}

std::optional<fs::path> engineKitDir() {
    auto session = hold();
    return session ? std::optional(session->engineKit()) : std::nullopt;
}

std::optional<fs::path> houseScriptsDir() {
    auto session = hold();
    return session ? std::optional(session->houseScripts()) : std::nullopt;
}

} // namespace rediv::KitVault
