#include "runtime/kit_linker.h"

#include "runtime/font_library.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(KitLinker, PhysicalResolvesTheExistingPartAndKeepsTheRest) {
    test::TempDir dir;
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    const std::string real = fs::canonical(dir / "real").string();
    EXPECT_EQ(KitLinker::physical(dir / "link" / "x" / ".." / "new" / "file"), real + "/new/file");
    EXPECT_EQ(KitLinker::physical(dir / "link/"), real);
}

TEST(KitLinker, VendorRootFollowsALinkedAgentsFolder) {
    test::TempDir dir;
    fs::create_directories(dir / "vendor" / "kit" / ".agents");
    fs::create_directories(dir / "workspace");
    fs::create_directory_symlink("../vendor/kit/.agents", dir / "workspace" / ".agents");
    EXPECT_EQ(KitLinker::vendorRoot(dir / "workspace"), dir / "vendor" / "kit");
    EXPECT_EQ(KitLinker::vendorRoot(dir / "vendor" / "kit"), dir / "vendor" / "kit");
}

TEST(FontLibrary, FontsFolderRule) {
    test::TempDir dir;
    fs::create_directories(dir / "res" / "Fonts");
    fs::create_directories(dir / "src" / "Resources" / "Fonts");
    test::writeFile(dir / "src" / "Resources" / "Fonts" / "CATALOG.json", "{}");
    EXPECT_EQ(FontLibrary::findFontsDirectory({{"REDIV_FONTS_DIR", (dir / "res").string()}}, dir / "res", dir / "src"),
              dir / "res");
    EXPECT_EQ(FontLibrary::findFontsDirectory({{"REDIV_FONTS_DIR", (dir / "none").string()}}, dir / "res", dir / "src"),
              dir / "src" / "Resources" / "Fonts");
    test::writeFile(dir / "res" / "Fonts" / "CATALOG.json", "{}");
    EXPECT_EQ(FontLibrary::findFontsDirectory({}, dir / "res", dir / "src"), dir / "res" / "Fonts");
    EXPECT_FALSE(FontLibrary::findFontsDirectory({}, dir / "x", dir / "y"));
}

} // namespace
} // namespace rediv
