#include "runtime/kit_linker.h"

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

} // namespace
} // namespace rediv
