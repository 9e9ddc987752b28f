#include "agents/ai_recipe.h"

#include <cctype>
#include <cmath>

#include "runtime/user_defaults.h"

namespace rediv {

namespace {

template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(std::string_view raw, const std::array<typename Enum::Value, N>& cases) {
    for (typename Enum::Value value : cases)
        if (Enum(value).rawValue() == raw)
            return Enum(value);
    return std::nullopt;
}

std::optional<std::string> nonEmptyText(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || !value->isString() || value->asString().empty())
        return std::nullopt;
    return value->asString();
}

std::string resolvedKey(const std::optional<std::string>& requested) {
    return "resolvedModel." + (requested && !requested->empty() ? *requested : std::string("default"));
}

} // namespace

// ---- RedivAITask ----

std::optional<RedivAITask> RedivAITask::fromRawValue(std::string_view raw) { return fromRaw<RedivAITask>(raw, allCases); }

std::string_view RedivAITask::rawValue() const {
    static constexpr std::array<std::string_view, 6> raw{"quickAnalyze", "deepAnalyze", "broll",
                                                         "cut",          "stage",       "editCommand"};
    return raw[m_value];
}

std::string_view RedivAITask::label() const {
    static constexpr std::array<std::string_view, 6> labels{
        "วิเคราะห์เร็ว", "วิเคราะห์ละเอียด", "หา B-roll", "ตัดหลัก (AI ตัดทั้งคลิป)",
        "งานเฟส (เสนอตัด · เสียงประกอบ · ซับ · หลายคลิป)", "ช่องสั่งแก้"};
    return labels[m_value];
}

std::string_view RedivAITask::shortLabel() const {
    if (m_value == cut)
        return "ตัดหลัก";
    if (m_value == stage)
        return "งานเฟส";
    return label();
}

std::string_view RedivAITask::hint() const {
    static constexpr std::array<std::string_view, 6> hints{
        "แนะนำ Sonnet — อ่านบทพูดกับภาพนิ่งรอบเดียว ต้องจบใน ~2 นาที",
        "แนะนำ Opus — อ่านเฟรมทุกช็อต ตัดสินเทคที่ดีที่สุด",
        "Sonnet พอ — เลือกช็อตแทรกจากที่วิเคราะห์ไว้แล้ว",
        "Opus · เรื่องยาว/ซับซ้อนใช้ Vevez — ตัดสินเรื่องเล่า hook และความยาว",
        "Sonnet — งานสั้นทีละเฟส",
        "Sonnet — แก้เฉพาะจุดต้องเร็ว"};
    return hints[m_value];
}

std::optional<std::string> RedivAITask::defaultCLIModel() const {
    if (m_value == quickAnalyze || m_value == editCommand)
        return std::string("sonnet");
    return std::nullopt;
}

std::string RedivAITask::defaultLabel() const {
    const std::string base = defaultCLIModel() ? "Sonnet" : "ค่าเริ่มต้นของ Claude Code";
    if (std::optional<std::string> now = ResolvedModels::prettyResolved(defaultCLIModel()))
        return base + " · ตอนนี้ " + *now;
    return base;
}

// ---- RedivAIModel ----

std::optional<RedivAIModel> RedivAIModel::fromRawValue(std::string_view raw) {
    return fromRaw<RedivAIModel>(raw, allCases);
}

std::string_view RedivAIModel::rawValue() const {
    static constexpr std::array<std::string_view, 5> raw{"auto", "vevez", "opus", "sonnet", "haiku"};
    return raw[m_value];
}

std::optional<std::string> RedivAIModel::cliName() const {
    if (m_value == automatic)
        return std::nullopt;
    return std::string(rawValue());
}

std::string_view RedivAIModel::label() const {
    static constexpr std::array<std::string_view, 5> labels{"อัตโนมัติ", "Vevez", "Opus", "Sonnet", "Haiku"};
    return labels[m_value];
}

std::string_view RedivAIModel::summary() const {
    static constexpr std::array<std::string_view, 5> summaries{"ใช้ค่าเดิมของงานนี้", "เก่งที่สุด ช้าและแพงที่สุด",
                                                               "คิดลึก สมดุลคุณภาพกับราคา", "เร็ว ราคาประหยัด",
                                                               "เร็วที่สุด ถูกที่สุด งานง่าย"};
    return summaries[m_value];
}

std::string_view RedivAIModel::price() const {
    static constexpr std::array<std::string_view, 5> prices{"", "$10/$50", "$5/$25", "$2/$10", "$1/$5"};
    return prices[m_value];
}

