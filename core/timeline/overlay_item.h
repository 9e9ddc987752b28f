#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_coding.h"
#include "base/uuid.h"
#include "timeline/insert_frame.h"
#include "timeline/keyframe.h"
#include "timeline/overlay_cutout.h"
#include "timeline/overlay_enums.h"
#include "timeline/overlay_word.h"
#include "timeline/source_piece.h"
#include "timeline/title_text.h"

namespace rediv {

// A word of a title as the colour tools offer it: where it stands in the
// display text and its text without surrounding white space.
struct ColourableWord {
    TextRange range;
    std::string word;
    friend bool operator==(const ColourableWord&, const ColourableWord&) = default;
};

// Anything drawn over the picture: a title, one caption line, or a picture
// (photo, logo, sticker, cut-out, animated sticker). Positions and sizes are
// fractions of the frame (`centerY` from the bottom edge), times are seconds
// on the timeline, colours six hex digits without "#".
//
// The optional look fields from `rotation` on are kept in normal forms (the
// decoder and the value accessors produce them): `layer` >= 0; `rotation` in
// (-180, 180] with magnitude >= 0.05; `letterSpacing`/`lineGap` finite with
// magnitude >= 0.001; `wordGrowScale` in [1.1, 1.5] and not within 0.001 of
// 1.25; `wordGrowRecolor` none or false; `userColours`, `userFont`,
// `hardStart`, `hardEnd` none or true; `keyframes` non-empty with finite
// times >= 0 and finite values; `motionSticker` only on images, "anim:...".
struct OverlayItem {
    UUID id = UUID::random();
    OverlayKind kind = OverlayKind::image;
    std::optional<std::string> imageURL; // absolute URL text
    std::string label;
    std::string text;
    std::string fontName;
    double fontSizePct = 0.055; // of the canvas's short side
    std::string fillColorHex = "FFFFFF";
    std::string outlineColorHex = "000000";
    double outlineWidthPct = 0.06; // of the type size
    bool hasShadow = true;
    TitleStyle titleStyle = TitleStyle::plain;
    std::string accentColorHex = "111111";
    double start = 0;
    double duration = 5;
    double centerX = 0.82;
    double centerY = 0.88;
    double widthPct = 0.18;
    double opacity = 1;
    double fadeSeconds = 0.25;
    bool linkedToMain = true;
    std::optional<OverlayCutAway> cutAway;
    OverlayMotion inMotion = OverlayMotion::none;
    OverlayMotion outMotion = OverlayMotion::none;
    OverlayEmphasis emphasis = OverlayEmphasis::none;
    double motionSeconds = 0.3;
    PieceUnit pieceUnit = PieceUnit::automatic;
    double pieceGapSeconds = 0.06;
    std::string highlightColorHex = "FFD400";
    std::optional<std::vector<OverlayWordTime>> wordTimes;
    std::optional<OverlayCutout> cutout;
    // Layer number of the older layer model, read once to move the item onto a row.
    std::optional<std::int64_t> layer;
    std::optional<UUID> trackID;
    std::optional<double> rotation;
    std::optional<std::vector<Keyframe>> keyframes;
    std::optional<double> letterSpacing;
    std::optional<double> lineGap;
    std::optional<std::string> secondaryText;
    std::optional<std::string> secondaryFontName;
    std::optional<std::vector<OverlayWordColor>> wordColors;
    std::optional<double> wordGrowScale;
    std::optional<bool> wordGrowRecolor;
    std::optional<bool> userColours;
    std::optional<bool> userFont;
    std::optional<InsertFrame> insertFrame;
    std::optional<bool> hardStart;
    std::optional<bool> hardEnd;
    std::optional<std::string> motionSticker;

    // Scale of the second line against the main text.
    static constexpr double secondaryScale = 0.62;

    // A new title: centred, 86 % wide.
    static OverlayItem makeText(std::string text, double start, double duration);

    // "png", "jpg", "jpeg", "heic", "gif", "tiff", "webp" (lower case).
    static bool isImageExtension(std::string_view lowerCaseExtension);
    // Whether the URL text names a still picture, by its extension in any case.
    static bool isImage(std::string_view url);

    bool isText() const { return kind != OverlayKind::image; }
    bool isCutAway() const { return cutAway.has_value(); }
    double end() const { return start + duration; }
    // Start inclusive, end exclusive.
    bool contains(double timelineTime) const { return start <= timelineTime && timelineTime < start + duration; }
    bool canTilt() const;
    bool hasMotion() const;
    bool usesPieces() const;

    // Value accessors over the optional look fields: reads with the fallback,
    // writes back in the normal form.
    double rotationDegrees() const { return rotation.value_or(0); }
    void setRotationDegrees(double degrees);
    double letterSpacingValue() const { return letterSpacing.value_or(0); }
    void setLetterSpacingValue(double value);
    double lineGapValue() const { return lineGap.value_or(0); }
    void setLineGapValue(double value);
    double wordGrowScaleValue() const;
    void setWordGrowScaleValue(double value);
    bool wordGrowChangesColor() const { return wordGrowRecolor != false; }
    void setWordGrowChangesColor(bool changes);

    // Word styling. Positions count UTF-16 units of the display text: the
    // item's display lines joined by line feeds. Text comparison and search
    // treat canonically equivalent spellings as equal.
    std::string displayText() const;
    // Every "|" as a line feed.
    static std::string linesForEditing(std::string_view text);
    // CR LF pairs, then the remaining line feeds, as "|"; a lone CR stays.
    static std::string linesOnOneRow(std::string_view text);
    std::vector<ColourableWord> colourableWords() const;
    // Where a word or phrase stands: whole words, else occurrences that start
    // and end on words, else occurrences on character boundaries.
    std::vector<TextRange> colourRanges(std::string_view word) const;
    // The stored word styles placed on the text (the display text when none
    // is given); earlier entries win, unresolved ones are left out.
    std::vector<std::pair<TextRange, OverlayWordColor>> resolvedWordStyles(
        std::optional<std::string_view> text = std::nullopt) const;
    std::vector<std::pair<TextRange, std::string>> resolvedWordColors(
        std::optional<std::string_view> text = std::nullopt) const;
    // Applies the change to every unit of the ranges and rebuilds `wordColors`
    // from the units: text order, no plain entry, no entry across a line feed.
    void setWordStyle(const WordStyleChange& change, const std::vector<TextRange>& ranges);
    void setWordColor(std::optional<std::string> hex, const std::vector<TextRange>& ranges);
    // Any stored entry italic, scaled or with a background.
    bool hasShapedWords() const;

    // The normal form of a rotation: folded into (-180, 180], none when not
    // finite or of magnitude below 0.05.
    static std::optional<double> normalRotation(double degrees);

    friend bool operator==(const OverlayItem&, const OverlayItem&) = default;
};

// Lenient within the record: some keys fail the item, others fall back to a
// default or none, and stored values are repaired into their normal forms.
// The item fails when it is not an object, when a core key holds the wrong
// type (or "id"/"imageURL" text that is no UUID/URL, a "kind" naming no kind)
// or when "cutAway" does not read.
template <> struct JSONCoding<OverlayItem> {
    static std::string typeName() { return "OverlayItem"; }
    static Result<OverlayItem> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const OverlayItem& item);
};

} // namespace rediv
