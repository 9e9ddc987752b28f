#include "runtime/house_scripts.h"

#include <algorithm>
#include <cstdlib>

#include "platform/file_util.h"
#include "runtime/kit_files.h"
#include "kit/kit_vault.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

struct Row {
    std::string_view raw;
    std::string_view purpose;
    std::string_view vendor; // empty: none
};

constexpr Row kRows[] = {
    {"ruzar-clean-cut/level_speech.py", "ปรับเสียงพูดให้เท่ากันทุกช็อต (level speech)", ""},
    {"ruzar-clean-cut/master_truepeak.py", "ปรับความดังตอนส่งออก −14 LUFS / TP −1 (true-peak master)",
     VendorScript::mixBGM},
    {"ruzar-transcribe/word_segment_vad.py", "แบ่งคำซับ + ตัดซับตอนเงียบ (word segment + VAD)",
     VendorScript::wordSegment},
    {"ruzar-transcribe/transcribe_local.py", "ถอดเสียงในเครื่องด้วย whisper.cpp (local STT)", ""},
    {"ruzar-analyze/analyze_resumable.py", "วิเคราะห์คลิปโดยใช้ผลถอดเสียงเดิมซ้ำ (resumable analyze)",
     VendorScript::analyzeContext},
    {"ruzar-find-assets/gen_from_image.py", "สร้างภาพ/วิดีโอ AI จากภาพตั้งต้น (image-to-video)", VendorScript::genAsset},
    {"ruzar-find-assets/gen_openai_image.py", "สร้างภาพด้วย GPT Image จากคีย์ OpenAI โดยตรง (OpenAI image)", ""},
    {"ruzar-find-assets/find_assets_plus.py",
     "ค้นคลังฟรีทุกแหล่งพร้อมกัน · ภาพนิ่ง · Pexels/Pixabay (free stock search)", ""},
    {"vazuvoice/voice.py", "โคลนเสียง · พากย์ AI · เสียงประกอบ · แปลพากย์ (ElevenLabs voice)", ""},
    {"ruzar-vision/vision.py", "ตัดพื้นหลัง · ไดคัท · หาหน้าคน บน Windows (rembg / UltraFace)", ""},
};

constexpr std::string_view kReinstall = "ติดตั้ง Dizezov ใหม่ (สคริปต์นี้มากับแอป) (reinstall the app)";
constexpr std::string_view kRepair = "กด \"ซ่อมการเชื่อมต่อ\" ในหน้าต่างการเชื่อมต่อ (ลง skill ที่มากับแอปใหม่) "
                                     "หรือติดตั้ง Dizezov ใหม่ (repair the bundled kit)";

} // namespace

std::string_view HouseScript::rawValue() const { return kRows[m_value].raw; }

std::string_view HouseScript::skill() const {
    std::string_view raw = rawValue();
    return raw.substr(0, raw.find('/'));
}

std::string_view HouseScript::file() const {
    std::string_view raw = rawValue();
    return raw.substr(raw.find('/') + 1);
}

std::string_view HouseScript::purpose() const { return kRows[m_value].purpose; }

std::vector<std::string> HouseScript::vendorDependencies() const {
    if (kRows[m_value].vendor.empty())
        return {};
    return {std::string(kRows[m_value].vendor)};
}

fs::path VendorScript::url(std::string_view path, const fs::path& kitRoot) {
    return KitFiles::scriptKitRoot(kitRoot) / std::string(path);
}

bool VendorScript::exists(std::string_view path, const fs::path& kitRoot) { return pathExists(url(path, kitRoot)); }

std::string_view HouseScripts::rawValue(Source source) { return source == Source::bundled ? "bundled" : "kit"; }

std::optional<fs::path> HouseScripts::bundledRoot() {
    if (const char* value = std::getenv(std::string(overrideEnv).c_str()); value && *value) {
        fs::path folder = value;
        if (pathExists(folder / std::string(launcherName)))
            return folder;
        return std::nullopt;
    }
    auto session = KitVault::hold();
    if (!session)
        return std::nullopt;
    fs::path folder = session->engine / "HouseScripts";
    if (pathExists(folder / std::string(launcherName)))
        return folder;
    return std::nullopt;
}

std::optional<fs::path> HouseScripts::bundledScript(HouseScript script, const std::optional<fs::path>& root) {
    if (!root)
        return std::nullopt;
    fs::path file = *root / std::string(script.skill()) / "scripts" / std::string(script.file());
    if (!pathExists(file))
        return std::nullopt;
    return file;
}

