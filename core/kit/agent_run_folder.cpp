#include "kit/agent_run_folder.h"
#include "base/unicode_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "base/uuid.h"
#include "kit/kit_vault.h"
#include "kit/run_folder_catalog.h"
#include "platform/file_links.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "platform/os_process.h"
#include "runtime/kit_linker.h"
#include "runtime/kit_locator.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec); // a link is removed as itself, never followed
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

Result<void> linkTo(const fs::path& link, const fs::path& target) {
    return FileLinks::link(link, target.string());
}

Result<void> fill(const fs::path& tmp, const fs::path& final, const fs::path& ws, const RunSkillCatalog& catalog,
                  const std::vector<std::string>& names, const fs::path& kitHome) {
    std::error_code ec;
    fs::create_directories(tmp / ".agents" / "skills", ec);
    if (!ec)
        fs::create_directories(tmp / ".claude" / "skills", ec);
    if (ec)
        return Error::io("mkdir " + tmp.string() + ": " + ec.message());
    const KitPack::Reader* reader = catalog.reader.get();
    for (const std::string& name : names) {
        const fs::path out = tmp / ".agents" / "skills" / name;
        if (auto packed = catalog.packed.find(name); packed != catalog.packed.end() && reader) {
            for (const std::string& path : reader->paths()) {
                if (!path.starts_with(packed->second))
                    continue;
                Result<std::string> bytes = reader->data(path);
                if (!bytes)
                    return KitVault::Failure::damaged(path).error();
                if (Result<void> r = KitVault::write(*bytes, path.substr(packed->second.size()), out); !r)
                    return r;
            }
        } else if (auto disk = catalog.onDisk.find(name); disk != catalog.onDisk.end()) {
            if (Result<void> r = linkTo(out, disk->second); !r)
                return r;
        } else {
            continue;
        }
        if (Result<void> r = linkTo(tmp / ".claude" / "skills" / name, final / ".agents" / "skills" / name); !r)
            return r;
    }
    if (reader && catalog.rulesFromPack) {
        Result<std::string> rules = reader->data("KitSeed/do40/CLAUDE.md");
        if (!rules)
            return KitVault::Failure::damaged("KitSeed/do40/CLAUDE.md").error();
        for (const char* file : {"CLAUDE.md", "AGENTS.md"})
            if (Result<void> r = KitVault::write(*rules, file, tmp); !r)
                return r;
        const std::string house = "KitSeed/do40/.agents/house-rules.md";
        if (reader->contains(house)) {
            Result<std::string> bytes = reader->data(house);
            if (!bytes)
                return KitVault::Failure::damaged(house).error();
            if (Result<void> r = KitVault::write(*bytes, ".agents/house-rules.md", tmp); !r)
                return r;
        }
    } else {
        for (const char* file : {"CLAUDE.md", "AGENTS.md"})
            if (pathExists(ws / file))
                if (Result<void> r = linkTo(tmp / file, ws / file); !r)
                    return r;
    }
    for (const char* item : {"output", "system", "doctor.py"})
        if (pathExists(ws / item))
            if (Result<void> r = linkTo(tmp / item, ws / item); !r)
                return r;
    const fs::path assets = kitHome / "do40" / "assets";
    if (isDirectory(assets))
        if (Result<void> r = linkTo(tmp / "assets", KitLinker::physical(assets)); !r)
            return r;
    return {};
}

std::optional<int> ownerOf(const fs::path& ownerFile) {
    Result<std::string> text = readFileBytes(ownerFile, 64);
    if (!text)
        return std::nullopt;
    std::string_view digits = UnicodeText::trimmed(*text);
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    int pid = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return pid;
}

// The modification time of the entry itself (a link is not followed);
// unreadable counts as the distant past.
std::chrono::system_clock::time_point modified(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::chrono::system_clock::time_point::min();
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

bool olderThan(std::chrono::system_clock::time_point now, std::chrono::system_clock::time_point then,
               std::chrono::seconds age) {
    if (then == std::chrono::system_clock::time_point::min())
        return true;
    return now - then > age;
}

} // namespace

fs::path AgentRunFolder::base() { return KitVault::cachesRoot() / "runs"; }

Result<AgentRunFolder> AgentRunFolder::make(const fs::path& workspace, std::string_view text) {
    Request request;
    request.workspace = workspace;
    request.text = std::string(text);
    request.reader = KitVault::reader();
    return make(request);
}

