#include "platform/windows_registry.h"

#include "support/test_support.h"

namespace rediv {
namespace {

TEST(WindowsRegistry, ReadsTheMachinePathOfTheEnvironmentFile) {
    using WindowsRegistry::pathFromEnvironmentFile;
    EXPECT_EQ(pathFromEnvironmentFile("PATH=\"/usr/local/bin:/usr/bin\"\nLANG=C\n"), "/usr/local/bin:/usr/bin");
    EXPECT_EQ(pathFromEnvironmentFile("# comment\nexport PATH=/opt/x/bin:/bin\n"), "/opt/x/bin:/bin");
    EXPECT_EQ(pathFromEnvironmentFile("LANG=C\n"), std::nullopt);
    EXPECT_EQ(pathFromEnvironmentFile("PATH=\"\"\n"), std::nullopt);

    test::TempDir dir;
    test::writeFile(dir / "environment", "PATH=\"/a:/b\"\n");
    EXPECT_EQ(WindowsRegistry::freshPATH(dir / "environment"), "/a:/b");
    EXPECT_EQ(WindowsRegistry::freshPATH(dir / "missing"), std::nullopt);
}

} // namespace
} // namespace rediv
