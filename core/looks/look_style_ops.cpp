#include <algorithm>
#include <cmath>

#include "editing/look_edit.h"
#include "editing/op_vocabulary.h"
#include "layers/layer_rows.h"
#include "looks/caption_looks.h"
#include "looks/look_builders.h"
#include "looks/looks_text.h"
#include "overlays/overlay_keys.h"
#include "overlays/title_style_apply.h"
#include "platform/file_util.h"
#include "base/text_case.h"
#include "timeline/timeline_document.h"
#include "looks/look_items.h"

// The set_title_style and set_caption_style operations.

namespace rediv::EditOpApplier {
namespace {

// A colour field: the cleaned hex, or the colour refusal naming the op's key.
bool readColour(const std::optional<std::string>& text, std::string_view key, std::string_view prefix,
                std::optional<std::string>& into, std::optional<LayerOpRefusal>& refusal) {
    auto read = lookHex(text, key, prefix);
    if (auto* failed = std::get_if<LayerOpRefusal>(&read)) {
        refusal = *failed;
        return false;
    }
    into = std::get<std::optional<std::string>>(read);
    return true;
}

// One colour field of a style op: where the op holds it, its key, the look
// field it sets and the title piece before the colour.
struct ColourField {
    const std::optional<std::string>* value;
    std::string_view key;
    std::optional<std::string> TextLook::*into;
    std::string_view piece;
};

// The font, then the three colours, each adding its piece.
std::optional<LayerOpRefusal> readFontAndColours(const EditCommandBrief::Op& op, std::string_view prefix,
                                                 const ColourField (&colours)[3], TextLook& look,
                                                 std::vector<std::string>& pieces) {
    auto font = lookFont(op.font, prefix);
    if (auto* refusal = std::get_if<LayerOpRefusal>(&font))
        return *refusal;
    look.fontName = std::get<std::optional<std::string>>(font);
    if (look.fontName)
        pieces.push_back(look.fontName->empty() ? "ฟอนต์ระบบ" : "ฟอนต์ " + *look.fontName);
    std::optional<LayerOpRefusal> refusal;
    for (const ColourField& colour : colours) {
        if (!readColour(*colour.value, colour.key, prefix, look.*colour.into, refusal))
            return refusal;
    }
    for (const ColourField& colour : colours) {
        if (look.*colour.into)
            pieces.push_back(std::string(colour.piece) + *(look.*colour.into));
    }
    return std::nullopt;
}

std::string pieceOf(const char* format, double value) { return printfNumber(format, value); }

std::string moveTo(const std::optional<double>& x, const std::optional<double>& y, std::string_view yWord) {
    std::string piece = "ย้ายไป";
    if (x)
        piece += " x" + wholePercent(*x);
    if (y)
        piece += std::string(yWord) + wholePercent(*y);
    return piece;
}

// The shared size and spacing fields of the two style ops, in their order.
void readSizes(const EditCommandBrief::Op& op, TextLook& look, std::vector<std::string>& pieces, bool caption) {
    if (caption && op.grow_pct) {
        const double g = std::isfinite(*op.grow_pct / 100) ? limitedTo(*op.grow_pct / 100, 1.1, 1.5) : 1.25;
        look.growScale = g;
        pieces.push_back("ขยายคำ " + pieceOf("%.0f%%", g * 100));
    }
    if (op.size_pct) {
        look.sizePct = limitedTo(*op.size_pct / 100, 0.02, 0.2);
        pieces.push_back("ขนาด " + pieceOf("%.1f%%", *look.sizePct * 100));
    }
    if (op.outline_pct) {
        look.outlineWidth = limitedTo(*op.outline_pct / 100, 0, 0.3);
        pieces.push_back("ขอบหนา " + pieceOf("%.0f%%", *look.outlineWidth * 100));
    }
    if (op.shadow) {
        look.shadow = *op.shadow;
        pieces.emplace_back(*op.shadow ? "มีเงา" : "ไม่มีเงา");
    }
    if (op.letter_spacing) {
        look.letterSpacing = limitedTo(*op.letter_spacing / 100, -0.05, 0.5);
        pieces.push_back("ระยะตัวอักษร " + pieceOf("%.0f%%", *look.letterSpacing * 100));
    }
    if (op.line_gap) {
        look.lineGap = limitedTo(*op.line_gap / 100, -0.6, 1.0);
        pieces.push_back("ระยะบรรทัด " + pieceOf("%.0f%%", *look.lineGap * 100));
    }
    if (op.width_pct) {
        look.wrapWidth = limitedTo(*op.width_pct / 100, 0.2, 1.0);
        pieces.push_back("กว้าง " + pieceOf("%.0f%%", *look.wrapWidth * 100));
    }
}

std::optional<OverlayEmphasis> captionEmphasis(std::string_view text) {
    const std::string word = lettersOnly(text);
    if (word == "none" || word == "off" || word == "ไม่เน้น")
        return OverlayEmphasis::none;
    if (word == "karaoke" || word == "color" || word == "colour" || word == "เปลี่ยนสี")
        return OverlayEmphasis::karaoke;
    if (word == "wordgrow" || word == "grow" || word == "ขยาย")
        return OverlayEmphasis::wordGrow;
    return std::nullopt;
}

std::string_view emphasisPiece(OverlayEmphasis emphasis) {
    switch (emphasis) {
    case OverlayEmphasis::karaoke:
        return "คำที่พูดเปลี่ยนสี";
    case OverlayEmphasis::wordGrow:
        return "ขยายคำที่พูด";
    default:
        return "คำที่พูดไม่เน้น";
    }
}

bool rowLocked(const TimelineDocument& doc, const OverlayItem& item) {
    const std::optional<std::size_t> row = rowIndex(doc, item.trackID);
    return row && doc.tracks[*row].isLocked;
}

} // namespace

LookProposal titleStyleProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc) {
    constexpr std::string_view P = "แก้ลุคหัวข้อไม่ได้: ";
    auto named = lookItem(op, doc, P, "title");
    if (auto* refusal = std::get_if<LayerOpRefusal>(&named))
        return *refusal;
    const LayerItemRef ref = std::get<LayerItemRef>(named);
    const OverlayItem* item = ref.isOverlay() ? LookItems::overlay(doc, ref.id) : nullptr;
    if (item == nullptr)
        return LayerOpRefusal{"แก้ลุคหัวข้อไม่ได้: set_title_style ใช้กับหัวข้อ/สติกเกอร์ตัวหนังสือ — ภาพหรือคลิปใช้ set_transform"};
    if (item->kind == OverlayKind::caption)
        return LayerOpRefusal{"แก้ลุคหัวข้อไม่ได้: นี่คือซับ — ใช้ set_caption_style"};
    if (item->kind == OverlayKind::image)
        return LayerOpRefusal{"แก้ลุคหัวข้อไม่ได้: นี่คือรูป — ปรับขนาด/ตำแหน่งด้วย set_transform"};
    const LookName name = lookName(ref, doc);
    if (isLocked(doc, ref))
        return LayerOpRefusal{std::string(P) + name.name + " อยู่ในแถวที่ล็อก"};

    TextLook look;
    std::vector<std::string> pieces;
    if (op.style) {
        look.style = parseEnum<TitleStyle>(*op.style, EnumCases<TitleStyle>::all);
        if (!look.style) {
            std::string first;
            for (std::size_t i = 0; i < 12; ++i)
                first += (i ? ", " : "") + std::string(rawValue(EnumCases<TitleStyle>::all[i]));
            return LayerOpRefusal{std::string(P) + "ไม่รู้จักสไตล์ “" + *op.style +
                                  "” — ใช้ชื่อสไตล์เดียวกับ add_title (" + first + " …)"};
        }
        pieces.push_back("สไตล์ " + std::string(label(*look.style)));
    }
    const ColourField colours[] = {{&op.fill, "fill", &TextLook::fill, "สีตัวอักษร #"},
                                   {&op.outline, "outline", &TextLook::outline, "สีขอบ #"},
                                   {&op.accent, "accent", &TextLook::accent, "สีที่สาม #"}};
    if (std::optional<LayerOpRefusal> refusal = readFontAndColours(op, P, colours, look, pieces))
        return *refusal;
    readSizes(op, look, pieces, false);
    if (op.motion_seconds) {
        look.motionSeconds = limitedTo(*op.motion_seconds, 0.1, 1.0);
        pieces.push_back("ความเร็วเข้า-ออก " + printfNumber("%.2f", *look.motionSeconds) + " วิ");
    }
    const std::optional<double> at = timeInside(op.at_ms, item->start, item->duration);
    const std::set<KeyframeProperty> keyed = OverlayKeys::keyedProperties(*item);
    if (op.x_pct || op.y_pct) {
        if ((keyed.contains(KeyframeProperty::offsetX) || keyed.contains(KeyframeProperty::offsetY)) && !at)
            return LayerOpRefusal{"แก้ลุคหัวข้อไม่ได้: ตำแหน่งของชิ้นนี้มีคีย์เฟรม — บอก at_ms ที่อยู่ในชิ้นเพื่อแก้คีย์ตรงนั้น "
                                  "หรือใช้ set_keyframes"};
        if (op.x_pct)
            look.x = *op.x_pct / 100;
        if (op.y_pct)
            look.y = *op.y_pct / 100;
        pieces.push_back(moveTo(look.x, look.y, " y"));
    }
    if (op.rotation) {
        OverlayItem preview = *item;
        if (look.style)
            applyTitleStyle(*look.style, preview, [](std::string_view) { return false; });
        if (!preview.canTilt())
            return LayerOpRefusal{"แก้ลุคหัวข้อไม่ได้: ชิ้นนี้หมุนไม่ได้ (การ์ดเต็มจอ)"};
        if (keyed.contains(KeyframeProperty::rotation) && !at)
            return LayerOpRefusal{"แก้ลุคหัวข้อไม่ได้: การหมุนมีคีย์เฟรม — บอก at_ms หรือใช้ set_keyframes"};
        look.rotation = limitedTo(*op.rotation, -180, 180);
        pieces.push_back("เอียง " + printfNumber("%+.0f", *look.rotation) + "°");
    }
    if (op.opacity) {
        if (keyed.contains(KeyframeProperty::opacity) && !at)
            return LayerOpRefusal{"แก้ลุคหัวข้อไม่ได้: ความทึบมีคีย์เฟรม — บอก at_ms หรือใช้ set_keyframes"};
        look.opacity = lookOpacity(*op.opacity);
        pieces.push_back("ทึบ " + printfNumber("%.0f%%", *look.opacity * 100));
    }
    if (look.isEmpty())
        return LayerOpRefusal{"แก้ลุคหัวข้อไม่ได้: ไม่ได้บอกว่าจะเปลี่ยนอะไร (font, size_pct, fill, outline, accent, style, "
                              "x_pct, y_pct, rotation …)"};
    LookEdit edit{LookEdit::Text{{item->id}, false, std::move(look)}, at.value_or(name.at)};
    if (!probe(edit, doc))
        return LayerOpRefusal{std::string(P) + name.name + " เป็นแบบนี้อยู่แล้ว"};
    return lookPending(std::move(edit), "ลุค" + name.name + ": " + joinedPieces(pieces), op);
}

