#include "editing/look_edit.h"

#include <array>

#include "timeline/enum_cases.h"

namespace rediv {
namespace {

// The plain records: every field under its own name, strictly.
template <typename T> JSONValue encodeRecord(const T& value) {
    JSONValue::Object object;
    T::fields([&](std::string_view key, auto member) {
        using M = std::remove_cvref_t<decltype(value.*member)>;
        if constexpr (IsOptionalValue<M>::value)
            encodeFieldIfPresent(object, key, value.*member);
        else
            encodeField(object, key, value.*member);
    });
    return object;
}

template <typename T> Result<T> decodeRecord(std::string_view typeName, const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return Error::invalidInput(std::string(typeName) + ": " + typeMismatch("Dictionary", json).message);
    T out;
    std::optional<Error> failure;
    T::fields([&](std::string_view key, auto member) {
        if (failure)
            return;
        using M = std::remove_cvref_t<decltype(out.*member)>;
        if constexpr (IsOptionalValue<M>::value) {
            auto read = decodeFieldIfPresent<typename M::value_type>(json, key, decoder);
            if (read)
                out.*member = std::move(*read);
            else
                failure = read.error();
        } else {
            auto read = decodeField<M>(json, key, decoder);
            if (read)
                out.*member = std::move(*read);
            else
                failure = read.error();
        }
    });
    if (failure)
        return Error::invalidInput(std::string(typeName) + ": " + failure->message);
    return out;
}

constexpr std::array<std::string_view, 2> kTargetCases{"overlay", "segment"};

} // namespace

Result<ShotZoom::Move> JSONCoding<ShotZoom::Move>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isString())
        return typeMismatch("Move", json);
    if (std::optional<ShotZoom::Move> move = ShotZoom::moveFromRaw(json.asString()))
        return *move;
    return unknownRawValue("Move", json);
}

Result<ShotZoom::Strength> JSONCoding<ShotZoom::Strength>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isString())
        return typeMismatch("Strength", json);
    if (std::optional<ShotZoom::Strength> strength = ShotZoom::strengthFromRaw(json.asString()))
        return *strength;
    return unknownRawValue("Strength", json);
}

Result<LookTarget> JSONCoding<LookTarget>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    Result<OneCaseMember> member = findOneCase(json, kTargetCases);
    if (!member)
        return member.error();
    if (!member->value->isObject())
        return Error::invalidInput("LookTarget: " + typeMismatch("Dictionary", *member->value).message);
    Result<UUID> id = decodeField<UUID>(*member->value, "_0", decoder);
    if (!id)
        return Error::invalidInput("LookTarget." + std::string(kTargetCases[member->index]) + ": " + id.error().message);
    return LookTarget{member->index == 0 ? LookTarget::Kind::overlay : LookTarget::Kind::segment, *id};
}

JSONValue JSONCoding<LookTarget>::encode(const LookTarget& target) {
    JSONValue::Object inner;
    encodeField(inner, "_0", target.id);
    JSONValue::Object object;
    object.emplace(std::string(kTargetCases[target.isOverlay() ? 0 : 1]), JSONValue(std::move(inner)));
    return object;
}

Result<TextLook::WordColour> JSONCoding<TextLook::WordColour>::decode(const JSONValue& json, const JSONDecoder& d) {
    return decodeRecord<TextLook::WordColour>("WordColour", json, d);
}
JSONValue JSONCoding<TextLook::WordColour>::encode(const TextLook::WordColour& colour) { return encodeRecord(colour); }

Result<TextLook> JSONCoding<TextLook>::decode(const JSONValue& json, const JSONDecoder& d) {
    return decodeRecord<TextLook>("TextLook", json, d);
}
JSONValue JSONCoding<TextLook>::encode(const TextLook& look) { return encodeRecord(look); }

Result<TransformLook> JSONCoding<TransformLook>::decode(const JSONValue& json, const JSONDecoder& d) {
    return decodeRecord<TransformLook>("TransformLook", json, d);
}
JSONValue JSONCoding<TransformLook>::encode(const TransformLook& look) { return encodeRecord(look); }

