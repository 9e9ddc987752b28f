#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include <gtest/gtest.h>

#include "base/content_hash.h"
#include "base/url.h"
#include "media/matte_cache.h"
#include "media/stabilize_cache.h"
#include "media/still_clip_ffmpeg.h"
#include "support/test_support.h"
#include "timeline/overlay_cutout.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

// A file of `size` bytes modified at `seconds` since 1970.
fs::path stamped(const fs::path& file, std::size_t size, std::time_t seconds) {
    test::writeFile(file, std::string(size, 'x'));
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    return file;
}

std::string urlOf(const fs::path& file) { return URL::fileURL(file.string()).absoluteString; }

TEST(ContentHash, KnownDigests) {
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
}

TEST(StabilizeCache, NamesByContentAndLevel) {
    test::TempDir dir;
    const fs::path clip = stamped(dir / "a.mp4", 1000, 1700000000);
    const fs::path cache = dir / "cache";
    const fs::path medium = StabilizeCache::file({urlOf(clip), StabilizeLevel::medium}, cache);
    const fs::path strong = StabilizeCache::file({urlOf(clip), StabilizeLevel::strong}, cache);
    const std::string digits = sha256Hex(clip.string() + "|1000|1700000000|s1").substr(0, 20);
    EXPECT_EQ(medium, cache / "stabilized" / (digits + "-medium.mov"));
    EXPECT_EQ(strong, cache / "stabilized" / (digits + "-strong.mov"));
    stamped(clip, 1000, 1700000001);
    EXPECT_NE(StabilizeCache::file({urlOf(clip), StabilizeLevel::medium}, cache), medium);
    const fs::path missing = dir / "gone.mp4";
    EXPECT_EQ(StabilizeCache::file({urlOf(missing), StabilizeLevel::light}, cache).filename(),
              sha256Hex(missing.string() + "|0|0|s1").substr(0, 20) + "-light.mov");
    EXPECT_FALSE(fs::exists(cache));
}

TimelineSegment shot(const std::string& url, std::optional<StabilizeLevel> level, double at,
                     SegmentState state = SegmentState::active) {
    TimelineSegment s;
    s.sourceURL = url;
    s.stabilize = level;
    s.timelineStart = at;
    s.duration = 1;
    s.state = state;
    return s;
}

TEST(StabilizeCache, PendingAndReadyFollowTheShownPictureTracks) {
    test::TempDir dir;
    const std::string a = urlOf(stamped(dir / "a.mp4", 10, 1700000000));
    const std::string b = urlOf(stamped(dir / "b.mp4", 20, 1700000000));
    TimelineDocument d;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.segments = {shot(a, StabilizeLevel::medium, 0), shot(a, StabilizeLevel::medium, 1),
                     shot(a, StabilizeLevel::strong, 2), shot(b, std::nullopt, 3),
                     shot(b, StabilizeLevel::light, 4, SegmentState::ignored)};
    TimelineTrack hidden;
    hidden.kind = TrackKind::overlayVideo;
    hidden.isHidden = true;
    hidden.segments = {shot(b, StabilizeLevel::light, 0)};
    TimelineTrack sound;
    sound.kind = TrackKind::audio;
    sound.segments = {shot(b, StabilizeLevel::strong, 0)};
    d.tracks = {main, hidden, sound};

    std::vector<StabilizeKey> pending = d.pendingStabilizations({});
    EXPECT_EQ(pending, (std::vector<StabilizeKey>{{a, StabilizeLevel::medium}, {a, StabilizeLevel::strong}}));
    const fs::path cache = dir / "cache";
    EXPECT_TRUE(StabilizeCache::ready(d, cache).empty());
    const fs::path made = StabilizeCache::file({a, StabilizeLevel::strong}, cache);
    test::writeFile(made, "mov");
    const auto ready = StabilizeCache::ready(d, cache);
    EXPECT_EQ(ready, (std::map<StabilizeKey, std::string>{{{a, StabilizeLevel::strong}, made.string()}}));
    EXPECT_EQ(d.pendingStabilizations(ready), (std::vector<StabilizeKey>{{a, StabilizeLevel::medium}}));
}

