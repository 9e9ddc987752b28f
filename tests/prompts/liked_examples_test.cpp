#include "prompts/liked_examples.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "base/url.h"
#include "project/project_store.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

const auto kNow = std::chrono::system_clock::from_time_t(1'700'000'000) + std::chrono::milliseconds(750);

TimelineSegment segment(const std::string& path, double at, double length) {
    TimelineSegment out;
    out.sourceURL = URL::fileURL(path).absoluteString;
    out.timelineStart = at;
    out.duration = length;
    return out;
}

TimelineTrack track(TrackKind kind, std::vector<TimelineSegment> segments) {
    TimelineTrack out;
    out.kind = kind;
    out.segments = std::move(segments);
    return out;
}

// Main track: a.mp4, b.mp4, a.mp4 again; an alternate row with c.mp4; a
// sound row with song.m4a.
LikedExampleSnapshot snapshot() {
    LikedExampleSnapshot out;
    out.name = "  ";
    out.style = ClipStyle::food;
    out.why = "\n จังหวะเร็ว \t";
    out.tags = {" spicy ", "SPICY", "#noodles,", ""};
    out.document.tracks = {
        track(TrackKind::primaryVideo, {segment("/clips/a.mp4", 0, 2), segment("/clips/b.mp4", 2, 3),
                                        segment("/clips/a.mp4", 5, 1)}),
        track(TrackKind::alternate, {segment("/clips/c.mp4", 0, 4)}),
        track(TrackKind::audio, {segment("/music/song.m4a", 0, 7.5)}),
    };
    out.document.renderSize = {720, 1280};
    out.recipe.aspect = RedivAspect::square;
    out.recipe.brief = "ร้านก๋วยเตี๋ยว";
    out.brief = "ร้านก๋วยเตี๋ยว";
    out.sourceProjectID = "rediv-1";
    return out;
}

// The same edit made by hand, named, with a poster beside it in `dir`.
LikedExampleSnapshot withPoster(const test::TempDir& dir, const std::string& name) {
    test::writeFile(dir / "poster.jpg", "jpeg bytes");
    LikedExampleSnapshot out = snapshot();
    out.name = name;
    out.mode = RedivMode::manual;
    out.poster = dir / "poster.jpg";
    return out;
}

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.insert(entry.path().filename().string());
    return out;
}

