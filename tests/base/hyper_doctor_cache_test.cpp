#include "base/hyper_doctor_cache.h"

#include <sys/stat.h>
#include <utime.h>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

TEST(HyperDoctorCache, EntriesLiveForJustUnderAnHour) {
    test::TempDir dir;
    const fs::path file = dir / "cache" / "hyperframes-doctor.json";
    HyperDoctorCache::save("ok\n", "k", 1000, file);
    EXPECT_EQ(HyperDoctorCache::load("k", 1000 + 3599, file), "ok\n");
    EXPECT_FALSE(HyperDoctorCache::load("k", 1000 + 3600, file));
    EXPECT_FALSE(HyperDoctorCache::load("k", 999, file)); // saved "in the future"
    EXPECT_FALSE(HyperDoctorCache::load("other", 1001, file));
    HyperDoctorCache::clear(file);
    EXPECT_FALSE(fs::exists(file));
    HyperDoctorCache::clear(file);
}

TEST(HyperDoctorCache, MalformedFilesGiveNothing) {
    test::TempDir dir;
    for (const char* content : {"[1]", R"({"key":"k","saved":"1","stdout":"x"})", "not json",
                                R"({"key":"k","saved":1,"stdout":2})"}) {
        test::writeFile(dir / "c.json", content);
        EXPECT_FALSE(HyperDoctorCache::load("k", 2, dir / "c.json")) << content;
    }
}

TEST(HyperDoctorCache, KeyFollowsThePackageFileAndIgnoresCase) {
    test::TempDir dir;
    const fs::path bin = dir / "Bin";
    fs::create_directories(bin / "node_modules" / "hyperframes");
    test::writeFile(bin / "hyperframes", "#!/bin/sh\n");
    const fs::path package = bin / "node_modules" / "hyperframes" / "package.json";
    test::writeFile(package, "{}");
    struct utimbuf times{1000, 1700000000};
    ::utime(package.c_str(), &times);

    auto key = HyperDoctorCache::key((bin / "hyperframes").string());
    ASSERT_TRUE(key);
    std::string lower = (bin / "hyperframes").string();
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(*key, lower + "|1700000000000|2");

    times.modtime = 1700000001;
    ::utime(package.c_str(), &times);
    EXPECT_NE(HyperDoctorCache::key((bin / "hyperframes").string()), key);
    EXPECT_FALSE(HyperDoctorCache::key((dir / "missing").string()));
}

TEST(HyperDoctorCache, ALinkedExecutableFindsItsPackageFolder) {
    test::TempDir dir;
    const fs::path package = dir / "lib" / "hyperframes";
    fs::create_directories(package / "dist" / "bin");
    test::writeFile(package / "package.json", "{\"v\":1}");
    test::writeFile(package / "dist" / "bin" / "cli.js", "x");
    fs::create_directories(dir / "bin");
    fs::create_symlink(package / "dist" / "bin" / "cli.js", dir / "bin" / "hyperframes");
    auto key = HyperDoctorCache::key((dir / "bin" / "hyperframes").string());
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->ends_with("|7")) << *key; // the package file's size, not the script's

    // No package within reach: the executable itself.
    test::writeFile(dir / "lone", "abc");
    EXPECT_TRUE(HyperDoctorCache::key((dir / "lone").string())->ends_with("|3"));
}

} // namespace
} // namespace rediv
