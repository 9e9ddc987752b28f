#include "runtime/app_runtime.h"

#include <charconv>
#include <map>

#include "platform/app_folders.h"
#include "platform/file_util.h"
#include "platform/home_directory.h"
#include "runtime/kit_locator.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

struct ComponentRow {
    std::string_view raw;
    std::string_view folder;
    std::vector<std::string> packages;
    std::vector<std::string> optionalPackages;
    std::int64_t estimatedBytes;
    bool installsWithSetupAll;
    std::pair<int, int> minPython;
    std::string_view label;
    std::string_view purpose;
    std::string_view verifyCode;
};

const ComponentRow& row(RuntimeComponent::Value value) {
    static const ComponentRow rows[] = {
        {"vad", "vad-env", {"silero-vad", "soundfile", "numpy"}, {}, 800000000, true, {3, 9},
         "ตัดช่วงเงียบแม่นยำ (Silero VAD)",
         "ใช้ตอนทำซับ/ตัดช่วงเงียบ — เก็บคำลงท้ายเสียงเบาของภาษาไทยไว้ (นะครับ ของ อะไร)",
         "from silero_vad import load_silero_vad, read_audio, get_speech_timestamps; import soundfile, numpy"},
        {"ocr", "ocr-env", {"rapidocr", "onnxruntime"}, {}, 320000000, false, {3, 9},
         "อ่านตัวหนังสือในภาพ ไทย/อังกฤษ",
         "ใช้อ่านป้าย ราคา และชื่อในภาพ B-roll ที่เตรียมไว้ (ไม่จำเป็น)",
         "from rapidocr import RapidOCR; import onnxruntime"},
        {"cutout", "cutout-env", {"rembg[cpu]", "pillow"}, {}, 490000000, false, {3, 9},
         "ลบพื้นหลังด้วย AI (rembg)",
         "ใช้เมื่อผู้ช่วย AI ลบพื้นหลังวิดีโอด้วย do40-cutout (ไม่จำเป็น — แอปมีตัวลบพื้นหลังของตัวเอง)",
         "import rembg, onnxruntime, PIL"},
        {"appPython", "venv", {"pythainlp", "numpy", "Pillow", "requests", "certifi"}, {"nlpo3", "yt-dlp"},
         150000000, true, {3, 10}, "Python ของแอป + ตัดคำไทย (pythainlp)",
         "ใช้ทุกครั้งที่ถอดเสียง/ทำซับ/ตัดด้วย AI — สคริปต์ของแอปทำงานด้วย Python ตัวนี้",
         "import pythainlp, numpy, PIL, requests, certifi; from pythainlp.tokenize import word_tokenize; "
         "word_tokenize('ทดสอบ')"},
    };
    return rows[value];
}

const std::map<std::string, std::string, std::less<>>& pinTable() {
    static const std::map<std::string, std::string, std::less<>> pins = {
        {"pythainlp", "5.4.0"},  {"numpy", "2.5.3"},       {"Pillow", "12.3.0"},     {"pillow", "12.3.0"},
        {"requests", "2.34.2"},  {"certifi", "2026.7.22"}, {"silero-vad", "6.2.3"},  {"soundfile", "0.14.0"},
        {"ocrmac", "1.0.1"},     {"rapidocr", "3.10.1"},   {"onnxruntime", "1.32.0"}, {"rembg[cpu]", "2.0.85"},
        {"nlpo3", "1.4.0"},
    };
    return pins;
}

std::vector<std::string> requirements(const std::vector<std::string>& names, std::string_view python) {
    bool pinned = RuntimeComponent::pinsApply(python);
    std::vector<std::string> out;
    for (const std::string& name : names) {
        auto pin = pinned ? RuntimeComponent::pinnedVersion(name) : std::nullopt;
        out.push_back(pin ? name + "==" + *pin : name);
    }
    return out;
}

// Length of a UTF-8 space separator (Unicode class Zs) or tab at `text[at]`, 0 if none.
std::size_t blankLength(std::string_view text, std::size_t at) {
    static constexpr std::string_view kBlanks[] = {
        " ", "\t", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
        "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
    };
    for (std::string_view blank : kBlanks)
        if (text.substr(at).starts_with(blank))
            return blank.size();
    return 0;
}

bool endsWithBlank(std::string_view text, std::size_t& length) {
    for (std::size_t size = 1; size <= 3 && size <= text.size(); ++size) {
        std::size_t found = blankLength(text, text.size() - size);
        if (found == size) {
            length = size;
            return true;
        }
    }
    return false;
}

std::string trimSpaceSeparators(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = blankLength(text, 0);
        if (length == 0)
            break;
        text.remove_prefix(length);
    }
    std::size_t length = 0;
    while (!text.empty() && endsWithBlank(text, length))
        text.remove_suffix(length);
    return std::string(text);
}

} // namespace

std::optional<RuntimeComponent> RuntimeComponent::fromRawValue(std::string_view raw) {
    for (Value value : allCases)
        if (row(value).raw == raw)
            return RuntimeComponent(value);
    return std::nullopt;
}

