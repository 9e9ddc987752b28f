#include "prompts/liked_examples_prompt.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/graphemes.h"
#include "base/rediv_format.h"
#include "base/text_case.h"
#include "base/unicode_text.h"
#include "timeline/overlay_enums.h"

namespace rediv::LikedExamples {

namespace {

constexpr std::string_view cutMark = "\n…(ตัดส่วนที่เหลือ)";
constexpr std::string_view timelineHeading = "ไทม์ไลน์ของตัวอย่าง (ย่อ, เวลาเป็น ms):\n";
constexpr std::size_t minimumRoom = 401;
constexpr std::size_t minimumBriefRoom = 201;

// One line, ends trimmed of spaces and tabs, at most `limit` characters and "…".
std::string singleLine(std::string_view text, std::size_t limit) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    return Graphemes::shortened(line, limit);
}

// The first `cap` characters, ending in the cut mark, when the text is longer.
std::string cutTo(const std::string& text, std::size_t cap) {
    if (Graphemes::count(text) <= cap)
        return text;
    const std::size_t mark = Graphemes::count(cutMark);
    return Graphemes::prefix(text, cap > mark ? cap - mark : 0) + std::string(cutMark);
}

std::string loudnessPart(double lufs) {
    // Toward zero; a value no integer holds is written as the nearest bound.
    if (std::isnan(lufs))
        return "0 LUFS";
    const double truncated = std::trunc(lufs);
    constexpr double limit = 9.2e18;
    const long long whole = truncated >= limit    ? std::numeric_limits<long long>::max()
                            : truncated <= -limit ? std::numeric_limits<long long>::min()
                                                  : static_cast<long long>(truncated);
    return std::to_string(whole) + " LUFS";
}

} // namespace

std::vector<StoredExample> applicable(const std::vector<StoredExample>& examples, ClipStyle style,
                                      std::string_view hint) {
    const std::string lowered = lowercased(hint);
    struct Scored {
        StoredExample stored;
        std::size_t score;
    };
    std::vector<Scored> kept;
    for (const StoredExample& stored : examples) {
        if (!stored.example.enabled || stored.example.style != slug(style))
            continue;
        std::size_t score = 0;
        if (!lowered.empty())
            for (const std::string& tag : stored.example.tags)
                if (!tag.empty() && lowered.find(lowercased(tag)) != std::string::npos)
                    ++score;
        kept.push_back({stored, score});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.stored.example.createdAt > b.stored.example.createdAt;
    });
    std::vector<StoredExample> out;
    out.reserve(kept.size());
    for (Scored& scored : kept)
        out.push_back(std::move(scored.stored));
    return out;
}

std::optional<PromptBlock> promptBlock(const std::vector<StoredExample>& examples, ClipStyle style,
                                       std::string_view hint) {
    const std::vector<StoredExample> chosen = applicable(examples, style, hint);
    if (chosen.empty())
        return std::nullopt;
    PromptBlock block;
    block.text = "## ตัวอย่างงานที่ผู้ใช้ชอบ — เลียนแบบจังหวะ/โครงสร้าง/สไตล์ ไม่ใช่เนื้อหา\n"
                 "งานตัดต่อที่ผู้ใช้คนนี้กดเก็บไว้ว่าชอบ (สไตล์ " +
                 std::string(rawValue(style)) +
                 ") ใช้เป็นแนวทางเรื่องจังหวะการตัด ความยาวช็อต การวาง hook ลำดับเรื่อง ซับและไตเติล — "
                 "ห้ามคัดลอกคำพูด ชื่อร้าน ราคา หรือเนื้อหาจากตัวอย่างมาใส่งานนี้ "
                 "คำสั่งและบรีฟของงานนี้มาก่อนตัวอย่างเสมอ\n";
    for (std::size_t i = 0; i < chosen.size() && i < promptLimit; ++i) {
        const std::size_t length = Graphemes::count(block.text) + 2;
        const std::size_t room = length < totalChars ? totalChars - length : 0;
        if (room < minimumRoom)
            break;
        block.text += promptEntry(chosen[i], block.used.size() + 1, std::min(room, perExampleChars)) + "\n\n";
        block.used.push_back(chosen[i]);
    }
    if (block.used.empty())
        return std::nullopt;
    block.text = Graphemes::prefix(UnicodeText::trimmed(block.text), totalChars);
    return block;
}

