#pragma once

#include <string>
#include <string_view>

#include "base/json_coding.h"
#include "base/uuid.h"

namespace rediv {

// One step of an operation that prepares, seeds, links, trusts or repairs
// something in the kit home or the workspace: what it did, or on a dry run
// what it would do.
struct SetupAction {
    enum class Kind {
        mkdir, create, update, preserveUserEdit, unchanged, link, relink, removeStale, backup, writeJSON, refuse, error
    };

    UUID id = UUID::random();
    Kind kind = Kind::unchanged;
    std::string path;
    std::string detail;
    bool performed = false;

    SetupAction() = default;
    SetupAction(Kind kind, std::string path, std::string detail = {}, bool performed = false)
        : kind(kind), path(std::move(path)), detail(std::move(detail)), performed(performed) {}

    bool needsAttention() const { return kind == Kind::preserveUserEdit || kind == Kind::refuse || kind == Kind::error; }
    friend bool operator==(const SetupAction&, const SetupAction&) = default;
};

std::string_view rawValue(SetupAction::Kind kind);
std::optional<SetupAction::Kind> setupActionKind(std::string_view raw);

template <> struct JSONCoding<SetupAction> {
    static std::string typeName() { return "SetupAction"; }
    static Result<SetupAction> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const SetupAction& action);
};

} // namespace rediv
