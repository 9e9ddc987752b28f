#include "project/variant_store.h"

#include "project/locked_project.h"
#include "project/project_lock.h"
#include "project/project_repository.h"
#include "project_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace VS = VariantStore;

TimelineDocument mainEdit(double seconds) {
    TimelineSegment segment;
    segment.sourceURL = "file:///v/main.mp4";
    segment.duration = seconds;
    TimelineTrack track;
    track.isMagnetic = true;
    track.segments.push_back(segment);
    TimelineDocument document;
    document.tracks.push_back(track);
    return document;
}

VariantWire proposal(const std::string& title, const std::vector<std::tuple<std::string, double, double>>& picks) {
    VariantWire wire{title, "มุม", std::nullopt, {}};
    for (const auto& [clip, start, end] : picks)
        wire.picks.push_back({clip, start, end, std::nullopt});
    return wire;
}

struct Project {
    test::TempDir dir;
    RedivProjectFile file;
    TimelineDocument main = mainEdit(60);

    Project() {
        std::filesystem::create_directories(dir / "clips");
        test::writeFile(dir / "clips/Take1.MP4", "x");
        test::writeFile(dir / "clips/take2.mp4", "x");
        file.clipPaths = {(dir / "clips/Take1.MP4").string(), (dir / "clips/missing.mp4").string(),
                          (dir / "clips/take2.mp4").string()};
        file.timeline = main;
        file.timelineSource = "ai-cut";
    }
};

TEST(VariantStore, ClipNamesResolveWithOrWithoutExtensionInAnyCase) {
    Project p;
    EXPECT_EQ(VS::clipURL("take1", p.file), p.dir / "clips/Take1.MP4");
    EXPECT_EQ(VS::clipURL("TAKE1.mp4", p.file), p.dir / "clips/Take1.MP4");
    EXPECT_FALSE(VS::clipURL("missing", p.file));
    // The first path of that name decides even when a later one exists.
    p.file.clipPaths.insert(p.file.clipPaths.begin(), (p.dir / "gone/take2.mp4").string());
    EXPECT_FALSE(VS::clipURL("take2", p.file));
}

TEST(VariantStore, BuildLaysResolvedPicksEndToEnd) {
    Project p;
    p.file.recipe.aspect = RedivAspect::wide;
    p.file.recipe.frameRate = 25;
    ClipVariant variant = proposal("ก", {{"take1", 1000, 3000}, {"missing", 0, 5000}, {"take2", 4000, 3000}}).model();
    variant.picks[0].note = "เปิดเรื่อง";
    auto built = VS::build(variant, p.file, std::nullopt);
    ASSERT_TRUE(built);
    const TimelineDocument& doc = built->first;
    ASSERT_EQ(doc.tracks.size(), 1u);
    EXPECT_EQ(doc.tracks[0].name, "วิดีโอ");
    ASSERT_EQ(doc.tracks[0].segments.size(), 2u);
    EXPECT_EQ(doc.tracks[0].segments[0].label, "เปิดเรื่อง");
    EXPECT_EQ(doc.tracks[0].segments[0].sourceStart, 1.0);
    EXPECT_EQ(doc.tracks[0].segments[1].label, "take2");
    EXPECT_EQ(doc.tracks[0].segments[1].duration, 0.0);
    EXPECT_EQ(doc.tracks[0].segments[1].timelineStart, 2.0);
    EXPECT_EQ(doc.renderSize, (RenderSize{1920, 1080}));
    EXPECT_EQ(doc.frameRate, 25);
    EXPECT_TRUE(doc.frameRateIsExplicit);
    EXPECT_EQ(built->second.summary(), "ไม่มีอะไรตรงช่วงที่คลิปนี้ใช้");
}

TEST(VariantStore, OpenWriteAndGoBackToTheMainEdit) {
    Project p;
    VS::Applied applied = VS::apply({proposal("หนึ่ง", {{"take1", 0, 10000}}), proposal("ทิ้ง", {{"take1", 0, 200}})},
                                    false, p.file, p.dir.path());
    EXPECT_EQ(applied, (VS::Applied{1, 0, 1, false}));
    UUID id = p.file.variants->at(0).id;
    auto line = VS::open(id, p.file, p.dir.path());
    ASSERT_TRUE(std::holds_alternative<std::string>(line));
    EXPECT_EQ(std::get<std::string>(line), "10 วินาที · คลิปนี้แยกจากผลตัดหลักแล้ว แก้ตรงไหนก็ไม่กระทบกัน");
    EXPECT_EQ(p.file.timelineSource, "variant");
    EXPECT_EQ(p.file.mainTimeline, p.main);
    EXPECT_EQ(p.file.mainTimelineSource, "ai-cut");
    EXPECT_EQ(VS::openIndex(p.file), 0u);
    EXPECT_EQ(std::get<std::string>(VS::open(id, p.file, p.dir.path())), "เปิดคลิป “หนึ่ง” อยู่แล้ว");

    // Writing the same timeline is no hand edit; another one is.
    EXPECT_FALSE(VS::write(*p.file.timeline, p.file, std::nullopt));
    EXPECT_FALSE(p.file.variants->at(0).handEdited);
    TimelineDocument edited = *p.file.timeline;
    edited.tracks[0].segments[0].label = "แก้แล้ว";
    EXPECT_FALSE(VS::write(edited, p.file, id));
    EXPECT_TRUE(p.file.variants->at(0).handEdited);
    EXPECT_EQ(p.file.variants->at(0).edited, edited);
    EXPECT_TRUE(VS::write(edited, p.file, UUID::random()));

    VS::openMain(p.file);
    EXPECT_EQ(p.file.timeline, p.main);
    EXPECT_EQ(p.file.timelineSource, "ai-cut");
    EXPECT_FALSE(p.file.mainTimeline);
    EXPECT_TRUE(VS::write(edited, p.file, id));
}

