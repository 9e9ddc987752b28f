#include "timeline/split_prior.h"

namespace rediv {

Result<SplitPrior> JSONCoding<SplitPrior>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("SplitPrior", json);
    SplitPrior prior;
    Result<double> scale = decodeField<double>(json, "scale", decoder);
    Result<double> offsetX = decodeField<double>(json, "offsetX", decoder);
    Result<double> offsetY = decodeField<double>(json, "offsetY", decoder);
    Result<std::vector<Keyframe>> keyframes = decodeField<std::vector<Keyframe>>(json, "keyframes", decoder);
    Result<std::optional<UUID>> insertID = decodeFieldIfPresent<UUID>(json, "insertID", decoder);
    Result<std::optional<UUID>> dividerID = decodeFieldIfPresent<UUID>(json, "dividerID", decoder);
    for (const Error* error : {scale ? nullptr : &scale.error(), offsetX ? nullptr : &offsetX.error(),
                               offsetY ? nullptr : &offsetY.error(), keyframes ? nullptr : &keyframes.error(),
                               insertID ? nullptr : &insertID.error(), dividerID ? nullptr : &dividerID.error()}) {
        if (error != nullptr)
            return *error;
    }
    prior.scale = *scale;
    prior.offsetX = *offsetX;
    prior.offsetY = *offsetY;
    prior.keyframes = std::move(*keyframes);
    prior.insertID = *insertID;
    prior.dividerID = *dividerID;
    return prior;
}

JSONValue JSONCoding<SplitPrior>::encode(const SplitPrior& prior) {
    JSONValue::Object object;
    object["scale"] = prior.scale;
    object["offsetX"] = prior.offsetX;
    object["offsetY"] = prior.offsetY;
    encodeField(object, "keyframes", prior.keyframes);
    encodeFieldIfPresent(object, "insertID", prior.insertID);
    encodeFieldIfPresent(object, "dividerID", prior.dividerID);
    return object;
}

} // namespace rediv