std::optional<std::string> RedivAIModel::resolvedLabel() const {
    if (m_value == automatic)
        return std::nullopt;
    return ResolvedModels::prettyResolved(cliName());
}

std::string RedivAIModel::displayLabel() const {
    if (m_value == automatic)
        return "อัตโนมัติ";
    std::optional<std::string> now = resolvedLabel();
    return std::string(label()) + (now ? " · ตอนนี้ " + *now : "");
}

// ---- RedivAIEffort ----

std::optional<RedivAIEffort> RedivAIEffort::fromRawValue(std::string_view raw) {
    return fromRaw<RedivAIEffort>(raw, allCases);
}

std::string_view RedivAIEffort::rawValue() const {
    static constexpr std::array<std::string_view, 6> raw{"auto", "low", "medium", "high", "xhigh", "max"};
    return raw[m_value];
}

std::string_view RedivAIEffort::label() const {
    static constexpr std::array<std::string_view, 6> labels{"effort อัตโนมัติ", "low · เร็ว", "medium",
                                                            "high",             "xhigh",      "max · ละเอียดสุด"};
    return labels[m_value];
}

std::string_view RedivAIEffort::shortLabel() const { return m_value == automatic ? "อัตโนมัติ" : label(); }

// ---- AIJobSetting ----

Result<AIJobSetting> AIJobSetting::fromJSON(const JSONValue& json) {
    if (!json.isObject())
        return Error::invalidInput("AIJobSetting is not an object");
    AIJobSetting setting;
    auto text = [&](std::string_view key) -> std::string {
        const JSONValue* value = json.find(key);
        return value != nullptr && value->isString() ? value->asString() : std::string();
    };
    if (auto model = RedivAIModel::fromRawValue(text("model")))
        setting.model = *model;
    if (auto effort = RedivAIEffort::fromRawValue(text("effort")))
        setting.effort = *effort;
    if (auto backend = AgentBackendID::fromRawValue(text("backend")))
        setting.backend = *backend;
    setting.codexModel = nonEmptyText(json, "codexModel");
    setting.codexEffort = nonEmptyText(json, "codexEffort");
    return setting;
}

JSONValue AIJobSetting::toJSON() const {
    JSONValue::Object object;
    object.insert_or_assign("model", std::string(model.rawValue()));
    object.insert_or_assign("effort", std::string(effort.rawValue()));
    object.insert_or_assign("backend", std::string(backend.rawValue()));
    if (codexModel)
        object.insert_or_assign("codexModel", *codexModel);
    if (codexEffort)
        object.insert_or_assign("codexEffort", *codexEffort);
    return object;
}

// ---- AIRecipe ----

AIJobSetting AIRecipe::operator[](RedivAITask task) const {
    auto found = jobs.find(std::string(task.rawValue()));
    return found != jobs.end() ? found->second : AIJobSetting{};
}

std::optional<std::string> AIRecipe::cliModel(RedivAITask task) const {
    const AIJobSetting job = (*this)[task];
    return job.model == RedivAIModel::automatic ? task.defaultCLIModel() : job.model.cliName();
}

std::optional<std::string> AIRecipe::model(RedivAITask task, AgentBackendID backend) const {
    return backend == AgentBackendID::codex ? (*this)[task].codexModel : cliModel(task);
}

std::optional<std::string> AIRecipe::effort(RedivAITask task, AgentBackendID backend) const {
    if (backend == AgentBackendID::codex)
        return (*this)[task].codexEffort;
    const std::vector<std::string> args = effortArgs(task);
    return args.empty() ? std::nullopt : std::optional<std::string>(args.back());
}

std::vector<std::string> AIRecipe::effortArgs(RedivAITask task) const {
    const AIJobSetting job = (*this)[task];
    if (job.effort == RedivAIEffort::automatic || job.model == RedivAIModel::haiku)
        return {};
    return {"--effort", std::string(job.effort.rawValue())};
}

std::int64_t AIRecipe::timeoutSeconds(RedivAITask task, std::int64_t base) const {
    const AIJobSetting job = (*this)[task];
    double factor = 1;
    if (job.backend == AgentBackendID::codex) {
        factor = job.codexEffort == std::optional<std::string>("high")    ? 2.5
                 : job.codexEffort == std::optional<std::string>("xhigh") ? 3
                                                                          : 2;
    } else {
        switch (job.model) {
        case RedivAIModel::automatic: factor = task.defaultCLIModel() ? 1 : 2; break;
        case RedivAIModel::vevez: factor = 3; break;
        case RedivAIModel::opus: factor = 2; break;
        case RedivAIModel::sonnet:
        case RedivAIModel::haiku: factor = 1; break;
        }
        if (job.model != RedivAIModel::haiku) {
            switch (job.effort) {
            case RedivAIEffort::max: factor *= 2; break;
            case RedivAIEffort::xhigh: factor *= 1.5; break;
            case RedivAIEffort::high: factor *= 1.25; break;
            default: break;
            }
        }
    }
    return static_cast<std::int64_t>(std::round(static_cast<double>(base) * factor));
}

