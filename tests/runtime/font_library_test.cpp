#include "runtime/font_library.h"

#include <unordered_set>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using Category = FontLibrary::Category;
using FontFamily = FontLibrary::FontFamily;

std::string entry(std::string_view family, std::string_view category, std::string_view extra = "") {
    return std::string(R"({"family":")") + std::string(family) +
           R"(","variable":false,"postscript":{"regular":"R","bold":"B","heaviest":"H"},"category":")" +
           std::string(category) + R"(","feel":"f")" + std::string(extra) + "}";
}

std::string catalog(std::initializer_list<std::string> entries) {
    std::string text = R"({"families":[)";
    bool first = true;
    for (const std::string& e : entries) {
        text += (first ? "" : ",") + e;
        first = false;
    }
    return text + "]}";
}

TEST(FontLibrary, FontsFolderRule) {
    test::TempDir dir;
    fs::create_directories(dir / "res" / "Fonts");
    fs::create_directories(dir / "src" / "Resources" / "Fonts");
    test::writeFile(dir / "src" / "Resources" / "Fonts" / "CATALOG.json", "{}");
    // A named folder counts without a catalogue, and the app's folder is not tried.
    EXPECT_EQ(FontLibrary::findFontsDirectory({{"REDIV_FONTS_DIR", (dir / "res").string()}}, dir / "res", dir / "src"),
              dir / "res");
    // Nothing at the named path, or an empty value: the search goes on; a
    // resource "Fonts" folder without its catalogue is passed over.
    EXPECT_EQ(FontLibrary::findFontsDirectory({{"REDIV_FONTS_DIR", (dir / "none").string()}}, dir / "res", dir / "src"),
              dir / "src" / "Resources" / "Fonts");
    EXPECT_EQ(FontLibrary::findFontsDirectory({{"REDIV_FONTS_DIR", ""}}, dir / "res", dir / "src"),
              dir / "src" / "Resources" / "Fonts");
    test::writeFile(dir / "res" / "Fonts" / "CATALOG.json", "{}");
    EXPECT_EQ(FontLibrary::findFontsDirectory({}, dir / "res", dir / "src"), dir / "res" / "Fonts");
    EXPECT_FALSE(FontLibrary::findFontsDirectory({}, dir / "x", dir / "y"));
}

TEST(FontLibrary, CategoryRawValuesAreExact) {
    EXPECT_EQ(FontLibrary::allCategories,
              (std::array{Category::heading, Category::readable, Category::handwriting, Category::display}));
    for (Category category : FontLibrary::allCategories)
        EXPECT_EQ(FontLibrary::categoryFromRaw(FontLibrary::rawValue(category)), category);
    EXPECT_EQ(FontLibrary::rawValue(Category::heading), "หัวข้อหนา");
    EXPECT_EQ(FontLibrary::rawValue(Category::display), "ดิสเพลย์");
    EXPECT_FALSE(FontLibrary::categoryFromRaw("Display"));
    EXPECT_FALSE(FontLibrary::categoryFromRaw(" ลายมือ"));
    EXPECT_FALSE(FontLibrary::categoryFromRaw(""));
}

struct LoaderCase {
    const char* name;
    std::optional<std::string> text; // none: no CATALOG.json at all
    std::vector<std::string> names;  // the families read, in order
};

