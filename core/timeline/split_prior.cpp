#include "timeline/split_prior.h"

#include <algorithm>

#include "timeline/timeline_segment.h"

namespace rediv {

bool SplitPrior::isPositionKeyframe(const Keyframe& keyframe) {
    return keyframe.property == KeyframeProperty::scale || keyframe.property == KeyframeProperty::offsetX ||
           keyframe.property == KeyframeProperty::offsetY;
}

SplitPrior SplitPrior::of(const TimelineSegment& segment, const std::optional<UUID>& insertID) {
    SplitPrior prior;
    prior.scale = segment.scale;
    prior.offsetX = segment.offsetX;
    prior.offsetY = segment.offsetY;
    for (const Keyframe& keyframe : segment.keyframes) {
        if (isPositionKeyframe(keyframe))
            prior.keyframes.push_back(keyframe);
    }
    prior.insertID = insertID;
    return prior;
}

void SplitPrior::restore(TimelineSegment& segment) const {
    segment.scale = scale;
    segment.offsetX = offsetX;
    segment.offsetY = offsetY;
    std::erase_if(segment.keyframes, isPositionKeyframe);
    segment.keyframes.insert(segment.keyframes.end(), keyframes.begin(), keyframes.end());
    std::stable_sort(segment.keyframes.begin(), segment.keyframes.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}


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
