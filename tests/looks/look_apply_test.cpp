#include "looks/look_apply.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "editing/edit_op_plan.h"
#include "editing/look_edit.h"
#include "looks/look_cutout.h"
#include "looks/look_keys.h"
#include "looks/looks_fixture.h"
#include "media/vision_engine.h"
#include "platform/user_temporary.h"
#include "overlays/overlay_keys.h"
#include "runtime/dev_log.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::LookScene;
using test::TempFolder;

std::optional<std::string> apply(TimelineDocument& doc, const LookEdit& edit, const EditOpContext& context = {}) {
    const TimelineDocument before = doc;
    std::optional<std::string> name = applyLook(doc, edit, context);
    if (!name)
        EXPECT_EQ(doc, before) << "nothing returned but the document changed";
    else
        EXPECT_NE(doc, before) << "a name returned but nothing changed";
    test::expectInvariants(doc);
    return name;
}

LookEdit text(std::vector<UUID> ids, TextLook look, bool all = false) {
    return LookEdit{LookEdit::Text{std::move(ids), all, std::move(look)}, std::nullopt};
}

TextLook fill(std::string hex) {
    TextLook look;
    look.fill = std::move(hex);
    return look;
}

TEST(ApplyLook, TextUndoNames) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    EXPECT_EQ(apply(d, text({scene.title}, fill("FF0000"))), "ปรับลุคตัวหนังสือ");
    EXPECT_EQ(apply(d, text({scene.title}, fill("FF0000"))), std::nullopt);
    EXPECT_EQ(apply(d, text({scene.caption1}, fill("FF0000"))), "ปรับลุคซับ");
    EXPECT_EQ(scene.item(scene.caption1).userColours, true);
    // The numbered form counts what changed, for two or more ids asked.
    EXPECT_EQ(apply(d, text({scene.caption1, scene.caption2}, fill("FF0000"))), "ปรับลุคซับ 1 บรรทัด");
    EXPECT_EQ(apply(d, text({}, fill("00FF00"), true)), "ปรับลุคซับ 3 บรรทัด");
    scene.build.track(scene.captionRow).isLocked = true;
    EXPECT_EQ(apply(d, text({}, fill("0000FF"), true)), std::nullopt);
    EXPECT_EQ(apply(d, text({scene.caption1}, fill("0000FF"))), std::nullopt);
}

TEST(ApplyLook, TransformOfPicturesAndSegments) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    auto transform = [](LookTarget target, TransformLook look) {
        return LookEdit{LookEdit::Transform{target, look}, std::nullopt};
    };
    const LookTarget picture = LookTarget::overlay(scene.picture);
    for (auto [scale, width] : {std::pair{10.0, 4.0}, {0.001, 0.03}, {INFINITY, 0.03}}) {
        scene.item(scene.picture).widthPct = 0.3;
        EXPECT_EQ(apply(d, transform(picture, TransformLook{scale, {}, {}, {}, {}, {}})), "ปรับขนาด/ตำแหน่ง");
        EXPECT_EQ(scene.item(scene.picture).widthPct, width) << scale;
    }
    scene.item(scene.picture).widthPct = 0.3;
    EXPECT_EQ(apply(d, transform(picture, TransformLook{{}, 2, {}, {}, {}, {}})), "ปรับขนาด/ตำแหน่ง");
    EXPECT_DOUBLE_EQ(scene.item(scene.picture).centerX, 1.0); // the upper end of the slider's range for a 0.3 box
    for (auto [degrees, stored] : {std::pair{540.0, std::optional<double>(180)}, {-180.0, 180}, {359.97, std::nullopt}}) {
        scene.item(scene.picture).rotation = 33;
        apply(d, transform(picture, TransformLook{{}, {}, {}, degrees, {}, {}}));
        EXPECT_EQ(scene.item(scene.picture).rotation, stored) << degrees;
    }
    EXPECT_EQ(apply(d, transform(LookTarget::overlay(scene.caption1), TransformLook{{}, {}, {}, 20, {}, {}})),
              std::nullopt);

    EXPECT_EQ(apply(d, transform(LookTarget::segment(scene.shot1), TransformLook{1.2, {}, {}, {}, {}, {}})),
              "ปรับขนาด/ตำแหน่งภาพหลัก");
    EXPECT_EQ(scene.segment(scene.shot1).provenance, Provenance::manual);
    EXPECT_EQ(apply(d, transform(LookTarget::segment(scene.framedInset), TransformLook{{}, 0.1, {}, {}, {}, {}})),
              "ปรับขนาด/ตำแหน่งช็อตซ้อน");
    EXPECT_EQ(apply(d, transform(LookTarget::segment(scene.lockedInset), TransformLook{{}, 0.1, {}, {}, {}, {}})),
              std::nullopt);
    // A keyed scale outside the shot's span cannot be set.
    EXPECT_EQ(apply(d, transform(LookTarget::segment(scene.shot5), TransformLook{1.5, {}, {}, {}, {}, 1})), std::nullopt);
}

