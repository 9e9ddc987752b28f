#include "skills/provider_key_adoption.h"
#include "base/unicode_text.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/file_links.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"
#include "skills/kit_seeder.h"

namespace rediv::SkillConnector {

namespace fs = std::filesystem;

namespace {

using Kind = SetupAction::Kind;

// An existing item (links followed) that is not a folder.
bool isRegular(const fs::path& path) { return pathExists(path) && !isDirectory(path); }

fs::path workspaceEnv(const KitLayout& layout) { return layout.workspace / ".env"; }

void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

std::string markerText(const KitLayout& layout) {
    Result<std::string> text = readFileBytes(pendingEnvFile(layout), 1 << 16);
    return text ? std::string(UnicodeText::trimmed(*text)) : std::string();
}

} // namespace

fs::path pendingEnvFile(const KitLayout& layout) { return layout.kitHome / ".pending-env-source"; }

std::optional<fs::path> adoptableEnv(const KitLayout& layout) {
    if (isUsingBundled(layout) || !FileLinks::destination(layout.vendorKit()))
        return std::nullopt;
    std::error_code ec;
    fs::path env = fs::weakly_canonical(layout.vendorKit() / ".env", ec);
    if (ec || !isRegular(env))
        return std::nullopt;
    return env;
}

std::optional<fs::path> movedAsideEnv(const std::vector<SetupAction>& actions, const KitLayout& layout,
                                      std::chrono::system_clock::time_point now) {
    const bool movedAside = std::any_of(actions.begin(), actions.end(), [](const SetupAction& action) {
        return action.kind == Kind::backup && action.performed;
    });
    if (!movedAside)
        return std::nullopt;
    fs::path env = layout.kitHome / ("do40-previous-" + KitSeeder::timestamp(now)) / ".env";
    return isRegular(env) ? std::optional(env) : std::nullopt;
}

std::optional<fs::path> newestPreviousEnv(const KitLayout& layout) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(layout.kitHome, ec), end; !ec && it != end; it.increment(ec))
        if (std::string name = it->path().filename().string(); name.starts_with("do40-previous-"))
            names.push_back(std::move(name));
    if (ec)
        return std::nullopt;
    std::sort(names.rbegin(), names.rend());
    for (const std::string& name : names)
        if (fs::path env = layout.kitHome / name / ".env"; isRegular(env))
            return env;
    return std::nullopt;
}

std::vector<SetupAction> adoptEnv(const fs::path& source, const KitLayout& layout) {
    const fs::path target = workspaceEnv(layout);
    if (pathExistsOrIsLink(target) || !pathExists(source))
        return {};
    Result<std::string> bytes = readFileBytes(source);
    if (!bytes)
        return {SetupAction(Kind::error, source.string(), "อ่านคีย์จาก .env เดิมไม่ได้")};
    SetupAction action(Kind::create, target.string(), "คัดลอกคีย์จาก " + source.string() + " (ไฟล์เดิมไม่ถูกแตะ)");
    // The temporary copy is created with 0600 before its first byte, so the
    // keys are never readable by others, not even for a moment.
    Result<void> written = writeFileAtomically(target, *bytes, 0600);
    if (written) {
        std::error_code ec;
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        if (ec)
            written = Error::io(ec.message());
    }
    if (written) {
        action.performed = true;
    } else {
        action.kind = Kind::error;
        action.detail += " · " + written.error().message;
    }
    return {action};
}

std::vector<SetupAction> settleEnv(const KitLayout& layout, const std::optional<fs::path>& candidate) {
    const fs::path marker = pendingEnvFile(layout);
    if (pathExistsOrIsLink(workspaceEnv(layout))) {
        removeQuietly(marker);
        return {};
    }
    std::optional<fs::path> recorded;
    if (std::string text = markerText(layout); !text.empty() && isRegular(text))
        recorded = fs::path(text);
    std::optional<fs::path> source;
    if (candidate && isRegular(*candidate))
        source = candidate;
    else if (recorded)
        source = recorded;
    else
        source = newestPreviousEnv(layout);
    if (!source) {
        if (!pathExistsOrIsLink(marker))
            return {};
        const std::string text = markerText(layout);
        removeQuietly(marker);
        return {SetupAction(Kind::error, text,
                            "ไฟล์คีย์เดิม (" + text + ") หายไปก่อนคัดลอก — ใส่คีย์ใหม่ใน Doroz Orariv")};
    }
    std::error_code ec;
    fs::create_directories(layout.kitHome, ec);
    (void)writeFileAtomically(marker, source->string() + "\n");
    std::vector<SetupAction> result = adoptEnv(*source, layout);
    const bool copied = std::any_of(result.begin(), result.end(), [](const SetupAction& action) {
        return action.kind == Kind::create && action.performed;
    });
    if (copied) {
        removeQuietly(marker);
        return result;
    }
    std::vector<SetupAction> kept;
    std::optional<std::string> reason;
    for (SetupAction& action : result) {
        if (action.kind == Kind::error) {
            if (!reason)
                reason = action.detail;
            continue;
        }
        kept.push_back(std::move(action));
    }
    std::string detail = "ยังคัดลอกคีย์เดิมไปที่ " + workspaceEnv(layout).string() + " ไม่ได้";
    if (reason)
        detail += " (" + *reason + ")";
    detail += " — คีย์เดิมอยู่ที่ " + source->string() + " · แอปจะลองใหม่ตอนเปิดครั้งหน้า หรือคัดลอกไฟล์นั้นไปวางเองก็ได้";
    kept.emplace_back(Kind::error, source->string(), std::move(detail));
    return kept;
}

} // namespace rediv::SkillConnector
