#include "editing/edit_payloads.h"

namespace rediv {

std::string_view rawValue(TextFindScope scope) {
    switch (scope) {
    case TextFindScope::captions:
        return "captions";
    case TextFindScope::titles:
        return "titles";
    case TextFindScope::all:
        return "all";
    }
    return "all";
}

Result<SoundRangeAction> JSONCoding<SoundRangeAction>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    auto value = CaseUnion<SoundRangeAction::Value>::decode(json, decoder);
    if (!value)
        return value.error();
    return SoundRangeAction{std::move(*value)};
}

JSONValue JSONCoding<SoundRangeAction>::encode(const SoundRangeAction& action) {
    return CaseUnion<SoundRangeAction::Value>::encode(action.value);
}

} // namespace rediv