TEST(ApplyLook, StickersAndZoom) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    LookEdit::Sticker emoji{2, "🎉", std::nullopt, 1.5, 0.3, 0.4, std::nullopt};
    EXPECT_EQ(apply(d, LookEdit{emoji, 2}), "ใส่สติกเกอร์");
    EXPECT_EQ(d.overlays.back().fontSizePct, 0.3);
    EXPECT_EQ(d.overlays.back().centerX, 0.4);
    EXPECT_EQ(d.overlays.back().label, "สติกเกอร์ 🎉");

    LookEdit::Sticker missing{2, std::nullopt, URL::fileURL((folder.path / "none.png").string()), 2, {}, {}, {}};
    EXPECT_EQ(apply(d, LookEdit{missing, 2}), std::nullopt);
    LookEdit::Sticker notFile{2, std::nullopt, URL{"https://example.com/a.png"}, 2, {}, {}, {}};
    EXPECT_EQ(apply(d, LookEdit{notFile, 2}), std::nullopt);
    LookEdit::Sticker picture{2, std::nullopt, URL::fileURL((folder.path / "product.png").string()), 2, {}, {}, {}};
    EXPECT_EQ(apply(d, LookEdit{picture, 2}), "ใส่สติกเกอร์");
    const OverlayItem& added = d.overlays.back();
    EXPECT_EQ(added.label, "product");
    EXPECT_EQ(added.widthPct, 0.22);
    EXPECT_EQ(added.centerX, 0.5);
    EXPECT_EQ(added.centerY, 0.62);
    EXPECT_EQ(added.inMotion, OverlayMotion::pop);
    EXPECT_EQ(added.outMotion, OverlayMotion::fade);
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Sticker{2, {}, {}, 2, {}, {}, {}}, 2}), std::nullopt);

    // A zoom look reaches the shot's own zoom moves.
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Zoom{scene.shot1, ShotZoom::Move::push, ShotZoom::Strength::light}, 1}),
              "ค่อยๆ ซูมเข้าทั้งช็อต");
}

TEST(LookKeys, CleanKeys) {
    using E = KeyframeEasing;
    auto times = [](const std::vector<KeyPoint>& points) {
        std::vector<double> out;
        for (const KeyPoint& p : points)
            out.push_back(p.time);
        return out;
    };
    EXPECT_EQ(times(LookKeys::cleanKeys({{-1, 1, E::linear}, {0.5, 2, E::linear}, {0.51, 3, E::linear}, {3, 4, E::linear}}, 2)),
              (std::vector<double>{0, 0.51, 2}));
    const std::vector<KeyPoint> same = LookKeys::cleanKeys({{1, 1, E::linear}, {1, 2, E::easeIn}}, 2);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].value, 2);
    EXPECT_EQ(LookKeys::cleanKeys({{0, 1, E::linear}, {0.019, 2, E::linear}}, 2).size(), 1u);
    EXPECT_EQ(LookKeys::cleanKeys({{0, 1, E::linear}, {0.02, 2, E::linear}}, 2).size(), 2u);
    EXPECT_EQ(LookKeys::cleanKeys({{NAN, 1, E::linear}}, 2)[0].time, 0);
}

