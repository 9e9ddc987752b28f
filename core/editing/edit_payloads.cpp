#include "editing/edit_payloads.h"

namespace rediv {

Result<SoundRangeAction> JSONCoding<SoundRangeAction>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    auto value = CaseUnion<SoundRangeAction::Value>::decode(json, decoder);
    if (!value)
        return value.error();
    return SoundRangeAction{std::move(*value)};
}

JSONValue JSONCoding<SoundRangeAction>::encode(const SoundRangeAction& action) {
    return CaseUnion<SoundRangeAction::Value>::encode(action.value);
}

Result<LookEdit> JSONCoding<LookEdit>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("LookEdit", json);
    if (json.find("change") == nullptr)
        return missingKey("change");
    Result<std::optional<double>> at = decodeFieldIfPresent<double>(json, "at", decoder);
    if (!at)
        return at.error();
    LookEdit edit{*at, json};
    edit.json.asObject().erase("at");
    return edit;
}

JSONValue JSONCoding<LookEdit>::encode(const LookEdit& edit) {
    JSONValue out = edit.json.isObject() ? edit.json : JSONValue::object();
    if (edit.at)
        out["at"] = *edit.at;
    return out;
}

} // namespace rediv