// A variant stored as the bare build of its picks, before the main edit's
// finishing was carried onto it.
ClipVariant storedBareBuild(Project& p) {
    ClipVariant variant = proposal("หนึ่ง", {{"take1", 0, 10000}}).model();
    variant.edited = VS::build(variant, p.file, std::nullopt)->first;
    variant.handEdited = false;
    p.file.variants = std::vector<ClipVariant>{variant};
    return variant;
}

TEST(VariantStore, OpeningAnUntouchedBuildCarriesTheMainEditsFinishing) {
    Project p;
    OverlayItem title = OverlayItem::makeText("เปิดเรื่อง", 1, 3);
    title.linkedToMain = false;
    p.file.timeline->overlays.push_back(title);
    p.main = *p.file.timeline;
    ClipVariant variant = storedBareBuild(p);
    ProjectDate now = ProjectDate(std::chrono::seconds(1'800'000'000));
    auto line = VS::open(variant.id, p.file, p.dir.path(), now);
    ASSERT_TRUE(std::holds_alternative<std::string>(line));
    EXPECT_EQ(std::get<std::string>(line), "10 วินาที · ยกมาจากผลตัดหลัก: ไตเติล 1");
    const ClipVariant& opened = p.file.variants->at(0);
    EXPECT_EQ(opened.enrichedAt, now);
    EXPECT_TRUE(opened.needsCaptions); // captions are on and the variant has none yet
    ASSERT_EQ(opened.edited->overlays.size(), 1u);
    EXPECT_EQ(opened.edited->overlays[0].text, "เปิดเรื่อง");
    EXPECT_EQ(p.file.timeline, opened.edited);
    EXPECT_EQ(p.file.mainTimeline, p.main);
}

TEST(VariantStore, OpeningAHandEditedVariantCarriesNothing) {
    Project p;
    OverlayItem title = OverlayItem::makeText("เปิดเรื่อง", 1, 3);
    title.linkedToMain = false;
    p.file.timeline->overlays.push_back(title);
    ClipVariant variant = storedBareBuild(p);
    p.file.variants->at(0).edited->tracks[0].segments[0].duration = 8; // trimmed by the user
    const TimelineDocument edited = *p.file.variants->at(0).edited;
    ProjectDate now = ProjectDate(std::chrono::seconds(1'800'000'000));
    auto line = VS::open(variant.id, p.file, p.dir.path(), now);
    ASSERT_TRUE(std::holds_alternative<std::string>(line));
    EXPECT_EQ(std::get<std::string>(line), "8 วินาที · คลิปนี้แยกจากผลตัดหลักแล้ว แก้ตรงไหนก็ไม่กระทบกัน");
    EXPECT_EQ(p.file.variants->at(0).edited, edited);
    EXPECT_EQ(p.file.variants->at(0).enrichedAt, now);
    EXPECT_FALSE(p.file.variants->at(0).needsCaptions);
}

TEST(VariantStore, BuildingWithAMainEditCarriesItsFinishing) {
    Project p;
    OverlayItem title = OverlayItem::makeText("เปิดเรื่อง", 1, 3);
    title.linkedToMain = false;
    p.file.timeline->overlays.push_back(title);
    VS::apply({proposal("หนึ่ง", {{"take1", 0, 10000}})}, false, p.file, p.dir.path());
    const ClipVariant& built = p.file.variants->at(0);
    ASSERT_EQ(built.edited->overlays.size(), 1u);
    EXPECT_TRUE(built.edited->overlays[0].trackID.has_value());
    auto line = VS::open(built.id, p.file, p.dir.path());
    EXPECT_EQ(std::get<std::string>(line), "10 วินาที · คลิปนี้แยกจากผลตัดหลักแล้ว แก้ตรงไหนก็ไม่กระทบกัน");
}

TEST(VariantStore, OrphanedVariantTimelineRefusesWritesAndIsBackedUpOnOpen) {
    Project p;
    VS::apply({proposal("หนึ่ง", {{"take1", 0, 10000}})}, false, p.file, p.dir.path());
    p.file.timelineSource = "variant";
    p.file.timeline = mainEdit(5);
    EXPECT_FALSE(VS::canWrite(p.file));
    EXPECT_TRUE(VS::write(mainEdit(6), p.file, std::nullopt));
    ASSERT_TRUE(std::holds_alternative<std::string>(VS::open(p.file.variants->at(0).id, p.file, p.dir.path())));
    EXPECT_EQ(test::folderNames(p.dir / "cache").size(), 1u);
}

TEST(VariantStore, RemovingTheLastVariantKeepsHeldEntries) {
    Project p;
    VS::apply({proposal("หนึ่ง", {{"take1", 0, 10000}})}, false, p.file, p.dir.path());
    RedivProjectFile withHeld = p.file;
    EXPECT_FALSE(VS::remove(p.file.variants->at(0).id, p.file));
    EXPECT_FALSE(p.file.variants);
    withHeld.unreadable.items["variants"].push_back({1, JSONValue(3)});
    EXPECT_FALSE(VS::remove(withHeld.variants->at(0).id, withHeld));
    EXPECT_EQ(withHeld.variants, std::vector<ClipVariant>{});
    EXPECT_EQ(*JSONCoding<RedivProjectFile>::encode(withHeld).find("variants"), *parseJSON("[3]"));
    EXPECT_EQ(VS::remove(UUID::random(), p.file)->message, "ไม่พบคลิปนี้ในรายการแล้ว · no such variant");
}

TEST(VariantStore, ApplyKeepsHandEditedOpenVariant) {
    Project p;
    VS::apply({proposal("หนึ่ง", {{"take1", 0, 10000}})}, false, p.file, p.dir.path());
    UUID id = p.file.variants->at(0).id;
    (void)VS::open(id, p.file, p.dir.path());
    TimelineDocument edited = *p.file.timeline;
    edited.tracks[0].name = "ของฉัน";
    ASSERT_FALSE(VS::write(edited, p.file, id));
    VS::Applied kept = VS::apply({proposal("สอง", {{"take2", 0, 5000}})}, true, p.file, p.dir.path());
    EXPECT_EQ(kept, (VS::Applied{1, 1, 0, false}));
    EXPECT_EQ(VS::openIndex(p.file), 0u);
    VS::Applied fresh = VS::apply({proposal("สาม", {{"take2", 0, 5000}})}, false, p.file, p.dir.path());
    EXPECT_EQ(fresh, (VS::Applied{1, 0, 0, true}));
    EXPECT_EQ(p.file.timeline, p.main);
    VS::Applied nothing = VS::apply({proposal("x", {{"nowhere", 0, 5000}})}, false, p.file, p.dir.path());
    EXPECT_EQ(nothing, (VS::Applied{0, 0, 1, false}));
}

TEST(VariantStore, CaptionsWaitForWordLists) {
    Project p;
    p.file.recipe.captions.enabled = true;
    std::filesystem::create_directories(p.dir / "analyze/transcripts");
    test::writeFile(p.dir / "analyze/transcripts/Take1.json", "{}");
    VS::apply({proposal("หนึ่ง", {{"take1", 0, 10000}})}, false, p.file, p.dir.path());
    ClipVariant& variant = p.file.variants->at(0);
    EXPECT_TRUE(variant.needsCaptions);
    auto needing = VS::clipsNeedingWords(*variant.edited, p.dir.path());
    EXPECT_EQ(needing.size(), 1u);
    EXPECT_EQ(needing.begin()->first, "Take1");
    auto added = VS::finishCaptions(variant.id, p.file, p.dir.path());
    ASSERT_TRUE(std::holds_alternative<std::int64_t>(added));
    EXPECT_EQ(std::get<std::int64_t>(added), 0);
    EXPECT_FALSE(p.file.variants->at(0).needsCaptions);
}

TEST(VariantStore, SummaryForTools) {
    Project p;
    p.file.mode.reset();
    VariantWire wire = proposal("หนึ่ง", {{"take1", 1234.5, 5678.4}, {"take1", 9000, 8000}});
    VS::apply({wire}, false, p.file, p.dir.path());
    JSONValue summary = VS::json(p.file);
    EXPECT_EQ(*summary.find("mode"), JSONValue("aiFull"));
    EXPECT_EQ(*summary.find("hasMain"), JSONValue(true));
    EXPECT_EQ(*summary.find("timelineSource"), JSONValue("ai-cut"));
    EXPECT_EQ(summary.find("open"), nullptr);
    const JSONValue& variant = summary.find("variants")->asArray().at(0);
    EXPECT_EQ(*variant.find("durationMs"), JSONValue(4444));
    EXPECT_EQ(*variant.find("picks")->asArray().at(0).find("startMs"), JSONValue(1235));
    EXPECT_EQ(*variant.find("picks")->asArray().at(0).find("endMs"), JSONValue(5678));
    EXPECT_EQ(*variant.find("clips"), *parseJSON(R"(["take1"])"));
    EXPECT_EQ(*variant.find("built"), JSONValue(true));
    EXPECT_EQ(variant.find("exportedPath"), nullptr);
    EXPECT_EQ(*VS::json(RedivProjectFile{}).find("variants"), JSONValue::array());
}

TEST(VariantStore, MutateWritesOnlyRealChangesAndRefusesDamagedFiles) {
    Project p;
    ASSERT_OK(ProjectRepository::save(p.file, p.dir.path()));
    ProjectDate now = projectNow();
    auto unchanged = VS::mutate<int>(p.dir.path(), "Dizezov variants", now,
                                     [](RedivProjectFile&) -> VS::Refused<int> { return 7; });
    EXPECT_EQ(std::get<int>(unchanged), 7);
    EXPECT_TRUE(ProjectCopies::backupNames(p.dir.path()).empty());

    auto changed = VS::mutate<int>(p.dir.path(), "Dizezov variants", now, [&](RedivProjectFile& file) -> VS::Refused<int> {
        return static_cast<int>(VS::apply({proposal("หนึ่ง", {{"take1", 0, 10000}})}, false, file, p.dir.path()).built);
    });
    EXPECT_EQ(std::get<int>(changed), 1);
    EXPECT_EQ(ProjectCopies::backupNames(p.dir.path()).size(), 1u);
    EXPECT_EQ(ProjectRepository::peek(p.dir.path())->file.variants->size(), 1u);

    // A second change within 300 s makes no new backup; one 300 s later does.
    auto mark = [&](ProjectDate when, const std::string& path) {
        return VS::mutate<int>(p.dir.path(), "Dizezov variants", when, [&](RedivProjectFile& file) -> VS::Refused<int> {
            if (auto refused = VS::markExported(file.variants->at(0).id, path, file))
                return *refused;
            return 0;
        });
    };
    EXPECT_TRUE(std::holds_alternative<int>(mark(now + std::chrono::seconds(299), "/out/a.mp4")));
    EXPECT_EQ(ProjectCopies::backupNames(p.dir.path()).size(), 1u);
    EXPECT_TRUE(std::holds_alternative<int>(mark(now + std::chrono::seconds(300), "/out/b.mp4")));
    EXPECT_EQ(ProjectCopies::backupNames(p.dir.path()).size(), 2u);

    auto refused = VS::mutate<int>(p.dir.path(), "x", now, [](RedivProjectFile& file) -> VS::Refused<int> {
        file.lastPhase = "changed";
        return VS::Refusal::of("no");
    });
    EXPECT_EQ(std::get<VS::Refusal>(refused).message, "no");
    EXPECT_NE(ProjectRepository::peek(p.dir.path())->file.lastPhase, "changed");

    {
        auto holder = ProjectLock::tryAcquire(p.dir.path(), "Dizezov MCP");
        auto locked = VS::mutate<int>(p.dir.path(), "x", now, [](RedivProjectFile&) -> VS::Refused<int> { return 1; });
        EXPECT_EQ(std::get<VS::Refusal>(locked).message,
                  "โปรเจกต์นี้เปิดอยู่ในอีกแอปหนึ่ง (มีล็อกอยู่) — ปิดโปรเจกต์ในแอปนั้นก่อน · the project is open in another app");
    }
    test::writeFile(p.dir / "project.json", R"({"mode":"later","version":"x"})");
    bool ran = false;
    auto damaged = VS::mutate<int>(p.dir.path(), "x", now, [&](RedivProjectFile&) -> VS::Refused<int> {
        ran = true;
        return 1;
    });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(std::get<VS::Refusal>(damaged).message.starts_with("project.json มีส่วนที่รุ่นนี้อ่านไม่ได้ (2 จุด) — ไม่เขียนทับ · "));
    std::filesystem::remove(p.dir / "project.json");
    auto missing = VS::mutate<int>(p.dir.path(), "x", now, [](RedivProjectFile&) -> VS::Refused<int> { return 1; });
    EXPECT_EQ(std::get<VS::Refusal>(missing).message, "ไม่พบ project.json (" + (p.dir / "project.json").string() + ")");
}

TEST(VariantEnrichReport, SummaryParts) {
    VariantEnrich::Report report;
    report.titles = 2;
    report.colors = 3;
    EXPECT_EQ(report.summary(), "ไตเติล 2 · สีของช็อต 3 ช็อต");
}

} // namespace
} // namespace rediv
