#include "words/project_word_sets.h"

#include "platform/file_util.h"

namespace rediv {

Result<ProjectWordSets> ProjectWordSets::decode(const JSONValue& json) {
    if (!json.isObject())
        return Error::invalidInput("wordSets is not an object");
    ProjectWordSets choice;
    if (const JSONValue* use = json.find("use"); use && !use->isNull()) {
        if (!use->isArray())
            return Error::invalidInput("wordSets.use is not an array");
        std::vector<std::string> ids;
        for (const JSONValue& id : use->asArray()) {
            if (!id.isString())
                return Error::invalidInput("wordSets.use holds a value that is not text");
            ids.push_back(id.asString());
        }
        choice.use = std::move(ids);
    }
    if (const JSONValue* recordTo = json.find("recordTo"); recordTo && !recordTo->isNull()) {
        if (!recordTo->isString())
            return Error::invalidInput("wordSets.recordTo is not text");
        choice.recordTo = recordTo->asString();
    }
    return choice;
}

JSONValue ProjectWordSets::encode() const {
    JSONValue json = JSONValue::object();
    if (use) {
        JSONValue ids = JSONValue::array();
        for (const std::string& id : *use)
            ids.push(id);
        json["use"] = std::move(ids);
    }
    if (recordTo)
        json["recordTo"] = *recordTo;
    return json;
}

std::optional<ProjectWordSets> ProjectWordSets::read(const std::filesystem::path& projectDir) {
    Result<std::string> bytes = readFileBytes(projectDir / "project.json");
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONValue* member = json->find("wordSets");
    if (!member || member->isNull())
        return std::nullopt;
    Result<ProjectWordSets> choice = decode(*member);
    return choice ? std::optional<ProjectWordSets>(std::move(*choice)) : std::nullopt;
}

} // namespace rediv
