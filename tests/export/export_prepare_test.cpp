#include "export/export_prepare.h"

#include <gtest/gtest.h>

#include "export_fixture.h"
#include "media/preview_proxy.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using namespace FFmpegExport;

TEST(PreviewProxy, HDRTransfers) {
    EXPECT_TRUE(PreviewProxy::isHDR("smpte2084"));
    EXPECT_TRUE(PreviewProxy::isHDR(" ARIB-STD-B67\n"));
    EXPECT_FALSE(PreviewProxy::isHDR("bt709"));
    EXPECT_FALSE(PreviewProxy::isHDR(""));
}

struct Project {
    test::TempDir dir;
    fs::path a = dir / "a.mp4";
    fs::path b = dir / "b.png";
    fs::path hdr = dir / "hdr.mov";
    TimelineDocument doc;

    Project() {
        for (const fs::path& p : {a, b, hdr})
            test::writeFile(p, "x");
        doc = test::mainRowDocument({test::clipAt(test::exportURL(a), 0, 1, 0), test::clipAt(test::exportURL(b), 0, 1, 1),
                                     test::clipAt(test::exportURL(hdr), 0, 1, 2),
                                     test::clipAt("dizezov-gap://gap", 0, 1, 3)});
    }
};

PrepareSources fakes(std::vector<std::string>* asked = nullptr) {
    PrepareSources s;
    s.ffprobe = "/usr/bin/ffprobe";
    s.duration = [asked](const std::string& path) -> std::optional<double> {
        if (asked)
            asked->push_back(path);
        if (path.ends_with(".png"))
            return std::nullopt;
        return 7.5;
    };
    s.colorTags = [](const std::string& path, const std::string&) -> std::optional<ColorTags> {
        if (path.ends_with("hdr.mov"))
            return ColorTags{"bt2020nc", "smpte2084"};
        return ColorTags{"unknown", "unknown"};
    };
    return s;
}

TEST(ExportPrepare, CollectsDurationsAndColourFacts) {
    Project p;
    std::vector<std::string> asked;
    const auto prepared = prepare(p.doc, false, p.dir.path(), fakes(&asked));
    ASSERT_OK(prepared);
    EXPECT_EQ(asked.size(), 3u); // each source once, the gap clip never
    EXPECT_EQ(prepared->durations, (std::map<std::string, double>{{p.a.string(), 7.5}, {p.hdr.string(), 7.5}}));
    EXPECT_EQ(prepared->transfers, (std::map<std::string, std::string>{{p.hdr.string(), "smpte2084"}}));
    // Untagged pictures are stills and stay out; an untagged video is listed.
    EXPECT_EQ(prepared->untagged, std::set<std::string>{p.a.string()});
    EXPECT_TRUE(prepared->missing.empty());
}

TEST(ExportPrepare, MissingSourcesFailUnlessAllowed) {
    Project p;
    fs::remove(p.a);
    const auto refused = prepare(p.doc, false, p.dir.path(), fakes());
    EXPECT_ERROR(refused, ErrorCode::NotFound);
    EXPECT_EQ(refused.error().message, "ไม่พบไฟล์ต้นฉบับ: " + p.a.string());
    const auto allowed = prepare(p.doc, true, p.dir.path(), fakes());
    ASSERT_OK(allowed);
    EXPECT_EQ(allowed->missing, std::set<std::string>{p.a.string()});
    EXPECT_FALSE(allowed->durations.contains(p.a.string()));
}

TEST(ExportPrepare, AMissingVoiceRecordingIsOnlyReported) {
    Project p;
    const std::string voice = (p.dir / "voice.wav").string();
    p.doc.voiceAudio[p.a.string()] = voice;
    const auto strict = prepare(p.doc, false, p.dir.path(), fakes());
    ASSERT_OK(strict);
    EXPECT_TRUE(strict->missing.empty());
    const auto allowed = prepare(p.doc, true, p.dir.path(), fakes());
    ASSERT_OK(allowed);
    EXPECT_EQ(allowed->missing, std::set<std::string>{voice});
}

TEST(ExportPrepare, CachesAreAskedInTheProjectsCacheFolder) {
    Project p;
    PrepareSources s = fakes();
    fs::path seen;
    s.mattes = [&](const TimelineDocument&, const fs::path& cache) {
        seen = cache;
        return std::map<MatteKey, std::string>{};
    };
    s.silent = [](const TimelineDocument&, const std::optional<std::string>&) {
        return std::set<std::string>{"/x.mp4"};
    };
    const auto prepared = prepare(p.doc, false, p.dir.path(), s);
    ASSERT_OK(prepared);
    EXPECT_EQ(seen, p.dir / "cache");
    EXPECT_EQ(prepared->silent, std::set<std::string>{"/x.mp4"});
}

TEST(ExportPrepare, TitleGroupsFile) {
    test::TempDir dir;
    const fs::path list = dir / "row.ffconcat";
    test::writeFile(list, "ffconcat version 1.0\n");
    const fs::path file = dir / "groups.json";
    const std::string id = "0A1B2C3D-0000-4000-8000-000000000001";

    test::writeFile(file, "[]");
    ASSERT_OK(titleGroups(file.string()));
    EXPECT_TRUE(titleGroups(file.string())->empty());

    test::writeFile(file, R"([{"under":")" + id + R"(","list":")" + list.string() + R"(","other":1}])");
    const auto layers = titleGroups(file.string());
    ASSERT_OK(layers);
    EXPECT_EQ(*layers, (std::vector<TitleLayer>{{*UUID::parse(id), list.string()}}));

    const std::string shape =
        "--title-groups ต้องเป็นไฟล์ JSON [{\"under\": \"<track id>\", \"list\": \"<ffconcat>\"}]: ";
    for (const char* bad : {"{}", "[1]", "not json"}) {
        test::writeFile(file, bad);
        EXPECT_EQ(titleGroups(file.string()).error().message, shape + file.string()) << bad;
    }
    EXPECT_EQ(titleGroups((dir / "none.json").string()).error().message, shape + (dir / "none.json").string());

    const std::string entry = "--title-groups: แต่ละรายการต้องมี under (track id) และ list (ไฟล์ ffconcat ที่มีอยู่): ";
    test::writeFile(file, R"([{"under":"row","list":")" + list.string() + R"("}])");
    EXPECT_EQ(titleGroups(file.string()).error().message,
              entry + R"(["list": ")" + list.string() + R"(", "under": "row"])");
    test::writeFile(file, R"([{"under":")" + id + R"(","list":"/nowhere.ffconcat"}])");
    EXPECT_EQ(titleGroups(file.string()).error().code, ErrorCode::InvalidInput);
}

} // namespace
} // namespace rediv
