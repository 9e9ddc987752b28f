#include <set>

#include "media/frame_grab.h"
#include "runtime/font_library.h"
#include "runtime/kit_migration.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// The fonts folder the build makes beside the programs.
fs::path shippedFonts() { return programFolder() / "Resources" / "Fonts"; }

// The PostScript names fontconfig reads from a family folder's font files.
std::set<std::string> postscriptNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
        if (file.path().extension() != ".ttf")
            continue;
        test::RunOutput scan = test::runProgram({"fc-scan", "--format", "%{postscriptname}\n", file.path().string()});
        EXPECT_EQ(scan.status, 0) << scan.err;
        names.insert(scan.out.substr(0, scan.out.find('\n')));
    }
    return names;
}

TEST(ShippedFonts, EveryCatalogueFamilyHasItsFaces) {
    std::vector<FontLibrary::FontFamily> families = FontLibrary::loadFamilies(shippedFonts());
    std::vector<std::string> names;
    for (const FontLibrary::FontFamily& family : families)
        names.push_back(family.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Waree", "Garuda", "Laksaman", "Umpush", "Loma", "Norasi", "Kinnari",
                                               "Purisa", "Sawasdee"}));
    for (const FontLibrary::FontFamily& family : families) {
        SCOPED_TRACE(family.name);
        EXPECT_EQ(family.postscriptRegular, family.name);
        EXPECT_EQ(family.postscriptBold, family.name + "-Bold");
        EXPECT_EQ(family.postscriptHeaviest, family.name + "-Bold");
        EXPECT_FALSE(family.isVariable);
        EXPECT_FALSE(family.feel.empty());
        std::set<std::string> found = postscriptNames(shippedFonts() / family.name);
        EXPECT_TRUE(found.contains(family.postscriptRegular));
        EXPECT_TRUE(found.contains(family.postscriptBold));
        EXPECT_TRUE(found.contains(family.postscriptHeaviest));
        for (const std::string& name : found)
            EXPECT_EQ(name.find("Oblique"), std::string::npos) << name;
        EXPECT_TRUE(fs::is_regular_file(shippedFonts() / family.name / "copyright"));
    }
}

TEST(ShippedFonts, SheetLabelsUseTheFirstHeadingFamilysBoldFace) {
    const std::vector<FontLibrary::FontFamily> families = FontLibrary::loadFamilies(shippedFonts());
    std::optional<fs::path> label = FrameGrab::labelFont(shippedFonts(), families);
    ASSERT_TRUE(label);
    EXPECT_EQ(*label, shippedFonts() / "Waree" / "Waree-Bold.ttf");
    EXPECT_TRUE(fs::is_regular_file(*label));
}

} // namespace
} // namespace rediv
