#include "runtime/hyper_doctor_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdint>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// The temporary folders' own names are ASCII.
std::string asciiLower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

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

// The package time in whole milliseconds, fractions cut toward zero, also
// for times before 1970.
TEST(HyperDoctorCache, KeyTimesCutMillisecondFractionsTowardZero) {
    test::TempDir dir;
    const fs::path exe = dir / "hf";
    test::writeFile(exe, "ab");
    struct Case {
        std::int64_t seconds;
        long nanoseconds;
        const char* millis;
    };
    const Case cases[] = {
        {1700000000, 999999999, "1700000000999"}, {1700000000, 0, "1700000000000"}, {0, 1, "0"},
        {-2, 500000000, "-1500"}, // -1.5 s
        {-2, 499600000, "-1500"}, // -1.5004 s
        {-1, 999999, "-999"},     // -0.999000001 s
        {-1, 999999999, "0"},     // -0.000000001 s
        {-1, 0, "-1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millis);
        const struct timespec times[2] = {{0, 0}, {static_cast<time_t>(c.seconds), c.nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, exe.c_str(), times, 0), 0);
        struct stat info;
        ASSERT_EQ(::stat(exe.c_str(), &info), 0);
        if (info.st_mtim.tv_sec != c.seconds || info.st_mtim.tv_nsec != c.nanoseconds)
            continue; // this file system cannot hold the time
        auto key = HyperDoctorCache::key(exe.string());
        ASSERT_TRUE(key);
        EXPECT_EQ(*key, asciiLower(exe.string()) + "|" + c.millis + "|2");
    }
}

// Paths differing only in letter case, Thai and other non-ASCII letters
// included, share one key; bytes that are not UTF-8 stay as they are.
TEST(HyperDoctorCache, KeyLowersTheWholePath) {
    test::TempDir dir;
    struct Case {
        const char* written;
        const char* lower;
    };
    const Case cases[] = {
        {"Bin/HF", "bin/hf"},
        {"ÄÖ/ÇİX", "äö/çi\u0307x"},
        {"ΣΟΦΙΑ/Hf", "σοφια/hf"},
        {"โฟลเดอร์/HF", "โฟลเดอร์/hf"},
        {"\xFF" "A/B", "\xFF" "a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        const fs::path exe = dir / c.written;
        fs::create_directories(exe.parent_path());
        test::writeFile(exe, "abc");
        struct utimbuf times{1000, 1700000000};
        ::utime(exe.c_str(), &times);
        auto key = HyperDoctorCache::key(exe.string());
        ASSERT_TRUE(key);
        EXPECT_EQ(*key, asciiLower(dir.path().string()) + "/" + c.lower + "|1700000000000|3");
    }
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
