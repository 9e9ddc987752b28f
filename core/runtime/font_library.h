#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment_map.h"

namespace rediv {

// The app's font catalogue: the fonts folder that ships beside the program
// and the families its "CATALOG.json" lists. Both are worked out once per
// process, on first use, and never refreshed; nothing here fails or logs.
class FontLibrary final {
public:
    FontLibrary() = delete;

    // Raw values are the Thai labels users see and the catalogue stores.
    enum class Category { heading, readable, handwriting, display };
    static constexpr std::array<Category, 4> allCategories{Category::heading, Category::readable,
                                                           Category::handwriting, Category::display};
    static std::string_view rawValue(Category category);
    // Exactly one of the four raw values (no trimming, no case folding).
    static std::optional<Category> categoryFromRaw(std::string_view text);

    // One catalogue entry; `name` is its id.
    struct FontFamily {
        std::string name;
        std::string postscriptRegular;
        std::string postscriptBold;
        std::string postscriptHeaviest;
        Category category = Category::heading;
        std::string feel;
        bool isVariable = false;

        friend bool operator==(const FontFamily&, const FontFamily&) = default;
    };

    // The folder of the shipped fonts: the existing REDIV_FONTS_DIR; else the
    // app's resource "Fonts" folder when it holds "CATALOG.json"; else the
    // source tree's one in a development build; else none.
    static const std::optional<std::filesystem::path>& fontsDirectory();
    // The same rule with its inputs given.
    static std::optional<std::filesystem::path>
    findFontsDirectory(const EnvironmentMap& environment, const std::filesystem::path& resourcesFolder,
                       const std::filesystem::path& sourceFolder);

    // The families of the fonts folder's catalogue, in file order.
    static const std::vector<FontFamily>& families();
    // The catalogue of a fonts folder read now: empty without a folder, when
    // the file cannot be read, or when any entry breaks the schema.
    static std::vector<FontFamily> loadFamilies(const std::optional<std::filesystem::path>& fontsDirectory);
    // The same for the catalogue's text.
    static std::vector<FontFamily> decodeCatalog(std::string_view text);

    // The families of one category, in catalogue order.
    static std::vector<FontFamily> familiesIn(Category category);
    static std::vector<FontFamily> familiesIn(Category category, const std::vector<FontFamily>& list);
    // The first family whose name equals `name`: case-sensitive, no trimming,
    // canonically equivalent spellings equal (compared in NFC).
    static std::optional<FontFamily> familyNamed(std::string_view name);
    static std::optional<FontFamily> familyNamed(std::string_view name, const std::vector<FontFamily>& list);
    static bool isAvailable(std::string_view name);
};

} // namespace rediv

template <> struct std::hash<rediv::FontLibrary::FontFamily> {
    std::size_t operator()(const rediv::FontLibrary::FontFamily& family) const noexcept;
};