std::optional<CaptionLook> captionLook(std::string_view name) {
    const std::string key = normalizedWord(name);
    const std::string_view trimmed = trimBlanks(name);
    for (const CaptionLook& look : CaptionLook::all()) {
        if (lowercased(look.id) == key || look.name == trimmed)
            return look;
    }
    return std::nullopt;
}

LookProposal captionStyleProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc) {
    constexpr std::string_view P = "แก้ลุคซับไม่ได้: ";
    std::vector<const OverlayItem*> captions;
    for (const OverlayItem& item : doc.overlays) {
        if (item.kind == OverlayKind::caption && !item.cutAway)
            captions.push_back(&item);
    }
    if (captions.empty())
        return LayerOpRefusal{"แก้ลุคซับไม่ได้: ยังไม่มีซับบนไทม์ไลน์"};

    std::string name;
    double at = 0;
    std::vector<UUID> items;
    bool allCaptions = false;
    std::vector<const OverlayItem*> searched;
    if (op.all == true || (op.target && lowercased(*op.target) == "all_captions")) {
        std::vector<const OverlayItem*> editable;
        for (const OverlayItem* caption : captions) {
            if (!rowLocked(doc, *LookItems::overlay(doc, caption->id)))
                editable.push_back(caption);
        }
        if (editable.empty())
            return LayerOpRefusal{"แก้ลุคซับไม่ได้: แถวซับล็อกอยู่"};
        name = "ซับทั้งหมด (" + std::to_string(editable.size()) + " บรรทัด)";
        at = (*std::min_element(editable.begin(), editable.end(),
                                [](const OverlayItem* a, const OverlayItem* b) { return a->start < b->start; }))
                 ->start;
        allCaptions = true;
        searched = captions;
    } else {
        auto named = lookItem(op, doc, P, "caption");
        if (auto* refusal = std::get_if<LayerOpRefusal>(&named))
            return *refusal;
        const LayerItemRef ref = std::get<LayerItemRef>(named);
        const OverlayItem* item = ref.isOverlay() ? LookItems::overlay(doc, ref.id) : nullptr;
        if (item == nullptr || item->kind != OverlayKind::caption)
            return LayerOpRefusal{"แก้ลุคซับไม่ได้: ชิ้นนี้ไม่ใช่ซับ — หัวข้อใช้ set_title_style · บอกซับด้วย all: true, "
                                  "caption_start_ms หรือ id"};
        if (isLocked(doc, ref))
            return LayerOpRefusal{"แก้ลุคซับไม่ได้: แถวซับล็อกอยู่"};
        const LookName looked = lookName(ref, doc);
        name = looked.name;
        at = looked.at;
        items = {item->id};
        searched = {item};
    }

    TextLook look;
    std::vector<std::string> pieces;
    if (op.style) {
        std::optional<CaptionLook> found = captionLook(*op.style);
        if (!found) {
            std::string list;
            for (const CaptionLook& each : CaptionLook::all())
                list += (list.empty() ? "" : ", ") + each.id + " (" + each.name + ")";
            return LayerOpRefusal{std::string(P) + "ไม่รู้จักสไตล์ซับ “" + *op.style + "” — ใช้: " + list};
        }
        look.captionLook = found->id;
        pieces.push_back("สไตล์ " + found->name);
    }
    const ColourField colours[] = {{&op.fill, "fill", &TextLook::fill, "สีตัวหนังสือ #"},
                                   {&op.outline, "outline", &TextLook::outline, "สีขอบ #"},
                                   {&op.highlight, "highlight", &TextLook::highlight, "สีคำที่พูด #"}};
    if (std::optional<LayerOpRefusal> refusal = readFontAndColours(op, P, colours, look, pieces))
        return *refusal;
    if (op.strip) {
        const std::string trimmed(trimBlanks(*op.strip));
        if (trimmed.empty() || isFrameOffWord(lowercased(trimmed))) {
            look.strip = "";
            pieces.emplace_back("เอาแถบหลังซับออก");
        } else {
            look.strip = InsertFrame::cleanHex(trimmed);
            if (!look.strip)
                return colourRefusal(P, "strip", *op.strip);
            pieces.push_back("แถบหลังซับ #" + *look.strip);
        }
    }
    if (op.emphasis) {
        look.emphasis = captionEmphasis(*op.emphasis);
        if (!look.emphasis)
            return LayerOpRefusal{std::string(P) + "emphasis ของซับใช้ none | karaoke | wordGrow (ได้ “" + *op.emphasis +
                                  "”)"};
        pieces.emplace_back(emphasisPiece(*look.emphasis));
    }
    readSizes(op, look, pieces, true);
    if (op.opacity) {
        look.opacity = lookOpacity(*op.opacity);
        pieces.push_back("ทึบ " + printfNumber("%.0f%%", *look.opacity * 100));
    }
    if (op.x_pct || op.y_pct) {
        if (op.x_pct)
            look.x = *op.x_pct / 100;
        if (op.y_pct)
            look.y = *op.y_pct / 100;
        std::string piece = moveTo(look.x, look.y, " สูง ");
        if (look.y)
            piece += "%";
        pieces.push_back(std::move(piece));
    }
    if (op.rotation)
        return LayerOpRefusal{"แก้ลุคซับไม่ได้: ซับเอียงไม่ได้ (ซับต้องอ่านง่าย) — หมุนได้เฉพาะหัวข้อ/สติกเกอร์"};
    if (op.word_colors && !op.word_colors->empty()) {
        std::vector<TextLook::WordColour> colours;
        for (const LookWordColourOp& entry : *op.word_colors) {
            if (!entry.color || isFrameOffWord(lowercased(*entry.color))) {
                colours.push_back({entry.word, ""});
                continue;
            }
            std::optional<std::string> hex = InsertFrame::cleanHex(*entry.color);
            if (!hex)
                return colourRefusal(P, "word_colors.color", *entry.color);
            colours.push_back({entry.word, *hex});
        }
        std::vector<std::string> missing;
        for (const TextLook::WordColour& colour : colours) {
            const bool found = std::any_of(searched.begin(), searched.end(), [&](const OverlayItem* caption) {
                return !caption->colourRanges(colour.word).empty();
            });
            if (!found)
                missing.push_back("“" + colour.word + "”");
        }
        if (!missing.empty()) {
            std::set<std::string> words;
            for (const OverlayItem* caption : searched) {
                for (const ColourableWord& word : caption->colourableWords())
                    words.insert(word.word);
            }
            std::string listed;
            std::size_t n = 0;
            for (const std::string& word : words) {
                if (n++ == 40)
                    break;
                listed += (listed.empty() ? "" : " | ") + word;
            }
            std::string names;
            for (const std::string& word : missing)
                names += (names.empty() ? "" : ", ") + word;
            return LayerOpRefusal{std::string(P) + "ไม่พบคำ " + names +
                                  " ในซับที่เลือก (ต้องสะกดตรงกับข้อความในซับ) — คำที่ใส่สีได้: " + listed +
                                  " · หรือส่วนใดของคำเหล่านี้ / หลายคำติดกัน"};
        }
        std::string piece;
        for (const TextLook::WordColour& colour : colours)
            piece += (piece.empty() ? "" : ", ") + colour.word + (colour.hex.empty() ? " สีเดิม" : " #" + colour.hex);
        pieces.push_back("สีคำ " + piece);
        look.wordColors = std::move(colours);
    }
    if (look.isEmpty())
        return LayerOpRefusal{"แก้ลุคซับไม่ได้: ไม่ได้บอกว่าจะเปลี่ยนอะไร (style, font, size_pct, fill, outline, highlight, "
                              "strip, emphasis, y_pct, word_colors …)"};
    LookEdit edit{LookEdit::Text{std::move(items), allCaptions, std::move(look)}, at};
    if (!probe(edit, doc))
        return LayerOpRefusal{std::string(P) + name + " เป็นแบบนี้อยู่แล้ว"};
    return lookPending(std::move(edit), "ลุค" + name + ": " + joinedPieces(pieces), op);
}

} // namespace rediv::EditOpApplier
