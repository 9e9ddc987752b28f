#include "editing/sound_job.h"

namespace rediv {

Result<SoundJob> JSONCoding<SoundJob>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    auto value = CaseUnion<SoundJob::Value>::decode(json, decoder);
    if (!value)
        return value.error();
    return SoundJob{std::move(*value)};
}

} // namespace rediv
