#include "app/skills_cli.h"

#include <iostream>
#include <string>

#include "base/iso_date.h"
#include "base/unicode_text.h"
#include "platform/environment_map.h"
#include "platform/home_directory.h"
#include "prompts/liked_examples.h"
#include "prompts/technique_notebook.h"
#include "runtime/dev_log.h"
#include "runtime/kit_locator.h"
#include "skills/kit_seed_source.h"
#include "skills/skill_connector.h"
#include "skills/skill_frontmatter.h"
#include "skills/user_skills.h"

namespace rediv::SkillsCLI {

namespace fs = std::filesystem;

// The operations of a request (skills_cli_ops.cpp): the note, or nothing;
// answer keys go into `extra`; a refusal is an error.
Result<std::optional<std::string>> perform(const JSONValue& request, const Inputs& inputs, JSONValue& extra);

namespace {

JSONValue errorAnswer(const std::string& message) {
    JSONValue out = JSONValue::object();
    out["type"] = "skills";
    out["ok"] = false;
    out["message"] = message;
    return out;
}

} // namespace

JSONValue textList(const std::vector<std::string>& texts) {
    JSONValue out = JSONValue::array();
    for (const std::string& text : texts)
        out.push(text);
    return out;
}

JSONValue row(const SkillInfo& skill) {
    JSONValue out = JSONValue::object();
    out["name"] = skill.name;
    out["origin"] = std::string(rawValue(skill.origin));
    out["description"] = skill.description;
    out["status"] = std::string(rawValue(skill.status));
    out["statusLabel"] = skill.statusLabel();
    out["enabled"] = skill.enabled;
    out["problems"] = textList(skill.problems);
    if (skill.version)
        out["version"] = *skill.version;
    out["dir"] = skill.folder.string();
    out["displayName"] = SkillDisplay::name(skill.name);
    return out;
}

JSONValue vendorRow(const SkillInfo& skill) {
    JSONValue out = JSONValue::object();
    out["name"] = skill.name;
    out["displayName"] = SkillDisplay::name(skill.name);
    out["version"] = skill.version ? JSONValue(*skill.version) : JSONValue();
    out["description"] = SkillLibrary::shortDescription(skill.description, 400);
    out["dir"] = skill.folder.string();
    return out;
}

JSONValue exampleRow(const StoredExample& stored) {
    const LikedExample& example = stored.example;
    const std::vector<std::string> missing = stored.missingMedia();
    JSONValue out = JSONValue::object();
    out["id"] = example.id.uuidString();
    out["name"] = example.name;
    out["style"] = example.style;
    out["styleLabel"] = example.styleLabel();
    out["why"] = example.why;
    out["tags"] = textList(example.tags);
    out["enabled"] = example.enabled;
    out["durationS"] = example.durationSeconds;
    out["aspect"] = example.aspect;
    out["portrait"] = example.renderHeight > example.renderWidth;
    out["summary"] = example.counts.summary();
    out["createdAt"] = isoDateText(example.createdAt);
    out["sourceProjectName"] = example.sourceProjectName ? JSONValue(*example.sourceProjectName) : JSONValue();
    out["importedFrom"] = example.importedFrom ? JSONValue(*example.importedFrom) : JSONValue();
    out["importedAt"] = example.importedAt ? JSONValue(isoDateText(*example.importedAt)) : JSONValue();
    const std::optional<fs::path> poster = stored.posterURL();
    out["poster"] = poster ? JSONValue(poster->string()) : JSONValue();
    out["dir"] = stored.folder.string();
    out["missingCount"] = missing.size();
    out["missing"] = textList(std::vector<std::string>(missing.begin(), missing.begin() + std::min<std::ptrdiff_t>(50, missing.size())));
    return out;
}

JSONValue list(const Inputs& inputs) {
    const KitLayout& layout = inputs.layout;
    JSONValue out = JSONValue::object();
    out["type"] = "skills";
    out["ok"] = true;
    auto rows = [](const std::vector<SkillInfo>& skills) {
        JSONValue array = JSONValue::array();
        for (const SkillInfo& skill : skills)
            array.push(row(skill));
        return array;
    };
    out["bundled"] = rows(SkillLibrary::bundled(layout, inputs.seedDir));
    out["loaded"] = rows(SkillLibrary::loaded(layout, inputs.seedDir));
    out["mine"] = rows(UserSkills::list(layout));
    JSONValue vendor = JSONValue::array();
    for (const SkillInfo& skill : SkillLibrary::vendor(layout))
        vendor.push(vendorRow(skill));
    out["vendor"] = std::move(vendor);
    const SkillConnector::Status status =
        SkillConnector::status(inputs.kitRoot.value_or(layout.workspace), layout, inputs.seedDir);
    JSONValue connection = JSONValue::object();
    connection["workspaceReady"] = status.usesWorkspace && status.connectedVendor.has_value();
    connection["usesWorkspace"] = status.usesWorkspace;
    connection["usingBundled"] = status.usingBundled;
    connection["connected"] = status.connectedVendor.has_value();
    connection["vendorDir"] = status.connectedVendor ? JSONValue(status.connectedVendor->string()) : JSONValue();
    connection["missing"] = textList(status.missing());
    connection["disabled"] = textList(status.disabled);
    connection["problems"] = textList(status.problems);
    out["connection"] = std::move(connection);
    if (inputs.examplesDir) {
        JSONValue examples = JSONValue::array();
        for (const StoredExample& stored : LikedExamples::loadAll(*inputs.examplesDir))
            examples.push(exampleRow(stored));
        out["examples"] = std::move(examples);
    }
    return out;
}

JSONValue repair(const Inputs& inputs) {
    const SkillConnector::Run run = SkillConnector::repair(inputs.layout, inputs.seedDir, inputs.claudeJSON, false,
                                                           std::chrono::system_clock::now());
    if (run.vendor)
        KitLocator::invalidate();
    const std::vector<SetupAction> attention = run.attention();
    const std::size_t changed = run.changed().size();
    std::string detail = "do40: " + (run.vendor ? run.vendor->string() : std::string("-")) + " · ทำ " +
                         std::to_string(changed) + " อย่าง · ต้องดู " + std::to_string(attention.size());
    for (std::size_t i = 0; i < attention.size(); ++i)
        detail += "\n" + std::string(rawValue(attention[i].kind)) + " " + attention[i].path + ": " +
                  attention[i].detail;
    std::string problems;
    for (const std::string& problem : run.problems)
        problems += (problems.empty() ? "" : " · ") + problem;
    if (!problems.empty())
        detail += "\nปัญหา: " + problems;
    DevLog::log(run.ok() ? DevLog::Level::info : DevLog::Level::warn, "kit", "ซ่อมการเชื่อมต่อ", detail);
    std::vector<std::string> summaryParts;
    for (std::size_t i = 0; i < attention.size() && i < 3; ++i)
        summaryParts.push_back(attention[i].detail);
    for (std::size_t i = 0; i < run.problems.size() && i < 3; ++i)
        summaryParts.push_back(run.problems[i]);
    std::string summary;
    for (const std::string& part : summaryParts)
        summary += (summary.empty() ? "" : " · ") + part;
    std::string note = run.ok() ? "ซ่อมการเชื่อมต่อแล้ว (ทำ " + std::to_string(changed) + " อย่าง)" : "ซ่อมไม่สำเร็จ";
    if (!summary.empty())
        note += " — " + summary;
    JSONValue attentionList = JSONValue::array();
    for (const SetupAction& action : attention) {
        JSONValue item = JSONValue::object();
        item["kind"] = std::string(rawValue(action.kind));
        item["path"] = action.path;
        item["detail"] = action.detail;
        attentionList.push(std::move(item));
    }
    JSONValue block = JSONValue::object();
    block["ok"] = run.ok();
    block["changed"] = changed;
    block["attention"] = std::move(attentionList);
    block["problems"] = textList(run.problems);
    JSONValue out = JSONValue::object();
    out["ok"] = run.ok();
    out["note"] = note;
    out["repair"] = std::move(block);
    return out;
}

JSONValue handle(const JSONValue& request, const Inputs& inputs) {
    JSONValue extra = JSONValue::object();
    const JSONValue* op = request.find("op");
    if (op && op->isString() && op->asString() == "repair")
        extra = repair(inputs);
    Result<std::optional<std::string>> note = perform(request, inputs, extra);
    if (!note)
        return errorAnswer(note.error().message);
    JSONValue answer = list(inputs);
    if (*note)
        answer["note"] = **note;
    for (auto& [key, value] : extra.asObject())
        answer[key] = value;
    return answer;
}

Inputs processInputs(const std::string& appVersion) {
    const fs::path home = homeDirectory();
    const EnvironmentMap environment = processEnvironment();
    Inputs inputs;
    if (auto layout = KitDoctor::overrideKitLayout())
        inputs.layout = *layout;
    else
        inputs.layout = {SkillLibrary::promptKitHome(), KitLayout::appSupport(home).workspace};
    inputs.seedDir = KitSeedSource::bundledSeedDir(environment);
    inputs.notebookFile = TechniqueNotebook::defaultFile(home);
    inputs.examplesDir = LikedExamples::defaultDir(home, environment);
    inputs.kitRoot = KitLocator::current().kitRoot;
    inputs.claudeJSON = home / ".claude.json";
    inputs.appVersion = appVersion.empty() ? "0.0.0-dev" : appVersion;
    return inputs;
}

int runCLI(const std::vector<std::string>&, const std::string& appVersion) {
    std::string line;
    if (!std::getline(std::cin, line))
        line.clear();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    Result<JSONValue> parsed = parseJSON(line);
    const JSONValue request = parsed && parsed->isObject() ? *parsed : JSONValue::object();
    const JSONValue answer = handle(request, processInputs(appVersion));
    Result<std::string> text = writeJSON(answer);
    std::cout << (text ? *text : std::string("{}")) << "\n";
    std::cout.flush();
    DevLog::drain();
    const JSONValue* ok = answer.find("ok");
    return ok && ok->isBool() && ok->asBool() ? 0 : 1;
}

} // namespace rediv::SkillsCLI
