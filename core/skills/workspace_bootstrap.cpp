#include "skills/workspace_bootstrap.h"

#include <algorithm>
#include <mutex>

#include "kit/kit_vault.h"
#include "platform/file_util.h"
#include "platform/home_directory.h"
#include "runtime/dev_log.h"
#include "runtime/kit_locator.h"
#include "skills/kit_seed_source.h"
#include "skills/skill_connector.h"

namespace rediv::WorkspaceBootstrap {

namespace fs = std::filesystem;

namespace {

std::mutex& startedLock() {
    static std::mutex lock;
    return lock;
}

bool started = false;

} // namespace

std::optional<std::vector<SetupAction>> ensureOnce(HostPlatform platform) {
    // The Workspace is ours on Windows and on Linux; on macOS the app's
    // own shell prepares it.
    if (platform == HostPlatform::macOS)
        return std::nullopt;
    {
        std::lock_guard guard(startedLock());
        if (started)
            return std::nullopt;
        started = true;
    }
    return ensure();
}

std::vector<SetupAction> ensure() {
    (void)KitVault::hold();
    const fs::path kitRoot = KitLocator::current().kitRoot;
    const KitLayout layout = UpdatesCLI::Context::layout(processEnvironment(), kitRoot);
    return run(layout, KitSeedSource::bundledSeedDir(), homeDirectory() / ".claude.json");
}

std::vector<SetupAction> run(const KitLayout& layout, const std::optional<fs::path>& seedDir,
                             const fs::path& claudeJSON) {
    std::vector<SetupAction> actions =
        SkillConnector::launchSync(layout, seedDir, claudeJSON, std::nullopt, std::chrono::system_clock::now());
    KitLocator::invalidate();
    std::vector<const SetupAction*> attention;
    std::size_t changed = 0;
    for (const SetupAction& action : actions) {
        if (action.needsAttention())
            attention.push_back(&action);
        if (action.performed)
            ++changed;
    }
    if (seedDir && attention.empty() && changed == 0)
        return actions;
    std::string detail = seedDir ? "" : "ไม่มีชุด skill ที่มากับแอป (Kit.mvpack เปิดไม่ได้)\n";
    detail += "ทำ " + std::to_string(changed) + " อย่าง · ต้องดู " + std::to_string(attention.size());
    for (std::size_t i = 0; i < attention.size() && i < 4; ++i)
        detail += "\n" + attention[i]->detail;
    const bool warn = !seedDir || !attention.empty();
    DevLog::log(warn ? DevLog::Level::warn : DevLog::Level::info, "kit", "เตรียม Workspace", detail);
    return actions;
}

bool isBuilt(const fs::path& workspace) {
    return pathExists(workspace / "CLAUDE.md") && pathExists(workspace / "AGENTS.md");
}

} // namespace rediv::WorkspaceBootstrap
