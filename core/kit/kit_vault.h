#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "kit/kit_pack.h"

namespace rediv {

// The kit vault: a private folder of the user's caches in which the kit
// packs are unpacked while at least one core process holds them. Each holder
// leaves a file named by its process id; the last one to leave removes what
// was unpacked. Lock order: the in-process lock, then the vault's file lock.
namespace KitVault {

inline constexpr std::string_view packName = "Kit.mvpack";
inline constexpr std::string_view motionPackName = "Motion.mvpack";
inline constexpr std::string_view stubMarkerName = ".dizezov-stubs";

struct Session {
    std::string packID;
    std::filesystem::path seed;   // <root>/stub-<packID>
    std::filesystem::path engine; // <root>/engine-<packID>

    std::filesystem::path houseScripts() const { return engine / "HouseScripts"; }
    std::filesystem::path engineKit() const { return engine / "kit"; }
    friend bool operator==(const Session&, const Session&) = default;
};

// Why the vault could not be held: `noPack` has no text to show; a damaged
// vault carries its detail inside the Thai description.
struct Failure {
    enum class Kind { damaged, noPack };
    Kind kind = Kind::damaged;
    std::string detail;

    std::optional<std::string> description() const;
    Error error() const;
    static Failure damaged(std::string detail) { return {Kind::damaged, std::move(detail)}; }
    friend bool operator==(const Failure&, const Failure&) = default;
};

// This process's session, acquired on the first successful call. A process
// whose first attempt failed keeps answering none.
std::optional<Session> hold();
// Gives the hold back (nothing without a session); also runs at exit.
void release();
// On SIGINT, SIGTERM, SIGHUP or SIGQUIT the signal watcher kills the
// registered child trees and releases the hold before the process ends.
void releaseOnTermination();

std::optional<Session> current();
std::optional<Failure> failure();
// The open pack of the held session (holding it first).
std::shared_ptr<const KitPack::Reader> reader();
std::optional<std::filesystem::path> seedDir();
std::optional<std::filesystem::path> engineKitDir();
std::optional<std::filesystem::path> houseScriptsDir();

// "Dizezov" in the user's caches folder, and its "vault" folder.
std::filesystem::path cachesRoot();
std::filesystem::path root();
// The packs in the core's resource folder, when the file is there.
std::optional<std::filesystem::path> packURL();
std::optional<std::filesystem::path> motionPackURL();
// The core's resource folder that holds the packs: "Resources" beside the
// program, unless tests or tools pointed the core at another one.
std::filesystem::path resourceFolder();
void setResourceFolder(std::filesystem::path folder);
// Forgets the session without releasing it and clears a recorded failure
// (tests only: a real process never retries).
void resetForTesting();

// An owner-only (0700) folder, made with its parents when missing.
Result<void> makePrivateDir(const std::filesystem::path& folder);
// Runs `body` under the vault's file lock; a lock that cannot be taken fails
// as damaged("lock").
Result<void> withRootLock(const std::function<Result<void>()>& body);

// The sweeps; the caller holds the vault's file lock.
std::vector<int> liveHolders();
void closeEverything();
void pruneStale();

// Writing and unpacking (each folder complete or not at all).
Result<void> write(std::string_view bytes, std::string_view rel, const std::filesystem::path& under);
Result<void> materialize(const KitPack::Reader& reader, std::string_view prefix, const std::filesystem::path& into);
Result<void> materializeStubs(const KitPack::Reader& reader, const std::filesystem::path& into);
Result<void> materializeEngineKit(const KitPack::Reader& reader, const std::filesystem::path& into,
                                  const std::filesystem::path& sharedKitRoot);
std::optional<std::filesystem::path> motionTemplatesDir();

// What the stub seed holds for one seed file.
struct StubForm {
    enum class Kind { stub, copy, skip };
    Kind kind = Kind::skip;
    std::string bytes; // for `stub`
};
StubForm stubForm(std::string_view seedPath, std::string_view bytes);
std::string skillStub(std::string_view bytes);
std::optional<std::string> enginePath(std::string_view seedPath);
extern const std::string_view kitNotice;

// Shows the held pack's stubs in the shared kit home, once per pack id.
void mountStubs(const std::filesystem::path& stubSeed, const std::string& packID,
                const std::filesystem::path& kitHome);
// Removes the seeded files of the kit home that the user never changed,
// except the kit paths in `except`, then folders left empty.
void scrubSeeded(const std::filesystem::path& kit, const std::set<std::string>& except);

} // namespace KitVault
} // namespace rediv
