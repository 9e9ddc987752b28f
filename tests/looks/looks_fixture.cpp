#include "looks/looks_fixture.h"

#include <fstream>
#include <random>

#include "timeline/split_prior.h"
#include "timeline/timeline_document.h"

namespace rediv::test {

void writePNGHeader(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
    std::string bytes = "\x89PNG\r\n\x1A\n";
    bytes += std::string("\0\0\0\x0D", 4) + "IHDR";
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((v >> shift) & 0xFF);
    bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0') + std::string(64, '\0');
    std::ofstream(file, std::ios::binary) << bytes;
}

TempFolder::TempFolder() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("looks-test-" + std::to_string(random()));
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

EditCommandBrief::Op lookOp(std::string name) {
    EditCommandBrief::Op op;
    op.op = std::move(name);
    return op;
}

TimelineSegment& LookScene::segment(const UUID& id) { return *build.doc.findSegment(id); }

LookScene::LookScene(const std::filesystem::path& where) : folder(where) {
    TimelineDocument& d = build.doc;
    d.renderSize = {1080, 1920};
    const UUID textRow = build.itemRow("ข้อความ");
    const UUID pictureRow = build.itemRow("รูป");
    const UUID insetRow = build.videoRow({{1, 3}, {6, 2}});
    lockedRow = build.videoRow({{2, 2}}, "ล็อก");
    captionRow = build.itemRow("ซับ");
    build.mainTrack({{0, 4}, {4, 3}, {7, 2}, {9, 4}, {13, 5}});
    d.captionRowID = captionRow;

    TimelineTrack& main = build.track(d.tracks.back().id);
    shot1 = main.segments[0].id;
    shot2 = main.segments[1].id;
    main.segments[1].state = SegmentState::ignored;
    gap = main.segments[2].id;
    main.segments[2].sourceURL = "dizezov-gap:///";
    splitCell = main.segments[3].id;
    main.segments[3].scale = 0.5;
    main.segments[3].splitPrior = SplitPrior{};
    shot5 = main.segments[4].id;
    main.segments[4].keyframes = {Keyframe{UUID::random(), KeyframeProperty::scale, 0, 1, KeyframeEasing::linear},
                                  Keyframe{UUID::random(), KeyframeProperty::scale, 4, 1.2, KeyframeEasing::easeOut}};

    TimelineTrack& insets = build.track(insetRow);
    parked = insets.segments[0].id;
    insets.segments[0].scale = 0.4;
    insets.segments[0].offsetX = 1.5;
    framedInset = insets.segments[1].id;
    insets.segments[1].scale = 0.5;
    insets.segments[1].insertFrame = InsertFrame::standard;
    TimelineTrack& locked = build.track(lockedRow);
    locked.isLocked = true;
    lockedInset = locked.segments[0].id;
    locked.segments[0].scale = 0.6;

    title = build.text(1, 3, textRow);
    item(title).text = "ลดราคา 50%";
    item(title).fontName = "";
    card = build.text(5, 3, textRow);
    item(card).titleStyle = TitleStyle::hookCard;
    item(card).text = "การ์ด";
    sticker = build.text(9, 1.5, textRow);
    item(sticker).text = "🎉";
    item(sticker).label = "สติกเกอร์ 🎉";

    caption1 = build.caption(0, 2, captionRow);
    item(caption1).text = "สวัสดี ครับ ทุกคน";
    caption2 = build.caption(2, 2, captionRow);
    item(caption2).text = "วันนี้ ลดราคา พิเศษ";
    item(caption2).setWordColor("FFD60A", item(caption2).colourRanges("ลดราคา"));
    caption3 = build.caption(4, 2, captionRow);
    item(caption3).text = "ขอบคุณ ครับ";

    writePNGHeader(folder / "product.png", 400, 200);
    std::ofstream(folder / "dance.gif", std::ios::binary) << std::string("GIF89a\x10\0\x10\0", 10) << std::string(32, '\0');
    writePNGHeader(folder / "moving.png", 100, 100);
    picture = build.image(3, 3, pictureRow);
    item(picture).imageURL = "file://" + (folder / "product.png").string();
    item(picture).widthPct = 0.3;
    item(picture).centerX = 0.5;
    item(picture).centerY = 0.5;
    gif = build.image(6, 2, pictureRow);
    item(gif).imageURL = "file://" + (folder / "dance.gif").string();
    keyedPicture = build.image(10, 4, pictureRow);
    item(keyedPicture).imageURL = "file://" + (folder / "moving.png").string();
    item(keyedPicture).widthPct = 0.2;
    item(keyedPicture).keyframes = std::vector<Keyframe>{
        Keyframe{UUID::random(), KeyframeProperty::offsetX, 0, 0.2, KeyframeEasing::linear},
        Keyframe{UUID::random(), KeyframeProperty::offsetX, 2, 0.8, KeyframeEasing::easeInOut}};
    effect = build.effect(VideoEffectKind::glow, 1, 1, pictureRow);
    d.relayout();
}

} // namespace rediv::test