fs::path HouseScripts::kitScript(HouseScript script, const fs::path& kitRoot) {
    return kitRoot / ".agents" / "skills" / std::string(script.skill()) / "scripts" / std::string(script.file());
}

std::optional<HouseScripts::Command> HouseScripts::commandWithBundled(HouseScript script, const fs::path& kitRoot,
                                                                      const std::optional<fs::path>& bundled) {
    const fs::path scriptsRoot = KitFiles::scriptKitRoot(kitRoot);
    if (bundled && !bundled->empty() && pathExists(*bundled / std::string(launcherName))) {
        if (auto file = bundledScript(script, bundled)) {
            return Command{{(*bundled / std::string(launcherName)).string(), "--kit", scriptsRoot.string(),
                            std::string(script.rawValue())},
                           Source::bundled,
                           *file};
        }
    }
    fs::path inKit = kitScript(script, scriptsRoot);
    if (pathExists(inKit))
        return Command{{inKit.string()}, Source::kit, inKit};
    return std::nullopt;
}

std::optional<HouseScripts::Command> HouseScripts::command(HouseScript script, const fs::path& kitRoot) {
    return commandWithBundled(script, kitRoot, bundledRoot());
}

std::optional<std::vector<std::string>> HouseScripts::arguments(HouseScript script, const fs::path& kitRoot,
                                                                const std::vector<std::string>& extra) {
    auto found = command(script, kitRoot);
    if (!found)
        return std::nullopt;
    std::vector<std::string> argv = found->argv;
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

std::optional<std::string> HouseScripts::shell(HouseScript script, const fs::path& kitRoot) {
    auto found = command(script, kitRoot);
    if (!found)
        return std::nullopt;
    std::string line = shellQuote("python3");
    for (const std::string& argument : found->argv)
        line += " " + shellQuote(argument);
    return line;
}

bool HouseScripts::ready(HouseScript script, const fs::path& kitRoot) {
    return command(script, kitRoot).has_value() && missingVendor(script, kitRoot).empty();
}

std::vector<std::string> HouseScripts::missingVendor(HouseScript script, const fs::path& kitRoot) {
    std::vector<std::string> missing;
    for (const std::string& path : script.vendorDependencies())
        if (!VendorScript::exists(path, kitRoot))
            missing.push_back(path);
    return missing;
}

std::string HouseScripts::shellQuote(std::string_view text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '/' || c == '=' || c == ':');
    });
    if (plain)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\')
            quoted += "\\\\";
        else if (c == '"' || c == '$' || c == '`')
            quoted += std::string("\\") + c;
        else
            quoted += c;
    }
    return quoted + "\"";
}

namespace {

std::string displaySkill(std::string_view skill) {
    if (skill.size() > 4 && skill.starts_with("vazu"))
        return "dizezov." + std::string(skill.substr(4));
    return std::string(skill);
}

ScriptPreflight::Missing vendorRecord(std::string_view path, const fs::path& kitRoot) {
    std::string what(path);
    for (std::size_t at; (at = what.find(".agents/skills/")) != std::string::npos;)
        what.erase(at, std::string_view(".agents/skills/").size());
    what += " ของคิท do40 (ไม่พบที่ " + kitRoot.string() + ")";
    return {what, std::string(kRepair)};
}

} // namespace

std::vector<ScriptPreflight::Missing> ScriptPreflight::missing(const std::vector<Need>& needs, const fs::path& kitRoot) {
    std::vector<Missing> found;
    auto add = [&](Missing record) {
        if (std::none_of(found.begin(), found.end(), [&](const Missing& m) { return m.what == record.what; }))
            found.push_back(std::move(record));
    };
    for (const Need& need : needs) {
        if (const auto* script = std::get_if<HouseScript>(&need.what)) {
            if (!HouseScripts::command(*script, kitRoot))
                add({displaySkill(script->skill()) + "/" + std::string(script->file()) + " — " +
                         std::string(script->purpose()),
                     std::string(kReinstall)});
            for (const std::string& path : HouseScripts::missingVendor(*script, kitRoot))
                add(vendorRecord(path, kitRoot));
            continue;
        }
        const std::string& path = std::get<std::string>(need.what);
        if (!VendorScript::exists(path, kitRoot))
            add(vendorRecord(path, kitRoot));
    }
    return found;
}

std::string ScriptPreflight::describe(const std::vector<Missing>& missing) {
    std::string text = "ขาดสคริปต์ที่ต้องใช้ (missing scripts):\n";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            text += "\n";
        text += "• " + missing[i].what + "\n  วิธีแก้: " + missing[i].fix;
    }
    return text;
}

} // namespace rediv
