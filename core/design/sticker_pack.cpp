#include "design/sticker_pack.h"

#include "base/json_value.h"
#include "platform/file_util.h"
#include "runtime/app_resources.h"

namespace rediv::StickerPack {

namespace fs = std::filesystem;

namespace {

fs::path catalogFile(const fs::path& folder) {
    return folder / "emoji" / "catalog.json";
}

bool isPackFolder(const fs::path& folder) {
    return !folder.empty() && pathExists(catalogFile(folder));
}

bool isKnownGroup(std::string_view group) {
    for (const Group& known : groups) {
        if (known.id == group)
            return true;
    }
    return false;
}

// A slug becomes a file name: one that could name another folder's file
// (empty, ".", "..", a separator, NUL) lists no picture.
bool isSafeSlug(std::string_view slug) {
    return !slug.empty() && slug != "." && slug != ".." &&
           slug.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

struct Entry {
    std::string slug;
    std::string name;
    std::string group;
};

std::optional<std::vector<Entry>> decodeCatalog(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONValue* items = json->find("items");
    if (items == nullptr || !items->isArray())
        return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(items->asArray().size());
    for (const JSONValue& item : items->asArray()) {
        if (!item.isObject())
            return std::nullopt;
        const JSONValue* slug = item.find("slug");
        const JSONValue* name = item.find("name");
        const JSONValue* group = item.find("group");
        if (!slug || !slug->isString() || !name || !name->isString() || !group || !group->isString())
            return std::nullopt;
        entries.push_back({slug->asString(), name->asString(), group->asString()});
    }
    return entries;
}

} // namespace

std::optional<fs::path> findDirectory(const EnvironmentMap& environment, const fs::path& resourcesFolder,
                                      const fs::path& sourceFolder) {
    if (auto named = nonEmptyValue(environment, "REDIV_STICKERS_DIR"); named && isPackFolder(*named))
        return fs::path(*named);
    if (!resourcesFolder.empty() && isPackFolder(resourcesFolder / "Stickers"))
        return resourcesFolder / "Stickers";
    if (!sourceFolder.empty() && isPackFolder(sourceFolder / "Resources" / "Stickers"))
        return sourceFolder / "Resources" / "Stickers";
    return std::nullopt;
}

const std::optional<fs::path>& directory() {
    static const std::optional<fs::path> folder =
        findDirectory(processEnvironment(), appResourcesFolder(), sourceResourcesRoot());
    return folder;
}

std::vector<Sticker> load(const std::optional<fs::path>& folder) {
    if (!folder)
        return {};
    Result<std::string> text = readFileBytes(catalogFile(*folder));
    if (!text)
        return {};
    std::optional<std::vector<Entry>> entries = decodeCatalog(*text);
    if (!entries)
        return {};
    std::vector<Sticker> stickers;
    for (Entry& entry : *entries) {
        if (!isKnownGroup(entry.group) || !isSafeSlug(entry.slug))
            continue;
        fs::path picture = *folder / "emoji" / (entry.slug + ".png");
        if (!pathExists(picture))
            continue;
        stickers.push_back(
            {std::move(entry.slug), std::move(entry.name), std::move(entry.group), std::move(picture)});
    }
    return stickers;
}

std::vector<Sticker> load() { return load(directory()); }

} // namespace rediv::StickerPack