TEST(MatteCache, NamesShareTheDigestAcrossModes) {
    test::TempDir dir;
    const fs::path clip = stamped(dir / "p.mov", 1000, 1700000000);
    const std::string digest = sha256Hex(clip.string() + "|1000|1700000000|m1");
    EXPECT_EQ(MatteCache::file({urlOf(clip), BackgroundRemoval::Mode::person}, dir / "c"),
              dir / "c" / "mattes" / (digest + "-person.mov"));
    EXPECT_EQ(MatteCache::file({urlOf(clip), BackgroundRemoval::Mode::subject}, dir / "c"),
              dir / "c" / "mattes" / (digest + "-subject.mov"));
    EXPECT_EQ(MatteCache::file({urlOf(dir / "none.mov"), BackgroundRemoval::Mode::person}, dir / "c").filename(),
              sha256Hex((dir / "none.mov").string() + "|0|0|m1") + "-person.mov");
}

TEST(MatteCache, ReadyListsExistingMattesOnce) {
    test::TempDir dir;
    const std::string clip = urlOf(stamped(dir / "p.mov", 10, 1700000000));
    TimelineDocument d;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    TimelineSegment s = shot(clip, std::nullopt, 0);
    EXPECT_TRUE(MatteCache::ready(d, dir.path()).empty());
    s.backgroundRemoval = BackgroundRemoval{BackgroundRemoval::Mode::person};
    main.segments = {s, s};
    d.tracks = {main};
    EXPECT_TRUE(MatteCache::ready(d, dir.path()).empty());
    const MatteKey key{clip, BackgroundRemoval::Mode::person};
    test::writeFile(MatteCache::file(key, dir.path()), "mov");
    EXPECT_EQ(MatteCache::ready(d, dir.path()).size(), 1u);
    EXPECT_TRUE(MatteCache::ready(d, dir.path()).contains(key));
}

TEST(VisionFiles, NamesCarryTimeAndStyle) {
    test::TempDir dir;
    const fs::path logo = stamped(dir / "Logo.final.PNG", 5, 1700000000);
    OverlayCutout cut = OverlayCutout::make(urlOf(logo), true, 0.05, "#FFAA00", true);
    EXPECT_EQ(VisionFiles::cutoutName(cut), "Logo.final-cut-1700000000-diecut-050-ffaa00-sh-tl.png");
    cut.dieCut = false;
    cut.shadow = false;
    EXPECT_EQ(VisionFiles::cutoutName(cut), "Logo.final-cut-1700000000-tl.png");
    struct Case {
        double stroke;
        const char* colour;
        bool shadow;
        const char* name;
    };
    const Case cases[] = {{0.0125, "#FFFFFF", false, "Logo.final-cut-1700000000-diecut-013-ffffff.png"},
                          {1.5, "AbC", true, "Logo.final-cut-1700000000-diecut-1500-abc-sh.png"},
                          {0, "#000000", false, "Logo.final-cut-1700000000-diecut-000-000000.png"},
                          {1e300, "#000000", false, "Logo.final-cut-1700000000-diecut-9223372036854775807-000000.png"}};
    for (const Case& c : cases)
        EXPECT_EQ(VisionFiles::productName(logo, ProductCutout::Style{c.stroke, c.colour, c.shadow}), c.name);
    EXPECT_EQ(VisionFiles::productName(logo, std::nullopt), "Logo.final-cut-1700000000.png");
    EXPECT_EQ(VisionFiles::mtime(dir / "missing.png"), 0);
}

