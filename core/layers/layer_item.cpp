#include "layers/layer_item.h"

#include <array>
#include <optional>


namespace rediv {
namespace {

constexpr std::array<std::pair<LayerItemRef::Family, std::string_view>, 3> kFamilyKeys{{
    {LayerItemRef::Family::segment, "segment"},
    {LayerItemRef::Family::overlay, "overlay"},
    {LayerItemRef::Family::effect, "effect"},
}};

} // namespace

JSONValue encodeLayerItemRef(const LayerItemRef& ref) {
    JSONValue payload;
    payload["_0"] = ref.id.uuidString();
    JSONValue value;
    for (const auto& [family, key] : kFamilyKeys) {
        if (family == ref.family)
            value[key] = std::move(payload);
    }
    return value;
}

Result<LayerItemRef> decodeLayerItemRef(const JSONValue& value) {
    if (!value.isObject())
        return Error::invalidInput("LayerItemRef must be an object");
    std::array<std::string_view, kFamilyKeys.size()> names;
    for (std::size_t i = 0; i < kFamilyKeys.size(); ++i)
        names[i] = kFamilyKeys[i].second;
    Result<OneCaseMember> member = findOneCase(value, names);
    if (!member)
        return member.error();
    const JSONValue* payload = member->value;
    const JSONValue* id = payload->isObject() ? payload->find("_0") : nullptr;
    if (id == nullptr)
        return Error::invalidInput("LayerItemRef: missing \"_0\"");
    std::optional<UUID> parsed = id->isString() ? UUID::parse(id->asString()) : std::nullopt;
    if (!parsed)
        return Error::invalidInput("LayerItemRef: \"_0\" must be a UUID");
    return LayerItemRef{kFamilyKeys[member->index].first, *parsed};
}

std::string_view rowName(LayerItemSort sort) {
    switch (sort) {
    case LayerItemSort::video:
        return "ภาพแทรก";
    case LayerItemSort::effect:
        return "เอฟเฟกต์";
    case LayerItemSort::image:
        return "ภาพ";
    case LayerItemSort::text:
        return "ข้อความ";
    case LayerItemSort::caption:
        return "ซับ";
    }
    return "";
}

} // namespace rediv
