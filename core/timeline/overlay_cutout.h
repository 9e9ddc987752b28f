#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"
#include "design/product_cutout.h"

namespace rediv {

struct OverlayItem;

// The cut-out an image item shows: the source picture, the cut's style, and
// which rectangle of the source the (cropped) cut-out picture holds. The
// rectangle is in fractions of the source picture, y measured from the bottom
// like the item's centre.
struct OverlayCutout {
    std::string sourceURL; // absolute URL text
    bool dieCut = true;
    double stroke = 0.035;
    std::string colorHex = "#FFFFFF"; // unlike item colours, with its "#"
    bool shadow = true;
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;
    double sourceAspect = 1; // source height / width

    // A cut-out of the whole picture.
    static OverlayCutout make(std::string sourceURL, bool dieCut = true, double stroke = 0.035,
                              std::string colorHex = "#FFFFFF", bool shadow = true);

    // png, jpg, jpeg, heic and tiff pictures can be cut; gif, webp and
    // anything else cannot.
    static bool canCut(const std::optional<std::string>& url);

    // Moves and narrows the item from showing the whole source picture to
    // showing the kept rectangle, so the subject stays put on the frame.
    void place(OverlayItem& item, double canvasWidth, double canvasHeight) const;
    // The inverse of `place`; nothing changes when `width` is not above 0.
    // Neither changes the item when a result would not be finite (a damaged
    // stored rectangle or aspect).
    void unplace(OverlayItem& item, double canvasWidth, double canvasHeight) const;

    std::string_view styleLabel() const;
    // The die-cut look the cut is made with; nothing for a plain cut-out.
    std::optional<ProductCutout::Style> style() const;

    friend bool operator==(const OverlayCutout&, const OverlayCutout&) = default;

private:
    static void setPlace(OverlayItem& item, double centerX, double centerY, double widthPct);
};

// "sourceURL" is required; every other key that is missing, null or of the
// wrong type takes its default silently. All ten keys are always written.
template <> struct JSONCoding<OverlayCutout> {
    static std::string typeName() { return "OverlayCutout"; }
    static Result<OverlayCutout> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const OverlayCutout& cutout);
};

} // namespace rediv