TEST(StillClipFFmpeg, NamesFollowPictureAndShape) {
    test::TempDir dir;
    const fs::path picture = stamped(dir / "shot.png", 100, 1700000000);
    using StillClipFFmpeg::Spec;
    EXPECT_EQ(StillClipFFmpeg::shapeText({}), "600|0x0|contain");
    const auto name = [&](const Spec& spec) { return StillClipFFmpeg::file(picture, spec, dir / "c"); };
    EXPECT_EQ(name({10.4}), name({9.6}));
    EXPECT_NE(name({10.5}), name({10.4}));
    EXPECT_NE(name({10, 1080, 1920, StillClipFFmpeg::Fit::cover}), name({10, 1080, 1920}));
    char expected[64];
    std::snprintf(expected, sizeof expected, "still-%llx.mp4",
                  static_cast<unsigned long long>(fnv1a64(picture.string() + "|100|1700000000|600|0x0|contain|f1")));
    EXPECT_EQ(name({}), dir / "c" / "stills" / expected);
    EXPECT_EQ(StillClipFFmpeg::shapeText(StillClipFFmpeg::Spec{NAN}), "0|0x0|contain");
    EXPECT_EQ(StillClipFFmpeg::shapeText(StillClipFFmpeg::Spec{1e300}), "9223372036854775807|0x0|contain");
    const fs::path before = name({});
    stamped(picture, 100, 1700000100);
    EXPECT_NE(name({}), before);
}

TEST(StillClipFFmpeg, PicturesByExtension) {
    EXPECT_TRUE(StillClipFFmpeg::isImage("PHOTO.JPG"));
    EXPECT_TRUE(StillClipFFmpeg::isImage("shot.Heic"));
    EXPECT_FALSE(StillClipFFmpeg::isImage("clip.mp4"));
    EXPECT_FALSE(StillClipFFmpeg::isImage("README"));
}

TEST(StillClipFFmpeg, FilterChains) {
    using StillClipFFmpeg::Spec;
    const std::string tail = ",scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1,format=yuv420p";
    struct Case {
        Spec spec;
        std::string filter;
    };
    const Case cases[] = {
        {{10, 1080, std::nullopt},
         "scale='min(1920,iw)':'min(1920,ih)':force_original_aspect_ratio=decrease:flags=lanczos" + tail},
        {{10, 0, 1920}, "scale='min(1920,iw)':'min(1920,ih)':force_original_aspect_ratio=decrease:flags=lanczos" + tail},
        {{10, 1081, 1921}, "scale=1080:1920:force_original_aspect_ratio=decrease:flags=lanczos" + tail},
        {{10, 1, 1}, "scale=2:2:force_original_aspect_ratio=decrease:flags=lanczos" + tail},
        {{10, 1081, 1921, StillClipFFmpeg::Fit::cover},
         "scale=1080:1920:force_original_aspect_ratio=increase:flags=lanczos,crop=1080:1920" + tail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StillClipFFmpeg::filter(c.spec), c.filter);
}

TEST(StillClipFFmpeg, ArgumentsLoopThePicture) {
    using StillClipFFmpeg::Spec;
    const std::vector<std::string> png = StillClipFFmpeg::arguments("/p/a.png", Spec{0.2}, "/o/x.mp4");
    ASSERT_EQ(png.size(), 38u);
    EXPECT_EQ(std::vector<std::string>(png.begin() + 6, png.begin() + 14),
              (std::vector<std::string>{"-loop", "1", "-framerate", "1", "-i", "/p/a.png", "-t", "1.000"}));
    EXPECT_EQ(png.back(), "/o/x.mp4");
    EXPECT_EQ(StillClipFFmpeg::arguments("/p/a.png", Spec{5000}, "/o/x.mp4")[13], "3600.000");
    const std::vector<std::string> gif = StillClipFFmpeg::arguments("/p/a.GIF", Spec{600}, "/o/x.mp4");
    EXPECT_EQ(std::vector<std::string>(gif.begin() + 6, gif.begin() + 9),
              (std::vector<std::string>{"-stream_loop", "-1", "-i"}));
    EXPECT_EQ(gif[11], "600.000");
}

} // namespace
} // namespace rediv