TEST(LookKeys, ClearingBakesTheValueAtTheEditTime) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    OverlayItem& keyed = scene.item(scene.keyedPicture);
    keyed.keyframes->push_back(Keyframe{UUID::random(), KeyframeProperty::opacity, 0, 0.5, KeyframeEasing::linear});
    const double widthBefore = keyed.widthPct;
    const LookTarget target = LookTarget::overlay(scene.keyedPicture);
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Keys{target, KeyframeProperty::offsetX, {}, true}, 11}), "ลบคีย์เฟรม");
    EXPECT_NEAR(scene.item(scene.keyedPicture).centerX, 0.5, 1e-9);
    EXPECT_EQ(OverlayKeys::keyedProperties(scene.item(scene.keyedPicture)),
              std::set<KeyframeProperty>{KeyframeProperty::opacity});
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Keys{target, std::nullopt, {}, true}, 11}), "ลบคีย์เฟรม");
    EXPECT_FALSE(scene.item(scene.keyedPicture).keyframes);
    EXPECT_EQ(scene.item(scene.keyedPicture).opacity, 0.5);
    EXPECT_EQ(scene.item(scene.keyedPicture).widthPct, widthBefore);
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Keys{target, KeyframeProperty::rotation, {}, true}, 11}), std::nullopt);

    const LookTarget inset = LookTarget::segment(scene.framedInset);
    const std::vector<KeyPoint> points = {{0, 0.2, KeyframeEasing::linear}, {5, 1, KeyframeEasing::easeOut}};
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Keys{inset, KeyframeProperty::opacity, points, false}, 6}), "ใส่ keyframe");
    const TimelineSegment& clip = scene.segment(scene.framedInset);
    EXPECT_EQ(clip.provenance, Provenance::manual);
    EXPECT_EQ(clip.keyframes.size(), 2u);
    EXPECT_EQ(clip.keyframes[1].time, 2); // pulled back to the clip's end
    // Asking for the same keys again changes nothing.
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Keys{inset, KeyframeProperty::opacity, points, false}, 6}), std::nullopt);
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Keys{inset, std::nullopt, {}, true}, 6}), "ลบ keyframe");
    EXPECT_EQ(scene.segment(scene.framedInset).opacity, 0.2);
}

// A vision engine that writes a tiny picture and answers a box, fails, or is missing.
class FakeEngine : public VisionEngine {
public:
    enum class Mode { works, fails, missing };
    explicit FakeEngine(Mode mode) : mode(mode) {}
    std::optional<std::string> unavailable() const override {
        return mode == Mode::missing ? std::optional<std::string>("ยังไม่ได้ติดตั้งตัวตัดพื้นหลัง") : std::nullopt;
    }
    Result<std::pair<std::filesystem::path, OverlayCutout>>
    cutOverlay(const OverlayCutout& cutout, const std::filesystem::path& into, std::stop_token) const override {
        ++calls;
        if (mode == Mode::fails)
            return Error::invalidInput("ภาพเสีย");
        const std::filesystem::path out = into / ("cut-" + std::to_string(calls) + ".png");
        test::writePNGHeader(out, 100, 100);
        OverlayCutout made = cutout;
        made.x = 0.25;
        made.y = 0.25;
        made.width = 0.5;
        made.height = 0.5;
        made.sourceAspect = 0.5;
        return std::make_pair(out, made);
    }
    std::optional<std::vector<Zones>> zones(const std::vector<ColorFrame>&, std::stop_token) const override {
        return std::nullopt;
    }
    Mode mode;
    mutable int calls = 0;
};

struct EngineInPlace {
    explicit EngineInPlace(std::shared_ptr<FakeEngine> engine) { VisionEngines::setCurrent(std::move(engine)); }
    ~EngineInPlace() { VisionEngines::setCurrent(nullptr); }
};

