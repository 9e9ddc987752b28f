#include "skills/setup_action.h"

#include <array>

namespace rediv {

namespace {

using Kind = SetupAction::Kind;

constexpr std::array<std::pair<Kind, std::string_view>, 12> kKinds{{
    {Kind::mkdir, "mkdir"},
    {Kind::create, "create"},
    {Kind::update, "update"},
    {Kind::preserveUserEdit, "preserveUserEdit"},
    {Kind::unchanged, "unchanged"},
    {Kind::link, "link"},
    {Kind::relink, "relink"},
    {Kind::removeStale, "removeStale"},
    {Kind::backup, "backup"},
    {Kind::writeJSON, "writeJSON"},
    {Kind::refuse, "refuse"},
    {Kind::error, "error"},
}};

} // namespace

std::string_view rawValue(Kind kind) {
    for (const auto& [value, raw] : kKinds)
        if (value == kind)
            return raw;
    return "error";
}

std::optional<Kind> setupActionKind(std::string_view raw) {
    for (const auto& [value, text] : kKinds)
        if (text == raw)
            return value;
    return std::nullopt;
}

Result<SetupAction> JSONCoding<SetupAction>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("SetupAction", json);
    SetupAction action;
    Result<UUID> id = decodeField<UUID>(json, "id", decoder);
    if (!id)
        return id.error();
    Result<std::string> kind = decodeField<std::string>(json, "kind", decoder);
    if (!kind)
        return kind.error();
    auto parsedKind = setupActionKind(*kind);
    if (!parsedKind)
        return Error::invalidInput("unknown SetupAction kind \"" + *kind + "\"");
    Result<std::string> path = decodeField<std::string>(json, "path", decoder);
    if (!path)
        return path.error();
    Result<std::string> detail = decodeField<std::string>(json, "detail", decoder);
    if (!detail)
        return detail.error();
    Result<bool> performed = decodeField<bool>(json, "performed", decoder);
    if (!performed)
        return performed.error();
    action.id = *id;
    action.kind = *parsedKind;
    action.path = std::move(*path);
    action.detail = std::move(*detail);
    action.performed = *performed;
    return action;
}

JSONValue JSONCoding<SetupAction>::encode(const SetupAction& action) {
    JSONValue::Object object;
    encodeField(object, "id", action.id);
    object["kind"] = std::string(rawValue(action.kind));
    encodeField(object, "path", action.path);
    encodeField(object, "detail", action.detail);
    encodeField(object, "performed", action.performed);
    return object;
}

} // namespace rediv