Result<AgentRunFolder> AgentRunFolder::make(const Request& request) {
    if (!request.reader && KitVault::packURL()) {
        auto failure = KitVault::failure();
        auto description = failure ? failure->description() : std::nullopt;
        return Error::toolFailed(description ? *description : std::string(vaultUnavailableReason));
    }
    const fs::path runs = base();
    if (Result<void> r = KitVault::makePrivateDir(runs); !r)
        return r.error();
    const std::string id = lowered(UUID::random().uuidString());
    const fs::path final = runs / id;
    const fs::path ownerFile = runs / (id + std::string(ownerSuffix));
    if (Result<void> r = createFileExclusively(ownerFile, std::to_string(::getpid()), 0600); !r)
        return r.error();
    const fs::path kitHome = request.kitHome.empty() ? KitLocator::current().kitHome : request.kitHome;
    RunSkillCatalog catalog = RunSkillCatalog::make(request.workspace, request.reader, kitHome);
    std::vector<std::string> names = catalog.needed(request.text, request.extra);
    const fs::path ws = standardizedPath(request.workspace);

    std::error_code ec;
    const fs::path tmp = runs / (".tmp-" + UUID::random().uuidString());
    // The temporary folder is made afresh, never an existing one reused.
    if (Result<void> r = KitVault::makePrivateDir(runs); !r || ::mkdir(tmp.c_str(), 0700) != 0) {
        Error error = r ? Error::fromErrno("mkdir", tmp.string(), errno) : r.error();
        fs::remove(ownerFile, ec);
        return error;
    }
    Result<void> filled = fill(tmp, final, ws, catalog, names, kitHome);
    if (filled)
        filled = mvNoReplace(final, tmp);
    if (!filled) {
        removeQuietly(tmp);
        fs::remove(ownerFile, ec);
        return filled.error();
    }
    fs::permissions(final, fs::perms::owner_all, fs::perm_options::replace, ec);
    return AgentRunFolder{final, std::move(names)};
}

std::string AgentRunFolder::rewrite(std::string_view text, const fs::path& workspace) const {
    std::vector<std::string> forms;
    std::error_code ec;
    for (std::string form : {standardizedPath(workspace).string(), KitLinker::physical(workspace),
                             fs::canonical(workspace, ec).string()}) {
        if (form.size() < 2 || std::find(forms.begin(), forms.end(), form) != forms.end())
            continue;
        forms.push_back(std::move(form));
    }
    std::stable_sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string result(text);
    for (const std::string& form : forms) {
        for (const char* suffix : {"/.agents/", "/.claude/", "/CLAUDE.md", "/AGENTS.md"}) {
            const std::string from = form + suffix;
            const std::string to = url.string() + suffix;
            for (std::size_t at = result.find(from); at != std::string::npos; at = result.find(from, at + to.size()))
                result.replace(at, from.size(), to);
        }
    }
    return result;
}

void AgentRunFolder::remove() const {
    removeQuietly(url);
    std::error_code ec;
    fs::remove(url.parent_path() / (url.filename().string() + std::string(ownerSuffix)), ec);
}

void AgentRunFolder::sweep(std::chrono::system_clock::time_point now) {
    const fs::path runs = base();
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(runs, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec)
        return;
    for (const std::string& name : names) {
        if (name.ends_with(ownerSuffix))
            continue;
        const fs::path entry = runs / name;
        if (name.starts_with(".tmp-")) {
            if (olderThan(now, modified(entry), temporaryStaleAfter))
                removeQuietly(entry);
            continue;
        }
        if (name.starts_with('.'))
            continue;
        const fs::path ownerFile = runs / (name + std::string(ownerSuffix));
        auto owner = ownerOf(ownerFile);
        const bool gone = !owner || *owner <= 0 || (*owner != ::getpid() && !OSProcess::isAlive(*owner));
        if (gone || olderThan(now, modified(entry), staleAfter)) {
            removeQuietly(entry);
            std::error_code ignored;
            fs::remove(ownerFile, ignored);
        }
    }
    for (const std::string& name : names) {
        if (!name.ends_with(ownerSuffix))
            continue;
        const std::string folder = name.substr(0, name.size() - ownerSuffix.size());
        if (pathExistsOrIsLink(runs / folder))
            continue;
        // A live maker writes its owner file before its folder is moved into
        // place: its file is left alone for a while.
        auto owner = ownerOf(runs / name);
        const bool ownerAlive = owner && *owner > 0 && (*owner == ::getpid() || OSProcess::isAlive(*owner));
        if (!ownerAlive || olderThan(now, modified(runs / name), temporaryStaleAfter)) {
            std::error_code ignored;
            fs::remove(runs / name, ignored);
        }
    }
}

} // namespace rediv
