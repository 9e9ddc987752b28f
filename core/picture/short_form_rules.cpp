#include "picture/short_form_rules.h"

#include <string>

#include "base/json_coding.h"
#include "base/text_case.h"
#include "platform/file_util.h"

namespace rediv::ShortFormRules {
namespace {

struct GroupLevels {
    std::string_view raw;
    double underSpeech;
    double lift;
};

constexpr GroupLevels kGroups[] = {
    {"sell", 9, 7}, {"food", 12, 8}, {"talk", 14, 10}, {"teach", 14, 10}, {"travel", 10, 8}, {"general", 10, 8},
};

const GroupLevels& levels(ContentGroup group) { return kGroups[static_cast<std::size_t>(group)]; }

struct TierTexts {
    std::string_view raw;
    std::string_view font;
    std::string_view hint;
};

constexpr TierTexts kTiers[] = {
    {"premium", "Taviraj", "ของแพง/ดูแพง (สกินแคร์ โลชั่น รถ อสังหา แฟชั่น) — serif ขาว ไม่มีขอบ"},
    {"mass", "Kanit", "ของแมส ร้านค้า อาหาร โปร — ไทยหนา ขอบหนา"},
    {"edu", "Prompt", "การเงิน ความรู้ สอน — ตัวหนาสะอาด"},
    {"diary", "Mali", "ไดอารี่ เล่าเรื่องส่วนตัว อารมณ์ — ลายมือ"},
    {"tech", "Chakra Petch", "แกดเจ็ต เกม รถแต่ง — เหลี่ยมแนวเทค"},
    {"fun", "Kodchasan", "สนุก เด็ก สัตว์เลี้ยง การ์ตูน — โค้งมนน่ารัก"},
};

const TierTexts& tierTexts(TitleTier tier) { return kTiers[static_cast<std::size_t>(tier)]; }

struct Accent {
    double minGap;
    double offsetDB;
};

// In the order of the sound categories.
constexpr Accent kAccents[] = {
    {0.8, -2}, {0.3, -3}, {0.3, -3}, {4.0, 3}, {4.0, 0}, {0.8, -1}, {0.8, -1},
    {2.0, -1}, {0.8, -2}, {0.8, -1}, {0.8, -3}, {0.8, -1}, {2.0, -1}, {2.0, -3},
};
static_assert(std::size(kAccents) == allSoundCategories.size());

const Accent& accent(SoundCategory category) { return kAccents[static_cast<std::size_t>(category)]; }

std::string_view firstPiece(std::string_view id) {
    while (!id.empty()) {
        const std::size_t dot = id.find('.');
        const std::string_view piece = id.substr(0, dot);
        if (!piece.empty())
            return piece;
        if (dot == std::string_view::npos)
            break;
        id.remove_prefix(dot + 1);
    }
    return {};
}

std::string_view trimmedOfBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::string_view rawValue(ContentGroup group) { return levels(group).raw; }

ContentGroup contentGroup(std::optional<std::string_view> cutStyleID, ClipStyle style) {
    const std::string_view piece = cutStyleID ? firstPiece(*cutStyleID) : std::string_view{};
    if (piece == "product" || piece == "compare" || piece == "tech" || piece == "auto")
        return ContentGroup::sell;
    if (piece == "food")
        return ContentGroup::food;
    if (piece == "talk")
        return ContentGroup::talk;
    if (piece == "teach")
        return ContentGroup::teach;
    if (piece == "travel" || piece == "place" || piece == "event")
        return ContentGroup::travel;
    if (piece == "general")
        return ContentGroup::general;
    switch (style) {
    case ClipStyle::general: return ContentGroup::general;
    case ClipStyle::food: return ContentGroup::food;
    case ClipStyle::tutorial: return ContentGroup::teach;
    case ClipStyle::natural: return ContentGroup::talk;
    }
    return ContentGroup::general;
}

double musicUnderSpeechDB(ContentGroup group) { return levels(group).underSpeech; }
double musicLiftInPausesDB(ContentGroup group) { return levels(group).lift; }

ForwardDuck forwardMusic(ContentGroup group) {
    // The lane sits `musicUnderSpeechDB` below the voice while someone speaks
    // and rises by the lift in the pauses.
    ForwardDuck duck;
    duck.loudLU = musicLiftInPausesDB(group) - musicUnderSpeechDB(group);
    duck.dipDB = -musicLiftInPausesDB(group);
    duck.speed = DuckSpeed::normal;
    return duck;
}

std::string_view rawValue(TitleTier tier) { return tierTexts(tier).raw; }
std::string_view fontName(TitleTier tier) { return tierTexts(tier).font; }
std::string_view hint(TitleTier tier) { return tierTexts(tier).hint; }

std::optional<TitleTier> titleTier(const std::filesystem::path& projectDir) {
    // The agent writes a few keys; anything larger is not its file.
    constexpr std::size_t kMetaLimit = 1 << 20;
    Result<std::string> text = readFileBytes(projectDir / "cut" / "meta.json", kMetaLimit);
    if (!text)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*text);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONValue* value = json->find("title_tier");
    if (value == nullptr || !value->isString())
        return std::nullopt;
    return enumFromRaw<TitleTier>(asciiLowercased(trimmedOfBlanks(value->asString())));
}

double minGap(SoundCategory category) { return accent(category).minGap; }
double accentOffsetDB(SoundCategory category) { return accent(category).offsetDB; }

double accentTarget(SoundCategory category, double voiceLUFS) {
    return voiceLUFS - speechMedianBelowLUFS + accentOffsetDB(category);
}

} // namespace rediv::ShortFormRules
