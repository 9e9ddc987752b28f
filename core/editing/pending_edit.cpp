#include "editing/pending_edit.h"

namespace rediv {

std::string_view PendingEdit::Kind::name() const {
    return std::visit([](const auto& kind) { return std::decay_t<decltype(kind)>::caseName; }, value);
}

PendingEdit PendingEdit::make(Kind kind, std::string title, std::string detail) {
    return PendingEdit{UUID::random(), std::move(kind), std::move(title), std::move(detail), std::nullopt};
}

namespace {

// Kinds whose time is their `at` (required or optional), their `start`, or none.
template <typename K> std::optional<double> kindTime(const K& kind) {
    if constexpr (requires { kind.at; })
        return kind.at;
    else if constexpr (requires { kind.start; })
        return kind.start;
    else
        return std::nullopt;
}

std::optional<double> kindTime(const PendingEdit::Kind::Caption& kind) {
    return kind.start ? kind.start : std::optional<double>(kind.near);
}
std::optional<double> kindTime(const PendingEdit::Kind::Transition& kind) { return kind.cut; }
std::optional<double> kindTime(const PendingEdit::Kind::Motion& kind) { return kind.value.at; }
std::optional<double> kindTime(const PendingEdit::Kind::Look& kind) { return kind.value.at; }
std::optional<double> kindTime(const PendingEdit::Kind::Items& kind) { return kind.value.time(); }

} // namespace

std::optional<double> PendingEdit::time() const {
    return std::visit([](const auto& chosen) -> std::optional<double> { return kindTime(chosen); }, kind.value);
}

Result<PendingEdit::Kind> JSONCoding<PendingEdit::Kind>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    auto value = CaseUnion<PendingEdit::Kind::Value>::decode(json, decoder);
    if (!value)
        return value.error();
    return PendingEdit::Kind{std::move(*value)};
}

Result<PendingEdit> JSONCoding<PendingEdit>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("PendingEdit", json);
    Result<UUID> id = decodeField<UUID>(json, "id", decoder);
    if (!id)
        return id.error();
    Result<PendingEdit::Kind> kind = decodeField<PendingEdit::Kind>(json, "kind", decoder);
    if (!kind)
        return kind.error();
    Result<std::string> title = decodeField<std::string>(json, "title", decoder);
    if (!title)
        return title.error();
    Result<std::string> detail = decodeField<std::string>(json, "detail", decoder);
    if (!detail)
        return detail.error();
    Result<std::optional<std::string>> note = decodeFieldIfPresent<std::string>(json, "note", decoder);
    if (!note)
        return note.error();
    return PendingEdit{*id, std::move(*kind), std::move(*title), std::move(*detail), std::move(*note)};
}

JSONValue JSONCoding<PendingEdit>::encode(const PendingEdit& edit) {
    JSONValue::Object out;
    encodeField(out, "id", edit.id);
    encodeField(out, "kind", edit.kind);
    encodeField(out, "title", edit.title);
    encodeField(out, "detail", edit.detail);
    encodeFieldIfPresent(out, "note", edit.note);
    return out;
}

} // namespace rediv
