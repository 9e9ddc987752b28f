#include "skills/vendor_kit.h"

#include "platform/file_util.h"
#include "runtime/kit_linker.h"

namespace rediv {

namespace fs = std::filesystem;

std::optional<std::string> SkillConnector::validate(const fs::path& vendor) {
    if (!isDirectory(vendor))
        return "ไม่พบ " + vendor.string();
    const std::string name = standardizedPath(vendor).filename().string();
    if (!pathExists(vendor / "CLAUDE.md"))
        return "ไม่มี CLAUDE.md ใน " + name;
    if (!pathExists(vendor / ".agents/skills/do40-analyze/SKILL.md"))
        return "ไม่มี .agents/skills/do40-analyze ใน " + name;
    return std::nullopt;
}

bool SkillConnector::bundledKitReady(const KitLayout& layout) { return !validate(layout.bundledKit()).has_value(); }

bool SkillConnector::isUsingBundled(const KitLayout& layout) {
    return pathExists(layout.vendorKit()) &&
           KitLinker::physical(layout.vendorKit()) == KitLinker::physical(layout.bundledKit());
}

std::optional<fs::path> SkillConnector::connectedVendor(const KitLayout& layout) {
    if (!isUsingBundled(layout) || !bundledKitReady(layout))
        return std::nullopt;
    return fs::path(KitLinker::realPath(layout.vendorKit())) / "";
}

Result<void> SkillLibrary::guardOutsideVendor(const fs::path& destination, const KitLayout& layout) {
    const std::string target = KitLinker::physical(destination);
    std::vector<std::string> roots{KitLinker::physical(layout.vendorKit())};
    if (auto vendor = SkillConnector::connectedVendor(layout))
        roots.push_back(KitLinker::physical(*vendor));
    for (const std::string& root : roots)
        if (target == root || target.starts_with(root + "/"))
            return Error::invalidInput("ปลายทางอยู่ในโฟลเดอร์ do40 ของ vendor (" + target +
                                       ") — แอปไม่เขียนที่นั่น");
    return {};
}

} // namespace rediv