Result<RuntimeComponent> JSONCoding<RuntimeComponent>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isString())
        return typeMismatch(typeName(), json);
    if (auto component = RuntimeComponent::fromRawValue(json.asString()))
        return *component;
    return Error::invalidInput("\"" + json.asString() + "\" is not a " + typeName());
}

std::string_view RuntimeComponent::rawValue() const { return row(m_value).raw; }
std::string_view RuntimeComponent::folder() const { return row(m_value).folder; }
std::vector<std::string> RuntimeComponent::packages() const { return row(m_value).packages; }
std::vector<std::string> RuntimeComponent::optionalPackages() const { return row(m_value).optionalPackages; }
std::string_view RuntimeComponent::verifyCode() const { return row(m_value).verifyCode; }
std::int64_t RuntimeComponent::estimatedBytes() const { return row(m_value).estimatedBytes; }
std::string_view RuntimeComponent::label() const { return row(m_value).label; }
std::string_view RuntimeComponent::purpose() const { return row(m_value).purpose; }
bool RuntimeComponent::installsWithSetupAll() const { return row(m_value).installsWithSetupAll; }
std::pair<int, int> RuntimeComponent::minPython() const { return row(m_value).minPython; }

bool RuntimeComponent::supported(HostPlatform platform) const {
    return !(m_value == ocr && platform == HostPlatform::linux);
}

std::vector<std::string> RuntimeComponent::installPackages(std::string_view python) const {
    return requirements(packages(), python);
}

std::vector<std::string> RuntimeComponent::installOptionalPackages(std::string_view python) const {
    return requirements(optionalPackages(), python);
}

std::string RuntimeComponent::pipSpec(std::string_view python) { return pinsApply(python) ? "pip==26.2.1" : "pip"; }

std::optional<std::string> RuntimeComponent::pinnedVersion(std::string_view package) {
    auto found = pinTable().find(package);
    if (found == pinTable().end())
        return std::nullopt;
    return found->second;
}

bool RuntimeComponent::pinsApply(std::string_view version) {
    std::vector<long> numbers;
    while (!version.empty()) {
        std::size_t dot = version.find('.');
        std::string_view piece = version.substr(0, dot);
        version = dot == std::string_view::npos ? std::string_view() : version.substr(dot + 1);
        if (piece.empty())
            continue;
        long number = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        if (ec == std::errc() && end == piece.data() + piece.size())
            numbers.push_back(number);
    }
    if (numbers.size() < 2)
        return false;
    return numbers[0] >= 4 || (numbers[0] == 3 && numbers[1] >= 12);
}

AppRuntime AppRuntime::current() {
    return resolve(processEnvironment(), homeDirectory(), HostPlatforms::current());
}

AppRuntime AppRuntime::resolve(const EnvironmentMap& environment, const fs::path& home, HostPlatform platform) {
    if (auto found = environment.find(std::string(envVar)); found != environment.end()) {
        std::string value = trimSpaceSeparators(found->second);
        if (!value.empty()) {
            std::string expanded = KitLocator::expand(value, home);
            if (platform == HostPlatform::windows || expanded.starts_with('/'))
                return AppRuntime{expanded};
        }
    }
    return AppRuntime{AppFolders::data(environment, home, platform) / "Runtime"};
}

fs::path AppRuntime::venvPython(RuntimeComponent component, HostPlatform platform) const {
    if (platform == HostPlatform::windows)
        return venv(component) / "Scripts" / "python.exe";
    return venv(component) / "bin" / "python3";
}

EnvironmentMap AppRuntime::childEnvironment() const {
    return {{std::string(envVar), root.string()},
            {std::string(do40HomeVar), root.string()},
            {std::string(u2netHomeVar), u2netModels().string()}};
}

std::optional<fs::path> AppRuntime::vadPythonIfInstalled(HostPlatform platform) const {
    if (!RuntimeInstaller::isInstalled(RuntimeComponent::vad, *this, platform))
        return std::nullopt;
    return venvPython(RuntimeComponent::vad, platform);
}

std::string_view PortableTool::rawValue() const {
    static constexpr std::string_view kRaw[] = {"ffmpeg", "python", "node", "whisper"};
    return kRaw[m_value];
}

std::string PortableTool::folder() const {
    static constexpr std::string_view kVersion[] = {"8.1.2", "3.12.13", "22.23.1", "1.9.5"};
    return std::string(rawValue()) + "-" + std::string(kVersion[m_value]);
}

std::vector<fs::path> PortableTool::windowsPathEntries(const AppRuntime& runtime) const {
    fs::path folder = runtime.root / "tools" / this->folder();
    switch (m_value) {
    case ffmpeg: return {folder / "bin"};
    case node:
    case whisper: return {folder};
    case python: return {};
    }
    return {};
}

bool RuntimeInstaller::isInstalled(RuntimeComponent component, const AppRuntime& runtime, HostPlatform platform) {
    // FIXME: off Windows the app Python also needs its current "python3"
    // wrapper, which the installer defines; until it does, that environment
    // does not count as installed.
    if (component == RuntimeComponent::appPython && platform != HostPlatform::windows)
        return false;
    return pathExists(runtime.venv(component) / std::string(installMarker)) &&
           isRegularFile(runtime.venvPython(component, platform));
}

} // namespace rediv
