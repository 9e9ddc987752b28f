#include "relink_fixture.h"

namespace rediv::test {

RelinkScene::RelinkScene() {
    doc = shotsDocument({makeShot("file:///clips/a.mp4", 0, 4), makeShot("file:///clips/b.mp4", 0, 4),
                         makeShot("file:///clips/c.mp4", 0, 4)});
    OverlayItem caption = OverlayItem::makeText("สวัสดี ครับ ทุกคน", 4.5, 2);
    caption.kind = OverlayKind::caption;
    caption.wordTimes = std::vector<OverlayWordTime>{{"สวัสดี", 0, 0.5}, {"ครับ", 0.5, 1}, {"ทุกคน", 1.5, 2}};
    OverlayItem parked = OverlayItem::makeText("พักไว้", 1, 1);
    parked.cutAway = OverlayCutAway{{SourcePiece{"file:///clips/b.mp4", 1, 2, shot(1).id}}, 1};
    doc.overlays = {OverlayItem::makeText("บนช็อตเดียว", 5, 2), OverlayItem::makeText("คร่อมสองช็อต", 3, 3),
                    caption, parked};
    VideoEffect flash = VideoEffect::make(VideoEffectKind::flashWhite, 9);
    flash.duration = 0.5;
    doc.effects = {flash};
    addRow(doc, TrackKind::overlayVideo, {makeSegment(2, 8.5, "file:///broll/city.mp4")});
    addRow(doc, TrackKind::audio,
           {makeSegment(12, 0, "file:///music/bed.m4a"), makeSegment(0.5, 5, "file:///sfx/whoosh.wav")});
}

} // namespace rediv::test
