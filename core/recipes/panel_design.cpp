#include "recipes/panel_design.h"

#include "recipes/recipe_json.h"

namespace rediv {
namespace {

PanelDesign builtIn(std::string id, std::string name, std::array<std::string, 6> colors, std::string font) {
    PanelDesign design;
    design.id = std::move(id);
    design.name = std::move(name);
    design.panelHex = colors[0];
    design.inkHex = colors[1];
    design.mutedHex = colors[2];
    design.accentHex = colors[3];
    design.accent2Hex = colors[4];
    design.cardHex = colors[5];
    design.font = std::move(font);
    return design;
}

} // namespace

const PanelDesign& PanelDesign::navy() {
    static const PanelDesign design =
        builtIn("navy-glass", "เทาฟ้า น้ำเงิน", {"E6ECF1", "1E2A36", "7D8A97", "1B3A6B", "2C6AD0", "FFFFFF"}, "Anuphan");
    return design;
}

const PanelDesign& PanelDesign::cream() {
    static const PanelDesign design =
        builtIn("cream-orange", "ครีม ส้ม", {"F6EFE4", "2A211B", "8C7B6B", "D9542A", "F08A4B", "FFFDF8"}, "Kanit");
    return design;
}

const PanelDesign& PanelDesign::night() {
    static const PanelDesign design =
        builtIn("night-neon", "มืด นีออน", {"15171C", "F2F4F7", "8B93A1", "22D3EE", "A855F7", "232733"}, "Prompt");
    return design;
}

Result<PanelDesign> JSONCoding<PanelDesign>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("PanelDesign", json);
    PanelDesign d;
    std::pair<const char*, std::string*> required[] = {
        {"id", &d.id},         {"name", &d.name},           {"panelHex", &d.panelHex},
        {"inkHex", &d.inkHex}, {"mutedHex", &d.mutedHex},   {"accentHex", &d.accentHex},
        {"accent2Hex", &d.accent2Hex}, {"cardHex", &d.cardHex}, {"font", &d.font}};
    for (auto [key, field] : required) {
        Result<std::string> text = decodeField<std::string>(json, key, decoder);
        if (!text)
            return text.error();
        *field = std::move(*text);
    }
    using RecipeJSON::strict;
    for (Result<void> read : {strict(json, "onAccentHex", d.onAccentHex, decoder),
                              strict(json, "corner", d.corner, decoder), strict(json, "flat", d.flat, decoder),
                              strict(json, "kinds", d.kinds, decoder), strict(json, "note", d.note, decoder),
                              strict(json, "source", d.source, decoder)}) {
        if (!read)
            return read.error();
    }
    return d;
}

JSONValue JSONCoding<PanelDesign>::encode(const PanelDesign& d) {
    using namespace RecipeJSON;
    JSONValue::Object out;
    encodeField(out, "id", d.id);
    encodeField(out, "name", d.name);
    encodeField(out, "panelHex", d.panelHex);
    encodeField(out, "inkHex", d.inkHex);
    encodeField(out, "mutedHex", d.mutedHex);
    encodeField(out, "accentHex", d.accentHex);
    encodeField(out, "accent2Hex", d.accent2Hex);
    encodeField(out, "cardHex", d.cardHex);
    encodeField(out, "font", d.font);
    encodeFieldIfPresent(out, "onAccentHex", d.onAccentHex);
    encodeFieldIfPresent(out, "corner", d.corner);
    encodeFieldIfPresent(out, "flat", d.flat);
    encodeFieldIfPresent(out, "kinds", d.kinds);
    encodeFieldIfPresent(out, "note", d.note);
    encodeFieldIfPresent(out, "source", d.source);
    return out;
}

std::string_view PanelScene::rawValue(Kind kind) {
    constexpr std::string_view raws[] = {"title", "cards",     "steps", "flow",  "stat",   "compare", "summary",
                                         "cta",   "shot",      "checklist", "quote", "price", "photos",  "quiz"};
    return raws[static_cast<std::size_t>(kind)];
}

} // namespace rediv
