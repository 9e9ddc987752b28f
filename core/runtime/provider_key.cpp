#include "runtime/provider_key.h"

#include <string>
#include <vector>

namespace rediv {

namespace {

struct Row {
    std::string_view raw;
    std::string_view name;
    std::string_view purpose;
    std::string_view signup;
};

constexpr std::string_view kFreeStock =
    "ภาพประกอบฟรี: วิดีโอถึง 4K + ภาพนิ่ง ใช้เชิงพาณิชย์ได้ ไม่ต้องให้เครดิต · ฟรี ไม่มีค่าใช้จ่าย (ไม่ใส่ก็ได้)";

constexpr Row kRows[] = {
    {"GEMINI_API_KEY", "Google Gemini",
     "สร้างวิดีโอ Veo · สร้างภาพ Imagen · เพลง Lyria · ดูวิดีโอ — ถูกสุดสำหรับงานสร้าง",
     "https://aistudio.google.com/app/apikey"},
    {"OPENROUTER_API_KEY", "OpenRouter",
     "คีย์เดียวได้ทั้งวิดีโอ Grok Imagine และภาพ GPT Image — เติมเครดิตจ่ายตามใช้", "https://openrouter.ai/keys"},
    {"XAI_API_KEY", "xAI Grok", "สร้างภาพ Grok · ถอดเสียง", "https://console.x.ai/"},
    {"OPENAI_API_KEY", "OpenAI", "ถอดเสียง Whisper · เสียงพากย์ · ภาพ GPT Image",
     "https://platform.openai.com/api-keys"},
    {"ELEVENLABS_API_KEY", "ElevenLabs", "ถอดเสียงไทยที่แอปใช้อยู่ · เสียงพากย์ · เพลง",
     "https://elevenlabs.io/app/settings/api-keys"},
    {"KLIPY_API_KEY", "Klipy", "มีม/GIF (ไม่ใส่ก็ได้ — ใช้ Tenor/Giphy แทน)", "https://partner.klipy.com/"},
    {"PEXELS_API_KEY", "Pexels", kFreeStock, "https://www.pexels.com/api/"},
    {"PIXABAY_API_KEY", "Pixabay", kFreeStock, "https://pixabay.com/api/docs/"},
};

} // namespace

std::optional<ProviderKey> ProviderKey::fromRawValue(std::string_view raw) {
    for (Value value : allCases)
        if (kRows[value].raw == raw)
            return ProviderKey(value);
    return std::nullopt;
}

std::string_view ProviderKey::rawValue() const { return kRows[m_value].raw; }
std::string_view ProviderKey::name() const { return kRows[m_value].name; }
std::string_view ProviderKey::purpose() const { return kRows[m_value].purpose; }
std::string_view ProviderKey::signupURL() const { return kRows[m_value].signup; }

const std::vector<std::string>& ProviderKey::environmentNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (ProviderKey::Value value : ProviderKey::allCases)
            list.emplace_back(ProviderKey(value).rawValue());
        list.insert(list.end(), {"GOOGLE_API_KEY", "XI_API_KEY", "ELEVEN_API_KEY"});
        return list;
    }();
    return names;
}

} // namespace rediv
