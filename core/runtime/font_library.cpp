#include "runtime/font_library.h"

#include "base/hash_mix.h"
#include "base/json_value.h"
#include "base/unicode_text.h"
#include "platform/file_util.h"
#include "runtime/app_resources.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

const JSONValue* stringMember(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value != nullptr && value->isString() ? value : nullptr;
}

// One entry by the catalogue's schema: every key required, no defaults.
std::optional<FontLibrary::FontFamily> decodeEntry(const JSONValue& entry) {
    if (!entry.isObject())
        return std::nullopt;
    const JSONValue* name = stringMember(entry, "family");
    const JSONValue* variable = entry.find("variable");
    const JSONValue* postscript = entry.find("postscript");
    const JSONValue* category = stringMember(entry, "category");
    const JSONValue* feel = stringMember(entry, "feel");
    if (!name || !variable || !variable->isBool() || !postscript || !postscript->isObject() || !category ||
        !feel)
        return std::nullopt;
    const JSONValue* regular = stringMember(*postscript, "regular");
    const JSONValue* bold = stringMember(*postscript, "bold");
    const JSONValue* heaviest = stringMember(*postscript, "heaviest");
    std::optional<FontLibrary::Category> kind = FontLibrary::categoryFromRaw(category->asString());
    if (!regular || !bold || !heaviest || !kind)
        return std::nullopt;
    return FontLibrary::FontFamily{
        name->asString(), regular->asString(), bold->asString(), heaviest->asString(), *kind,
        feel->asString(), variable->asBool()};
}

} // namespace

std::string_view FontLibrary::rawValue(Category category) {
    switch (category) {
    case Category::heading:
        return "หัวข้อหนา";
    case Category::readable:
        return "อ่านง่าย";
    case Category::handwriting:
        return "ลายมือ";
    case Category::display:
        return "ดิสเพลย์";
    }
    return "";
}

std::optional<FontLibrary::Category> FontLibrary::categoryFromRaw(std::string_view text) {
    for (Category category : allCategories) {
        if (rawValue(category) == text)
            return category;
    }
    return std::nullopt;
}

std::optional<fs::path> FontLibrary::findFontsDirectory(const EnvironmentMap& environment,
                                                        const fs::path& resourcesFolder,
                                                        const fs::path& sourceFolder) {
    if (auto named = nonEmptyValue(environment, "REDIV_FONTS_DIR"); named && pathExists(*named))
        return fs::path(*named);
    if (fs::path fonts = resourcesFolder / "Fonts";
        !resourcesFolder.empty() && pathExists(fonts / "CATALOG.json"))
        return fonts;
    if (fs::path fonts = sourceFolder / "Resources" / "Fonts";
        !sourceFolder.empty() && pathExists(fonts / "CATALOG.json"))
        return fonts;
    return std::nullopt;
}

const std::optional<fs::path>& FontLibrary::fontsDirectory() {
    static const std::optional<fs::path> folder =
        findFontsDirectory(processEnvironment(), appResourcesFolder(), sourceResourcesRoot());
    return folder;
}

std::vector<FontLibrary::FontFamily> FontLibrary::decodeCatalog(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json || !json->isObject())
        return {};
    const JSONValue* entries = json->find("families");
    if (entries == nullptr || !entries->isArray())
        return {};
    std::vector<FontFamily> out;
    out.reserve(entries->asArray().size());
    for (const JSONValue& entry : entries->asArray()) {
        std::optional<FontFamily> family = decodeEntry(entry);
        if (!family)
            return {}; // one broken entry empties the whole catalogue
        out.push_back(std::move(*family));
    }
    return out;
}

std::vector<FontLibrary::FontFamily>
FontLibrary::loadFamilies(const std::optional<fs::path>& fontsDirectory) {
    if (!fontsDirectory)
        return {};
    Result<std::string> text = readFileBytes(*fontsDirectory / "CATALOG.json");
    if (!text)
        return {};
    return decodeCatalog(*text);
}

const std::vector<FontLibrary::FontFamily>& FontLibrary::families() {
    static const std::vector<FontFamily> list = loadFamilies(fontsDirectory());
    return list;
}

std::vector<FontLibrary::FontFamily> FontLibrary::familiesIn(Category category,
                                                             const std::vector<FontFamily>& list) {
    std::vector<FontFamily> out;
    for (const FontFamily& family : list) {
        if (family.category == category)
            out.push_back(family);
    }
    return out;
}

std::vector<FontLibrary::FontFamily> FontLibrary::familiesIn(Category category) {
    return familiesIn(category, families());
}

std::optional<FontLibrary::FontFamily> FontLibrary::familyNamed(std::string_view name,
                                                                const std::vector<FontFamily>& list) {
    const std::string wanted = UnicodeText::nfc(name);
    for (const FontFamily& family : list) {
        if (family.name == name || UnicodeText::nfc(family.name) == wanted)
            return family;
    }
    return std::nullopt;
}

std::optional<FontLibrary::FontFamily> FontLibrary::familyNamed(std::string_view name) {
    return familyNamed(name, families());
}

bool FontLibrary::isAvailable(std::string_view name) {
    return familyNamed(name).has_value();
}

} // namespace rediv

std::size_t std::hash<rediv::FontLibrary::FontFamily>::operator()(
    const rediv::FontLibrary::FontFamily& family) const noexcept {
    std::size_t seed = 0;
    rediv::hashMix(seed, rediv::hashText(family.name));
    rediv::hashMix(seed, rediv::hashText(family.postscriptRegular));
    rediv::hashMix(seed, rediv::hashText(family.postscriptBold));
    rediv::hashMix(seed, rediv::hashText(family.postscriptHeaviest));
    rediv::hashMix(seed, rediv::hashText(rediv::FontLibrary::rawValue(family.category)));
    rediv::hashMix(seed, rediv::hashText(family.feel));
    rediv::hashMix(seed, std::hash<bool>()(family.isVariable));
    return seed;
}