std::string promptEntry(const StoredExample& stored, std::size_t index, std::size_t cap) {
    const LikedExample& example = stored.example;
    std::string lines = "### ตัวอย่าง " + std::to_string(index) + ": " + singleLine(example.name, 80) + " (" +
                        example.styleLabel() + " · " + RedivFormat::duration(example.durationSeconds) + " · " +
                        example.aspect + ")\n";
    if (!example.why.empty())
        lines += "ผู้ใช้ชอบตรงไหน: " + singleLine(example.why, 400) + "\n";
    if (!example.tags.empty()) {
        std::string tags;
        for (std::size_t i = 0; i < example.tags.size() && i < 8; ++i)
            tags += (i == 0 ? "" : ", ") + example.tags[i];
        lines += "แท็ก: " + tags + "\n";
    }
    lines += "โครงสร้าง: " + example.counts.summary() + "\n";
    if (std::optional<EditRecipe> recipe = LikedExamples::recipe(stored))
        lines += "ค่าที่ใช้: " + settingsLine(*recipe) + "\n";
    if (std::optional<TimelineDocument> document = LikedExamples::timeline(stored))
        if (std::optional<std::string> titles = titleLine(*document))
            lines += "สไตล์ไตเติล: " + *titles + "\n";

    const std::string briefText(UnicodeText::trimmed(LikedExamples::brief(stored)));
    if (!briefText.empty()) {
        const std::size_t used = Graphemes::count(lines) + Graphemes::count(timelineHeading);
        const std::size_t room = used < cap ? cap - used : 0;
        if (room >= minimumBriefRoom)
            return lines + std::string(timelineHeading) + cutTo(briefText, room);
    }
    return cutTo(lines, cap);
}

std::string settingsLine(const EditRecipe& recipe) {
    std::vector<std::string> parts;
    parts.push_back("ความยาวเป้า " + recipe.targetRangeLabel());
    parts.push_back(recipe.hookFirst ? "ดึง hook ขึ้นหน้า" : "เรียงตามลำดับเดิม");
    const CaptionRecipe& captions = recipe.captions;
    if (captions.enabled) {
        std::string part = "ซับ " + std::to_string(captions.wordsPerGroup) + " คำ";
        if (captions.karaoke)
            part += captions.wordGrow ? " ขยายคำที่พูด" : " karaoke";
        if (captions.bilingual)
            part += " 2 ภาษา";
        parts.push_back(part + " สี #" + captions.fillColor);
    } else {
        parts.push_back("ไม่มีซับ");
    }
    if (recipe.music.enabled) {
        std::string part = "เพลงประกอบ";
        if (!recipe.music.mood.empty())
            part += " (" + recipe.music.mood + ")";
        parts.push_back(part + " duck " + std::to_string(recipe.music.duckDB) + " dB");
    }
    if (recipe.useBroll)
        parts.push_back("มี B-roll");
    parts.push_back(loudnessPart(recipe.loudnessLUFS));
    if (recipe.contentFirst)
        parts.push_back("ตัดเนื้อหาก่อน ตกแต่งทีหลัง");
    std::string line;
    for (const std::string& part : parts)
        line += (line.empty() ? "" : " · ") + part;
    return line;
}

std::optional<std::string> titleLine(const TimelineDocument& document) {
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const OverlayItem& overlay : document.placedOverlays()) {
        if (overlay.kind != OverlayKind::text)
            continue;
        const std::string style(rawValue(overlay.titleStyle));
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == style; });
        if (found == counts.end())
            counts.emplace_back(style, 1);
        else
            ++found->second;
    }
    if (counts.empty())
        return std::nullopt;
    std::string line;
    for (const auto& [style, count] : counts)
        line += (line.empty() ? "" : ", ") + style + " ×" + std::to_string(count);
    return line;
}

} // namespace rediv::LikedExamples
