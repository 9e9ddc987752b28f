#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "editing/edit_command_result.h"
#include "layers/layers_fixture.h"

namespace rediv::test {

// The header of a PNG of the given size: all the picture sizing reads.
void writePNGHeader(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height);

// A scene with one of everything looks act on. Main track: shot 1 (0–4 s),
// shot 2 cut out, a gap clip (4–6 s), a split-screen cell (6–10 s), shot 5
// (10–15 s) with scale keys.
// Inset rows: one with an AI clip parked at 1.5 and a small framed inset, one
// locked. Titles (one a hook card), a text sticker, three captions (one with
// coloured words), a PNG picture 400 × 200 wide 0.3, a GIF, a picture with
// position keys, and an effect. Canvas 1080 × 1920.
struct LookScene {
    DocBuilder build;
    std::filesystem::path folder;
    UUID shot1, shot2, gap, splitCell, shot5;
    UUID parked, framedInset, lockedInset;
    UUID title, card, sticker;
    UUID caption1, caption2, caption3;
    UUID picture, gif, keyedPicture;
    UUID effect;
    UUID lockedRow, captionRow;

    explicit LookScene(const std::filesystem::path& folder);
    TimelineDocument& doc() { return build.doc; }
    OverlayItem& item(const UUID& id) { return build.overlayWithID(id); }
    TimelineSegment& segment(const UUID& id);
};

// A temporary folder removed with the object.
struct TempFolder {
    std::filesystem::path path;
    TempFolder();
    ~TempFolder();
};

// An op of the given name, every other field absent.
EditCommandBrief::Op lookOp(std::string name);

} // namespace rediv::test