TEST(LikedExamplesSave, StoresTheCleanedRecordAndOnlyTheFilesItHas) {
    test::TempDir dir;
    const LikedExampleSnapshot source = snapshot();
    Result<StoredExample> saved = LikedExamples::save(source, dir / "Examples", kNow);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    const LikedExample& record = saved->example;
    EXPECT_EQ(record.name, "ตัวอย่างที่ชอบ");
    EXPECT_EQ(record.style, "food");
    EXPECT_EQ(record.why, "จังหวะเร็ว");
    EXPECT_EQ(record.tags, (std::vector<std::string>{"spicy", "noodles"}));
    EXPECT_EQ(record.createdAt, std::chrono::sys_seconds(std::chrono::seconds(1'700'000'000)));
    EXPECT_EQ(record.aspect, "1:1");
    EXPECT_EQ(record.renderWidth, 720);
    EXPECT_DOUBLE_EQ(record.durationSeconds, 7.5);
    EXPECT_EQ(record.counts, (LikedExample::Counts{3, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(record.mediaPaths,
              (std::vector<std::string>{"/clips/a.mp4", "/clips/b.mp4", "/clips/c.mp4", "/music/song.m4a"}));
    EXPECT_EQ(saved->folder, dir / "Examples" / record.id.uuidString());
    // No variant, no mode and no poster: only the four files every example has.
    EXPECT_EQ(names(saved->folder), (std::set<std::string>{"brief.txt", "example.json", "recipe.json", "timeline.json"}));
    EXPECT_EQ(names(dir / "Examples"), (std::set<std::string>{record.id.uuidString()}));

    const std::vector<StoredExample> listed = LikedExamples::loadAll(dir / "Examples");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], *saved);
    EXPECT_EQ(LikedExamples::timeline(*saved), source.document);
    EXPECT_EQ(LikedExamples::recipe(*saved), source.recipe);
    EXPECT_EQ(LikedExamples::brief(*saved), "ร้านก๋วยเตี๋ยว");
}

TEST(LikedExamplesSave, AVariantAModeAndAPosterGetTheirFiles) {
    test::TempDir dir;
    LikedExampleSnapshot withAll = withPoster(dir, " ก๋วยเตี๋ยวต้มยำ ");
    ClipVariant variant;
    variant.title = "ฉบับสั้น";
    variant.edited = withAll.document;
    variant.handEdited = true;
    withAll.variant = variant;

    Result<StoredExample> saved = LikedExamples::save(withAll, dir / "Examples", kNow);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved->example.name, "ก๋วยเตี๋ยวต้มยำ");
    EXPECT_EQ(saved->example.sourceVariantID, variant.id);
    EXPECT_EQ(saved->example.sourceVariantTitle, "ฉบับสั้น");
    EXPECT_EQ(test::readFile(saved->folder / "project.json"), "{\n  \"mode\": \"manual\"\n}");
    EXPECT_EQ(test::readFile(saved->folder / "poster.jpg"), "jpeg bytes");
    EXPECT_EQ(saved->posterURL(), saved->folder / "poster.jpg");
    EXPECT_EQ(LikedExamples::mode(*saved), RedivMode::manual);
    std::optional<ClipVariant> stored = LikedExamples::variant(*saved);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->title, "ฉบับสั้น");
    EXPECT_EQ(stored->edited, std::nullopt);
    EXPECT_EQ(test::readFile(saved->folder / "variant.json").find("edited"), std::string::npos);

    // A poster path that does not exist is left out without an error.
    withAll.poster = dir / "gone.jpg";
    Result<StoredExample> second = LikedExamples::save(withAll, dir / "Examples", kNow);
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(fs::exists(second->folder / "poster.jpg"));
}

TEST(LikedExamplesSave, AFailedWriteLeavesNothingBehind) {
    test::TempDir dir;
    fs::create_directories(dir / "Examples");
    LikedExampleSnapshot broken = snapshot();
    broken.recipe.loudnessLUFS = std::nan(""); // recipe.json cannot be written
    EXPECT_FALSE(LikedExamples::save(broken, dir / "Examples", kNow).ok());
    EXPECT_TRUE(names(dir / "Examples").empty());
    // A file where the examples folder should be: nothing is made.
    test::writeFile(dir / "file", "x");
    EXPECT_FALSE(LikedExamples::save(snapshot(), dir / "file", kNow).ok());
    EXPECT_EQ(test::readFile(dir / "file"), "x");
}

TEST(LikedExamplesMakeProject, OpensTheExampleAsANewProject) {
    test::TempDir dir;
    LikedExampleSnapshot source = withPoster(dir, "ต้มยำ");
    source.recipe.targetSeconds = 30;
    const StoredExample stored = LikedExamples::save(source, dir / "Examples", kNow).value();
    const fs::path kitRoot = dir / "kit";

    Result<fs::path> made = LikedExamples::makeProject(stored, kitRoot, std::nullopt, kNow);
    ASSERT_TRUE(made.ok()) << made.error().message;
    EXPECT_EQ(made->parent_path(), kitRoot / "output" / "dizezov");
    EXPECT_EQ(test::readFile(*made / "cache/poster.jpg"), "jpeg bytes");
    std::optional<RedivProjectFile> file = ProjectStore::load(*made);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->name, "ต้มยำ (จากตัวอย่าง)");
    EXPECT_EQ(file->mode, RedivMode::manual);
    EXPECT_EQ(file->clipPaths, (std::vector<std::string>{"/clips/a.mp4", "/clips/b.mp4", "/clips/c.mp4"}));
    EXPECT_EQ(file->recipe.targetSeconds, 30);
    EXPECT_EQ(file->timeline, source.document);
    EXPECT_EQ(file->lastPhase, "done");
    EXPECT_EQ(file->timelineSource, "example");
    EXPECT_EQ(file->createdAt, std::chrono::sys_seconds(std::chrono::seconds(1'700'000'000)));

    // Without its recipe and mode files: the default recipe, an AI cut.
    fs::remove(stored.folder / "recipe.json");
    fs::remove(stored.folder / "project.json");
    Result<fs::path> bare = LikedExamples::makeProject(stored, kitRoot, "ชื่อใหม่", kNow);
    ASSERT_TRUE(bare.ok());
    EXPECT_NE(*bare, *made);
    std::optional<RedivProjectFile> bareFile = ProjectStore::load(*bare);
    ASSERT_TRUE(bareFile.has_value());
    EXPECT_EQ(bareFile->name, "ชื่อใหม่");
    EXPECT_EQ(bareFile->mode, RedivMode::aiFull);
    EXPECT_EQ(bareFile->recipe, EditRecipe::defaults());
}

TEST(LikedExamplesMakeProject, AnUnreadableTimelineMakesNothing) {
    test::TempDir dir;
    const StoredExample stored = LikedExamples::save(snapshot(), dir / "Examples", kNow).value();
    test::writeFile(stored.folder / "timeline.json", "{not json");
    Result<fs::path> made = LikedExamples::makeProject(stored, dir / "kit", std::nullopt, kNow);
    ASSERT_FALSE(made.ok());
    EXPECT_NE(made.error().message.find((stored.folder / "timeline.json").string()), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "kit"));
}

TEST(EditRecipeApplyLook, TakesLengthHookCaptionsAndSoundOnly) {
    EditRecipe example;
    example.targetSeconds = std::nullopt;
    example.targetToleranceSeconds = 5;
    example.hookFirst = false;
    example.captions.enabled = !example.captions.enabled;
    example.useBroll = true;
    example.music.enabled = true;
    example.music.duckDB = 12;
    example.loudnessLUFS = -16;
    example.voiceIsolation = 40;
    example.contentFirst = true;
    example.aspect = RedivAspect::wide;
    example.brief = "ตัวอย่าง";
    example.style = ClipStyle::tutorial;
    example.cutStyleID = "fast";

    EditRecipe project;
    project.brief = "ของโปรเจกต์";
    project.style = ClipStyle::food;
    EditRecipe expected = example;
    // What stays the project's own.
    expected.aspect = project.aspect;
    expected.brief = project.brief;
    expected.style = project.style;
    expected.cutStyleID = project.cutStyleID;
    project.applyLook(example);
    EXPECT_EQ(project, expected);
}

} // namespace
} // namespace rediv