Result<KeyPoint> JSONCoding<KeyPoint>::decode(const JSONValue& json, const JSONDecoder& d) {
    return decodeRecord<KeyPoint>("KeyPoint", json, d);
}
JSONValue JSONCoding<KeyPoint>::encode(const KeyPoint& point) { return encodeRecord(point); }

Result<CutoutLook> JSONCoding<CutoutLook>::decode(const JSONValue& json, const JSONDecoder& d) {
    return decodeRecord<CutoutLook>("CutoutLook", json, d);
}
JSONValue JSONCoding<CutoutLook>::encode(const CutoutLook& look) { return encodeRecord(look); }

Result<LookEdit> JSONCoding<LookEdit>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("LookEdit", json);
    const JSONValue* change = json.find("change");
    if (change == nullptr)
        return missingKey("change");
    Result<LookEdit::Change> read = CaseUnion<LookEdit::Change>::decode(*change, decoder);
    if (!read)
        return Error::invalidInput("change: " + read.error().message);
    Result<std::optional<double>> at = decodeFieldIfPresent<double>(json, "at", decoder);
    if (!at)
        return at.error();
    return LookEdit{std::move(*read), *at};
}

JSONValue JSONCoding<LookEdit>::encode(const LookEdit& edit) {
    JSONValue::Object object;
    object.emplace("change", CaseUnion<LookEdit::Change>::encode(edit.change));
    encodeFieldIfPresent(object, "at", edit.at);
    return object;
}

std::pair<std::string, std::string> LookEdit::countLabel() const {
    if (const Text* text = std::get_if<Text>(&change))
        return {text->allCaptions ? "ลุคซับ" : "ลุคตัวหนังสือ", "รายการ"};
    if (std::holds_alternative<Transform>(change))
        return {"ขนาด/ตำแหน่ง", "รายการ"};
    if (std::holds_alternative<Zoom>(change))
        return {"ซูม", "จุด"};
    if (std::holds_alternative<Keys>(change))
        return {"คีย์เฟรม", "รายการ"};
    if (std::holds_alternative<Cutout>(change))
        return {"ตัดพื้นหลัง", "รายการ"};
    return {"สติกเกอร์", "ชิ้น"};
}

std::string_view LookEdit::symbol() const {
    if (std::holds_alternative<Text>(change))
        return "textformat";
    if (std::holds_alternative<Transform>(change))
        return "arrow.up.and.down.and.arrow.left.and.right";
    if (const Zoom* zoom = std::get_if<Zoom>(&change)) {
        switch (zoom->move) {
        case ShotZoom::Move::punchIn:
            return "plus.magnifyingglass";
        case ShotZoom::Move::cutIn:
            return "arrow.up.left.and.arrow.down.right";
        case ShotZoom::Move::easeBack:
            return "arrow.down.right.and.arrow.up.left";
        case ShotZoom::Move::push:
            return "arrow.up.backward.and.arrow.down.forward";
        case ShotZoom::Move::pull:
            return "arrow.down.forward.and.arrow.up.backward";
        case ShotZoom::Move::remove:
            return "minus.magnifyingglass";
        }
    }
    if (std::holds_alternative<Keys>(change))
        return "diamond";
    if (std::holds_alternative<Cutout>(change))
        return "person.crop.rectangle";
    return "face.smiling";
}

std::optional<LookEdit> LookEdit::rebased(const std::function<std::optional<double>(double)>& point) const {
    LookEdit out = *this;
    if (Sticker* sticker = std::get_if<Sticker>(&out.change)) {
        std::optional<double> moved = point(sticker->at);
        if (!moved)
            return std::nullopt;
        sticker->at = *moved;
        out.at = *moved;
        return out;
    }
    if (out.at)
        out.at = point(*out.at).value_or(*out.at);
    if (Transform* transform = std::get_if<Transform>(&out.change); transform && transform->look.at)
        transform->look.at = point(*transform->look.at).value_or(*transform->look.at);
    return out;
}

} // namespace rediv