const LoaderCase kLoaderCases[] = {
    {"NoCatalogue", std::nullopt, {}},
    {"InFileOrder", catalog({entry("B", "ลายมือ"), entry("A", "หัวข้อหนา")}), {"B", "A"}},
    {"UnknownKeysIgnored", catalog({entry("A", "อ่านง่าย", R"(,"weight":900)")}), {"A"}},
    {"EmptyList", R"({"families":[]})", {}},
    {"SecondEntryBadCategory", catalog({entry("A", "ดิสเพลย์"), entry("B", "Display")}), {}},
    {"EntryWithoutVariable", catalog({R"({"family":"A","postscript":{"regular":"R","bold":"B","heaviest":"H"},)"
                                      R"("category":"ลายมือ","feel":"f"})"}),
     {}},
    {"PostscriptMissingHeaviest", catalog({R"({"family":"A","variable":true,"postscript":{"regular":"R","bold":"B"},)"
                                           R"("category":"ลายมือ","feel":"f"})"}),
     {}},
    {"VariableAsText", catalog({R"({"family":"A","variable":"no","postscript":{"regular":"R","bold":"B",)"
                                R"("heaviest":"H"},"category":"ลายมือ","feel":"f"})"}),
     {}},
    {"FamilyAsNumber", catalog({R"({"family":7,"variable":false,"postscript":{"regular":"R","bold":"B",)"
                                R"("heaviest":"H"},"category":"ลายมือ","feel":"f"})"}),
     {}},
    {"EntryNotObject", catalog({entry("A", "ลายมือ"), "[]"}), {}},
    {"NoFamiliesKey", R"({"fonts":[]})", {}},
    {"FamiliesNotArray", R"({"families":{}})", {}},
    {"TopLevelArray", "[]", {}},
    {"NotJSON", "families:", {}},
    {"NotUTF8", "{\"families\":[\"\xff\"]}", {}},
    {"DeeplyNested", std::string(100000, '[') + std::string(100000, ']'), {}},
    {"HugeNumbers", R"({"families":[1e999999]})", {}},
    {"SameNameTwice", catalog({entry("A", "ลายมือ"), entry("A", "ดิสเพลย์")}), {"A", "A"}},
};

class FontLibraryLoader : public testing::TestWithParam<LoaderCase> {};

TEST_P(FontLibraryLoader, ReadsTheCatalogueOrNothing) {
    const LoaderCase& c = GetParam();
    test::TempDir dir;
    if (c.text)
        test::writeFile(dir / "CATALOG.json", *c.text);
    std::vector<FontFamily> families = FontLibrary::loadFamilies(dir.path());
    std::vector<std::string> names;
    for (const FontFamily& family : families)
        names.push_back(family.name);
    EXPECT_EQ(names, c.names);
}

INSTANTIATE_TEST_SUITE_P(Table, FontLibraryLoader, testing::ValuesIn(kLoaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontLibrary, LoaderMapsEveryField) {
    std::vector<FontFamily> families = FontLibrary::decodeCatalog(
        R"({"families":[{"family":"Loma","variable":true,"postscript":{"regular":"Loma","bold":"Loma-Bold",)"
        R"("heaviest":"Loma-Heavy"},"category":"อ่านง่าย","feel":"อ่านง่าย"}]})");
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(families[0], (FontFamily{"Loma", "Loma", "Loma-Bold", "Loma-Heavy", Category::readable, "อ่านง่าย", true}));
    EXPECT_TRUE(FontLibrary::loadFamilies(std::nullopt).empty());
}

TEST(FontLibrary, LookupsKeepCatalogueOrderAndCompareNamesCanonically) {
    const std::vector<FontFamily> list{
        {"Purisa", "P", "P-B", "P-B", Category::handwriting, "a", false},
        {"ปู่", "U", "U-B", "U-B", Category::display, "first", false},
        {"Other", "O", "O-B", "O-B", Category::handwriting, "b", false},
        {"ปู่", "U", "U-B", "U-B", Category::display, "second", false},
    };
    std::vector<FontFamily> handwriting = FontLibrary::familiesIn(Category::handwriting, list);
    ASSERT_EQ(handwriting.size(), 2u);
    EXPECT_EQ(handwriting[0].name, "Purisa");
    EXPECT_EQ(handwriting[1].name, "Other");
    EXPECT_TRUE(FontLibrary::familiesIn(Category::heading, list).empty());

    // The tone mark typed before the lower vowel is the same name in NFC.
    const std::string toneFirst = "\u0E1B\u0E48\u0E39";
    ASSERT_NE(toneFirst, "ปู่");
    std::optional<FontFamily> found = FontLibrary::familyNamed(toneFirst, list);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->feel, "first");
    EXPECT_EQ(FontLibrary::familyNamed("ปู่", list)->feel, "first");
    for (const char* other : {"purisa", "Purisa ", " Purisa", ""})
        EXPECT_FALSE(FontLibrary::familyNamed(other, list)) << other;
}

TEST(FontLibrary, EqualFamiliesHashAlike) {
    const FontFamily a{"Loma", "Loma", "Loma-Bold", "Loma-Bold", Category::readable, "f", false};
    FontFamily b = a;
    EXPECT_EQ(std::hash<FontFamily>()(a), std::hash<FontFamily>()(b));
    b.category = Category::display;
    EXPECT_NE(a, b);
    std::unordered_set<FontFamily> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
} // namespace rediv
