#include "prompts/prompt_text.h"

#include <mutex>
#include <set>

#include "base/graphemes.h"
#include "base/utf8_repair.h"
#include "kit/app_data.h"
#include "runtime/dev_log.h"

namespace rediv {

namespace {

std::mutex gLock;
std::map<std::string, std::string, std::less<>> gCache;

std::string missingText(std::string_view name) {
    return std::string(PromptText::missingMarker) + "(" + std::string(name) + ")";
}

void replaceAll(std::string& text, std::string_view pattern, std::string_view value) {
    if (pattern.empty())
        return;
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(pattern, from)) != std::string::npos; from = at + pattern.size()) {
        out.append(text, from, at - from);
        out.append(value);
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

} // namespace

std::string PromptText::missingMessage() {
    return "ข้อความคำสั่งของแอปอ่านไม่ได้ — ลากแอป Dizezov ตัวใหม่ไปทับใน Applications";
}

std::optional<std::string> PromptText::raw(std::string_view name) {
    {
        std::lock_guard lock(gLock);
        if (auto hit = gCache.find(name); hit != gCache.end())
            return hit->second;
    }
    std::optional<std::string> bytes = AppData::lookup("PromptText/" + std::string(name) + ".txt");
    if (!bytes || !isValidUTF8(*bytes))
        return std::nullopt;
    if (bytes->ends_with('\n'))
        bytes->pop_back();
    std::lock_guard lock(gLock);
    gCache.insert_or_assign(std::string(name), *bytes);
    return bytes;
}

std::string PromptText::text(std::string_view name, const std::map<std::string, std::string>& values) {
    std::optional<std::string> stored = raw(name);
    if (!stored)
        return missingText(name);
    for (const auto& [key, value] : values)
        replaceAll(*stored, "{{" + key + "}}", value);
    return std::move(*stored);
}

std::vector<std::string> PromptText::lines(std::string_view name) {
    std::optional<std::string> stored = raw(name);
    if (!stored)
        return {missingText(name)};
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = stored->find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(stored->substr(from, at - from));
    out.push_back(stored->substr(from));
    return out;
}

Result<void> PromptText::check(std::string_view prompt) {
    const std::size_t at = prompt.find(missingMarker);
    if (at == std::string_view::npos)
        return {};
    const std::string_view after = prompt.substr(at + missingMarker.size());
    DevLog::log(DevLog::Level::error, "prompt", "ข้อความคำสั่งของแอปอ่านไม่ได้", Graphemes::prefix(after, 60));
    return Error::notFound(missingMessage());
}

void PromptText::resetCache() {
    std::lock_guard lock(gLock);
    gCache.clear();
}

std::vector<std::string> PromptText::placeholders(std::string_view text) {
    std::set<std::string> keys;
    for (std::size_t at = 0; (at = text.find("{{", at)) != std::string_view::npos;) {
        const std::size_t end = text.find("}}", at + 2);
        if (end == std::string_view::npos)
            break;
        keys.insert(std::string(text.substr(at + 2, end - at - 2)));
        at = end + 2;
    }
    return {keys.begin(), keys.end()};
}

} // namespace rediv
