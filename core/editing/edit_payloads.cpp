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

} // namespace rediv
