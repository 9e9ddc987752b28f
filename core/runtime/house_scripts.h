#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rediv {

// The app's own Python scripts, named "skill/file".
class HouseScript {
public:
    enum Value {
        levelSpeech, masterTruePeak, wordSegmentVAD, transcribeLocal, analyzeResumable,
        genFromImage, genOpenAIImage, findAssetsPlus, voice, vision
    };

    constexpr HouseScript(Value value) : m_value(value) {}
    static constexpr std::array<Value, 10> allCases{levelSpeech,    masterTruePeak, wordSegmentVAD, transcribeLocal,
                                                    analyzeResumable, genFromImage, genOpenAIImage, findAssetsPlus,
                                                    voice,          vision};

    std::string_view rawValue() const;
    std::string_view skill() const;
    std::string_view file() const;
    std::string_view purpose() const;
    std::vector<std::string> vendorDependencies() const;

    friend constexpr bool operator==(HouseScript, HouseScript) = default;

private:
    Value m_value;
};

// Scripts of the skills kit, relative to the kit root.
namespace VendorScript {
inline constexpr std::string_view mixBGM = ".agents/skills/do40-clean-cut/scripts/mix_bgm.py";
inline constexpr std::string_view vadDetect = ".agents/skills/do40-clean-cut/scripts/vad_detect.py";
inline constexpr std::string_view wordSegment = ".agents/skills/do40-transcribe/scripts/word_segment.py";
inline constexpr std::string_view analyzeContext = ".agents/skills/do40-analyze/scripts/analyze_context.py";
inline constexpr std::string_view genAsset = ".agents/skills/do40-find-assets/scripts/gen_asset.py";
inline constexpr std::string_view findAssets = ".agents/skills/do40-find-assets/scripts/find_assets.py";

// The script below the scripts root of `kitRoot` (the kit inside the held
// vault when `kitRoot` is the current kit).
std::filesystem::path url(std::string_view path, const std::filesystem::path& kitRoot);
bool exists(std::string_view path, const std::filesystem::path& kitRoot);
} // namespace VendorScript

// Which copy of a house script runs and its command line (without Python).
class HouseScripts final {
public:
    HouseScripts() = delete;

    enum class Source { bundled, kit };
    // "bundled" or "kit".
    static std::string_view rawValue(Source source);

    struct Command {
        std::vector<std::string> argv;
        Source source = Source::kit;
        std::filesystem::path script;

        friend bool operator==(const Command&, const Command&) = default;
    };

    static constexpr std::string_view overrideEnv = "REDIV_HOUSE_SCRIPTS_DIR";
    static constexpr std::string_view launcherName = "run_house.py";

    // The app's own script folder, when it holds the launcher.
    static std::optional<std::filesystem::path> bundledRoot();
    static std::optional<std::filesystem::path> bundledScript(HouseScript script,
                                                              const std::optional<std::filesystem::path>& root);
    static std::filesystem::path kitScript(HouseScript script, const std::filesystem::path& kitRoot);

    // Uses bundledRoot().
    static std::optional<Command> command(HouseScript script, const std::filesystem::path& kitRoot);
    // With an explicit app script folder; none considers only the kit copy.
    static std::optional<Command> commandWithBundled(HouseScript script, const std::filesystem::path& kitRoot,
                                                     const std::optional<std::filesystem::path>& bundled);
    static std::optional<std::vector<std::string>> arguments(HouseScript script, const std::filesystem::path& kitRoot,
                                                             const std::vector<std::string>& extra);
    static std::optional<std::string> shell(HouseScript script, const std::filesystem::path& kitRoot);
    static bool ready(HouseScript script, const std::filesystem::path& kitRoot);
    static std::vector<std::string> missingVendor(HouseScript script, const std::filesystem::path& kitRoot);
    static std::string shellQuote(std::string_view text);
};

// Lists, before a job starts, the scripts it needs that cannot be found.
class ScriptPreflight final {
public:
    ScriptPreflight() = delete;

    struct Need {
        std::variant<HouseScript, std::string> what; // a house script, or a skills-kit path
        static Need house(HouseScript script) { return Need{script}; }
        static Need vendor(std::string_view path) { return Need{std::string(path)}; }
        friend bool operator==(const Need&, const Need&) = default;
    };

    struct Missing {
        std::string what;
        std::string fix;
        friend bool operator==(const Missing&, const Missing&) = default;
    };

    static std::vector<Missing> missing(const std::vector<Need>& needs, const std::filesystem::path& kitRoot);
    static std::string describe(const std::vector<Missing>& missing);
};

} // namespace rediv
