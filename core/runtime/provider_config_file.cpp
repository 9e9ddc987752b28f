#include "runtime/provider_config_file.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "runtime/app_runtime.h"
#include "runtime/env_file.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"

namespace rediv {

namespace fs = std::filesystem;

std::string ProviderOption::bahtLabel() const {
    const double baht = usd * 33;
    char text[96];
    if (unit == Unit::perImage)
        std::snprintf(text, sizeof text, "~฿%.1f/ภาพ", baht);
    else
        std::snprintf(text, sizeof text, "~฿%.1f/วินาที (คลิป 4 วิ ~฿%.0f)", baht, baht * 4);
    return text;
}

std::string_view GenerationTask::label() const {
    return m_value == video ? "สร้างวิดีโอ (B-roll ด้วย AI)" : "สร้างภาพ";
}

const std::vector<ProviderOption>& GenerationTask::options() const {
    using U = ProviderOption::Unit;
    static const std::vector<ProviderOption> images = {
        {"gemini_imagen4_fast", "Imagen (เร็ว)", ProviderKey::gemini, 0.02, U::perImage, "ถูกสุด"},
        {"gemini_nano_banana", "Gemini 2.5 Flash Image", ProviderKey::gemini, 0.04, U::perImage, "แก้ภาพจากภาพได้"},
        {"gemini_pro_image", "Gemini 3 Pro Image", ProviderKey::gemini, 0.13, U::perImage, "ละเอียดสุดของ Gemini"},
        {"xai_grok_image", "Grok Image", ProviderKey::xai, 0.07, U::perImage, ""},
        {"openai_gpt_image_2", "GPT Image 2", ProviderKey::openRouter, 0.23, U::perImage, "ผ่าน OpenRouter"},
        {"openai_direct_gpt_image_2", "GPT Image 2 · OpenAI", ProviderKey::openAI, 0.041, U::perImage,
         "คีย์ OpenAI โดยตรง · คุณภาพกลาง · แก้จากภาพได้"},
        {"openai_direct_gpt_image_2_high", "GPT Image 2 HD · OpenAI", ProviderKey::openAI, 0.165, U::perImage,
         "คีย์ OpenAI โดยตรง · คุณภาพสูง"},
    };
    static const std::vector<ProviderOption> videos = {
        {"gemini_veo31_lite", "Veo 3.1 Lite", ProviderKey::gemini, 0.05, U::perSecond, "ถูกสุด มีเสียง"},
        {"gemini_veo31_fast", "Veo 3.1 Fast", ProviderKey::gemini, 0.1, U::perSecond, "คมกว่า"},
        {"gemini_veo31_std", "Veo 3.1", ProviderKey::gemini, 0.4, U::perSecond, "ดีสุด แพงสุด"},
        {"grok_imagine_720p", "Grok Imagine 720p", ProviderKey::openRouter, 0.07, U::perSecond, "ผ่าน OpenRouter"},
    };
    return m_value == video ? videos : images;
}

namespace {

std::mutex& overrideLock() {
    static std::mutex lock;
    return lock;
}

std::optional<fs::path>& overridePath() {
    static std::optional<fs::path> path;
    return path;
}

bool onlyJSONWhitespace(std::string_view text) { return text.find_first_not_of(" \t\n\r") == std::string_view::npos; }

} // namespace

Error ProviderConfigFile::unreadable(std::string_view detail) {
    return Error::io("อ่าน " + url().string() + " ไม่ได้ (" + std::string(detail) +
                     ") — ไม่ได้บันทึก เพื่อไม่ให้ค่าอื่นในไฟล์หาย แก้ไฟล์ให้เป็น JSON ที่ถูกต้องก่อน หรือตั้งค่าใน Doroz Orariv");
}

fs::path ProviderConfigFile::url() {
    {
        std::lock_guard guard(overrideLock());
        if (overridePath())
            return *overridePath();
    }
    return AppRuntime::current().configFile();
}

void ProviderConfigFile::setOverrideURL(std::optional<fs::path> path) {
    std::lock_guard guard(overrideLock());
    overridePath() = std::move(path);
}

Result<JSONValue> ProviderConfigFile::readForRewrite() {
    const fs::path file = url();
    if (!pathExists(file))
        return JSONValue::object();
    auto bytes = readFileBytes(file);
    if (!bytes) {
        const char* text = bytes.error().sysErrno ? strerrordesc_np(bytes.error().sysErrno) : nullptr;
        return unreadable(text ? text : bytes.error().message);
    }
    if (onlyJSONWhitespace(*bytes))
        return JSONValue::object();
    auto parsed = parseJSON(*bytes);
    if (!parsed)
        return unreadable("JSON ไม่ถูกต้อง");
    if (!parsed->isObject())
        return unreadable("ไม่ใช่ JSON object");
    return std::move(*parsed);
}

JSONValue ProviderConfigFile::read() { return readForRewrite().valueOr(JSONValue::object()); }

namespace {

std::vector<std::string> textElements(const JSONValue* chain) {
    std::vector<std::string> out;
    if (!chain || !chain->isArray())
        return out;
    for (const JSONValue& element : chain->asArray())
        if (element.isString())
            out.push_back(element.asString());
    return out;
}

} // namespace

std::vector<std::string> ProviderConfigFile::chain(GenerationTask task) {
    JSONValue root = read();
    const JSONValue* providers = root.find("providers");
    const JSONValue* member = providers ? providers->find(task.rawValue()) : nullptr;
    return textElements(member ? member->find("chain") : nullptr);
}

Result<void> ProviderConfigFile::choose(std::string_view id, GenerationTask task) {
    auto read = readForRewrite();
    if (!read)
        return read.error();
    JSONValue root = std::move(*read);

    JSONValue providers = JSONValue::object();
    if (const JSONValue* present = root.find("providers")) {
        if (!present->isObject())
            return unreadable("providers ไม่ใช่ object");
        providers = *present;
    }
    JSONValue member = JSONValue::object();
    if (const JSONValue* present = providers.find(task.rawValue())) {
        if (!present->isObject())
            return unreadable("providers." + std::string(task.rawValue()) + " ไม่ใช่ object");
        member = *present;
    }

    JSONValue::Array chain{JSONValue(id)};
    for (const std::string& old : textElements(member.find("chain")))
        if (old != id)
            chain.emplace_back(old);
    if (chain.size() > 12)
        chain.resize(12);
    member["chain"] = JSONValue(std::move(chain));
    if (!member.find("best_of"))
        member["best_of"] = JSONValue(1);
    providers[task.rawValue()] = std::move(member);
    root["providers"] = std::move(providers);

    auto text = writeJSON(root, {.pretty = true});
    if (!text)
        return text.error();
    std::string bytes = *text + "\n";

    const fs::path file = url();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        return Error::io("mkdir " + file.parent_path().string() + ": " + ec.message());
    if (pathExists(file) && !isDirectory(file)) {
        fs::path backupFile = file;
        backupFile += ".orvexbak";
        if (Result<void> saved = EnvFile::backup(file, backupFile); !saved)
            return saved.error();
    }
    fs::path temporary = file;
    temporary += ".orvextmp";
    ::unlink(temporary.c_str());
    if (Result<void> created = createFileExclusively(temporary, bytes, 0644); !created)
        return created.error();
    if (isDirectory(file) && ::rmdir(file.c_str()) != 0) {
        Error failure = Error::fromErrno("rmdir", file.string(), errno);
        ::unlink(temporary.c_str());
        return failure;
    }
    if (Result<void> moved = mvReplace(file, temporary); !moved) {
        ::unlink(temporary.c_str());
        return moved.error();
    }
    return {};
}

} // namespace rediv