TEST(LookCutouts, SegmentsRecordTheWish) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    const LookTarget shot = LookTarget::segment(scene.shot1);
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Cutout{shot, true, {}}, {}}), "ตัดพื้นหลัง");
    EXPECT_EQ(scene.segment(scene.shot1).backgroundRemoval, BackgroundRemoval{});
    EXPECT_TRUE(d.backgroundIndex());
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Cutout{shot, true, {}}, {}}), std::nullopt);
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Cutout{shot, false, {}}, {}}), "เลิกตัดพื้นหลัง");
    EXPECT_FALSE(d.backgroundIndex());
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Cutout{shot, false, {}}, {}}), std::nullopt);
    EXPECT_EQ(apply(d, LookEdit{LookEdit::Cutout{LookTarget::overlay(scene.title), true, {}}, {}}), std::nullopt);
}

TEST(LookCutouts, PicturesWithFakeEngines) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument& d = scene.doc();
    EditOpContext context;
    context.cutoutDirectory = folder.path / "cutouts";
    const CutoutLook look{std::nullopt, OverlayCutout::make("file:///elsewhere.png")};
    const LookEdit cut{LookEdit::Cutout{LookTarget::overlay(scene.picture), true, look}, {}};

    auto works = std::make_shared<FakeEngine>(FakeEngine::Mode::works);
    {
        EngineInPlace engine(works);
        EXPECT_EQ(apply(d, LookEdit{LookEdit::Cutout{LookTarget::overlay(scene.gif), true, look}, {}}, context),
                  std::nullopt);
        EXPECT_EQ(works->calls, 0);
        EXPECT_EQ(apply(d, cut, context), "ตัดพื้นหลังภาพซ้อน");
        const OverlayItem& item = scene.item(scene.picture);
        ASSERT_TRUE(item.cutout);
        EXPECT_EQ(item.cutout->sourceURL, "file://" + (folder.path / "product.png").string());
        EXPECT_NE(item.imageURL, item.cutout->sourceURL);
        EXPECT_TRUE(std::filesystem::exists(folder.path / "cutouts" / "cut-1.png"));
        EXPECT_NEAR(item.widthPct, 0.15, 1e-9);
        EXPECT_EQ(apply(d, cut, context), "ปรับไดคัท");
        EXPECT_EQ(scene.item(scene.picture).cutout->sourceURL, "file://" + (folder.path / "product.png").string());
        EXPECT_EQ(apply(d, LookEdit{LookEdit::Cutout{LookTarget::overlay(scene.picture), false, {}}, {}}, context),
                  "ยกเลิกการตัดพื้นหลัง");
        EXPECT_EQ(scene.item(scene.picture).imageURL, "file://" + (folder.path / "product.png").string());
        EXPECT_NEAR(scene.item(scene.picture).widthPct, 0.3, 1e-9);
    }
    for (FakeEngine::Mode mode : {FakeEngine::Mode::fails, FakeEngine::Mode::missing}) {
        EngineInPlace engine(std::make_shared<FakeEngine>(mode));
        EXPECT_EQ(apply(d, cut, context), std::nullopt);
    }
}

TEST(LookCutouts, TheSharedFolderIsNeverAnotherUsersOrALink) {
    TempFolder folder;
    const std::filesystem::path target = folder.path / "elsewhere";
    std::filesystem::create_directories(target);
    const std::filesystem::path link = folder.path / "rediv-cutouts";
    std::filesystem::create_directory_symlink(target, link);
    const std::optional<std::filesystem::path> chosen = ownedFolder(link);
    ASSERT_TRUE(chosen);
    EXPECT_NE(*chosen, link);
    EXPECT_TRUE(std::filesystem::is_directory(*chosen));
    EXPECT_FALSE(std::filesystem::is_symlink(*chosen));
    EXPECT_EQ(std::filesystem::status(*chosen).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    const std::filesystem::path fresh = folder.path / "mine";
    EXPECT_EQ(ownedFolder(fresh), fresh);
    EXPECT_EQ(ownedFolder(fresh), fresh);
}

} // namespace
} // namespace rediv