std::string AIRecipe::describe(RedivAITask task) const {
    const AIJobSetting job = (*this)[task];
    if (job.model == RedivAIModel::haiku)
        return "Haiku";
    std::string text = job.model == RedivAIModel::automatic ? "อัตโนมัติ (" + task.defaultLabel() + ")"
                                                            : std::string(job.model.label());
    if (job.effort != RedivAIEffort::automatic)
        text += " · effort " + std::string(job.effort.rawValue());
    return text;
}

std::string AIRecipe::describe(RedivAITask task, AgentBackendID backend) const {
    if (backend == AgentBackendID::claudeCode)
        return "Claude Code · " + describe(task);
    const AIJobSetting job = (*this)[task];
    std::string text = "Codex · " + job.codexModel.value_or(std::string(CodexModelOptions::defaultLabel));
    if (job.codexEffort)
        text += " · effort " + *job.codexEffort;
    return text;
}

Result<AIRecipe> AIRecipe::fromJSON(const JSONValue& json) {
    if (!json.isObject())
        return Error::invalidInput("AIRecipe is not an object");
    AIRecipe recipe;
    const JSONValue* jobs = json.find("jobs");
    if (jobs == nullptr || !jobs->isObject())
        return recipe;
    for (const auto& [name, value] : jobs->asObject()) {
        Result<AIJobSetting> setting = AIJobSetting::fromJSON(value);
        if (!setting)
            return AIRecipe{};
        recipe.jobs[name] = *setting;
    }
    return recipe;
}

JSONValue AIRecipe::toJSON() const {
    JSONValue::Object jobObject;
    for (const auto& [name, setting] : jobs)
        jobObject.insert_or_assign(name, setting.toJSON());
    JSONValue::Object object;
    object.insert_or_assign("jobs", std::move(jobObject));
    return object;
}

// ---- CodexModelOptions ----

const std::vector<AgentModel>& CodexModelOptions::typical() {
    static const std::vector<AgentModel> models = {{"gpt-5.6-sol", "gpt-5.6-sol"},
                                                   {"gpt-5.6-terra", "gpt-5.6-terra"},
                                                   {"gpt-5.6-luna", "gpt-5.6-luna"},
                                                   {"gpt-5.5", "gpt-5.5"},
                                                   {"gpt-5.3-codex", "gpt-5.3-codex"}};
    return models;
}

const std::vector<std::string>& CodexModelOptions::efforts() {
    static const std::vector<std::string> words = {"low", "medium", "high"};
    return words;
}

std::string CodexModelOptions::effortLabel(std::string_view effort) {
    if (effort == "low")
        return "low · เร็ว";
    if (effort == "high")
        return "high · ละเอียด";
    return std::string(effort);
}

// ---- ResolvedModels ----

void ResolvedModels::record(const std::optional<std::string>& requested, const std::optional<std::string>& ran,
                            UserDefaults& defaults) {
    if (!ran || ran->empty())
        return;
    // A store that cannot be written loses only this label.
    static_cast<void>(defaults.set(resolvedKey(requested), *ran));
}

void ResolvedModels::record(const std::optional<std::string>& requested, const std::optional<std::string>& ran) {
    record(requested, ran, UserDefaults::standard());
}

std::optional<std::string> ResolvedModels::prettyResolved(const std::optional<std::string>& requested,
                                                          const UserDefaults& defaults) {
    std::optional<std::string> ran = defaults.string(resolvedKey(requested));
    return ran ? std::optional<std::string>(prettyName(*ran)) : std::nullopt;
}

std::optional<std::string> ResolvedModels::prettyResolved(const std::optional<std::string>& requested) {
    return prettyResolved(requested, UserDefaults::standard());
}

std::string ResolvedModels::prettyName(std::string_view model) {
    if (!model.starts_with("claude-"))
        return std::string(model);
    std::string rest(model.substr(7));
    const std::size_t dash = rest.find('-');
    std::string family = rest.substr(0, dash);
    if (family.empty())
        return std::string(model);
    family[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(family[0])));
    if (dash == std::string::npos)
        return family;
    std::string version = rest.substr(dash + 1);
    for (char& c : version)
        if (c == '-')
            c = '.';
    return family + " " + version;
}

} // namespace rediv
