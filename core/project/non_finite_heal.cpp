#include "project/non_finite_heal.h"

#include <cmath>

#include "base/json_coding.h"
#include "project/rediv_project_file.h"

namespace rediv::NonFiniteHeal {

double neutral(std::string_view key) {
    std::string lower(key);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    for (const char* word : {"scale", "opacity", "volume", "level", "gain", "speed", "rate", "zoom", "alpha", "mix"}) {
        if (lower.find(word) != std::string::npos)
            return 1.0;
    }
    return 0.0;
}

void heal(JSONValue& node, const JSONValue* previous, const std::string& path, std::string_view key,
          std::vector<std::string>& paths) {
    switch (node.kind()) {
    case JSONValue::Kind::Number: {
        if (std::isfinite(node.asNumber()))
            return;
        paths.push_back(path.empty() ? "(root)" : path);
        bool previousUsable = previous != nullptr && previous->isNumber() && std::isfinite(previous->asNumber());
        node = previousUsable ? previous->asNumber() : neutral(key);
        return;
    }
    case JSONValue::Kind::Object: {
        const JSONValue* old = previous != nullptr && previous->isObject() ? previous : nullptr;
        for (auto& [name, member] : node.asObject()) {
            std::string child = path.empty() ? name : path + "." + name;
            heal(member, old != nullptr ? old->find(name) : nullptr, child, name, paths);
        }
        return;
    }
    case JSONValue::Kind::Array: {
        const JSONValue::Array* old = previous != nullptr && previous->isArray() ? &previous->asArray() : nullptr;
        JSONValue::Array& elements = node.asArray();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const JSONValue* oldElement = old != nullptr && i < old->size() ? &(*old)[i] : nullptr;
            heal(elements[i], oldElement, path + "[" + std::to_string(i) + "]", key, paths);
        }
        return;
    }
    default:
        return;
    }
}

Result<Healed> encode(const RedivProjectFile& file, const std::optional<std::string>& previous) {
    JSONValue tree = JSONCoding<RedivProjectFile>::encode(file);
    std::optional<JSONValue> previousTree;
    if (previous) {
        if (Result<JSONValue> parsed = parseJSON(*previous))
            previousTree = std::move(*parsed);
    }
    Healed healed;
    heal(tree, previousTree ? &*previousTree : nullptr, "", "", healed.paths);
    Result<std::string> text = writeJSON(tree, {true, true});
    if (!text)
        return text.error();
    if (!decodeJSONText<RedivProjectFile>(*text))
        return Error::internal("healed project text no longer reads as a project");
    healed.data = std::move(*text);
    return healed;
}

} // namespace rediv::NonFiniteHeal
