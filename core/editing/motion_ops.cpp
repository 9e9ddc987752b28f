#include "editing/motion_ops.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/graphemes.h"
#include "base/rediv_format.h"
#include "base/text_case.h"
#include "base/unicode_text.h"
#include "base/url.h"
#include "editing/op_vocabulary.h"
#include "motion/motion_command.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double kNewMotionSeconds = 4.0;

// Spaces and tabs off both ends (line breaks stay).
std::string trimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The non-empty parts joined with " — ".
std::string detailOf(std::vector<std::string> parts) {
    std::erase(parts, std::string());
    return fmt::format("{}", fmt::join(parts, " — "));
}

std::string placementNote(MotionScenePlacement placement) {
    if (placement == MotionScenePlacement::center)
        return "";
    return " · วาง" + std::string(MotionScenePlacements::label(placement));
}

std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || stop != end)
        return std::nullopt;
    return n;
}

std::string attachmentURL(const std::filesystem::path& path) { return URL::fileURL(path.string()).absoluteString; }

std::variant<PendingEdit, LayerOpRefusal> newMotion(const EditCommandBrief::Op& op, const EditOpContext& context,
                                                    double at, const std::string& tc,
                                                    MotionScenePlacement placement) {
    std::string brief(UnicodeText::trimmed(op.brief.value_or("")));
    const std::string text(UnicodeText::trimmed(op.text.value_or("")));
    if (brief.empty() && !text.empty())
        brief = "กราฟิกเคลื่อนไหวแสดงข้อความ";
    if (brief.empty())
        return LayerOpRefusal{"สร้างโมชันใหม่ไม่ได้: ไม่ได้บรรยายว่าอยากได้แบบไหน (brief)"};
    if (!text.empty() && brief.find(text) == std::string::npos)
        brief += "\nข้อความบนจอ: \"" + text + "\"";
    double length = kNewMotionSeconds;
    if (op.duration_ms)
        length = std::max(*op.duration_ms / 1000, MotionCommand::newDurationMin);
    length = std::min(length, MotionCommand::newDurationMax);

    MotionCommand command;
    command.at = at;
    command.duration = length;
    command.brief = brief;
    command.placement = placement;
    for (std::size_t i = 0; i < context.attachments.size() && i < MotionCommand::maxReferences; ++i)
        command.references.push_back(attachmentURL(context.attachments[i]));

    std::string oneLine = brief;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::string title = "สร้างโมชันใหม่ด้วย AI " + tc + " (" + std::string(MotionCommand::costLabel) +
                        " · รอ 1–3 นาที): " + Graphemes::shortened(oneLine, 70) + fmt::format(" · {:.1f} วิ", length) +
                        placementNote(placement);
    if (!command.references.empty())
        title += " · ใช้รูปตัวอย่าง " + std::to_string(command.references.size()) + " รูป";
    const std::string detail =
        detailOf({op.reason.value_or(""), "กด ✓ = ตกลงให้ AI สร้าง (มีค่า AI " + std::string(MotionCommand::costLabel) +
                                            ") เสร็จแล้วแอปวางให้ที่เวลานี้ ระหว่างรอตัดต่ออย่างอื่นได้"});
    return PendingEdit::make(PendingEdit::Kind{PendingEdit::Kind::Motion{std::move(command)}}, std::move(title),
                             detail);
}

std::string valueNote(const MotionTemplate::Values& values) {
    std::vector<std::string> shown;
    for (const auto& [key, value] : values) {
        if (value.isString() && !value.asString().empty())
            shown.push_back("“" + value.asString() + "”");
        else if (value.isNumber())
            shown.push_back(fmt::format("{:g}", value.asNumber()));
        if (shown.size() == 4)
            break;
    }
    return shown.empty() ? "" : " — " + fmt::format("{}", fmt::join(shown, " · "));
}

std::variant<PendingEdit, LayerOpRefusal> templateMotion(const EditCommandBrief::Op& op, const EditOpContext& context,
                                                         const MotionTemplate& motionTemplate, double at,
                                                         const std::string& tc, MotionScenePlacement placement) {
    MotionCommand command;
    command.at = at;
    command.templateID = motionTemplate.id;
    command.templateName = motionTemplate.name;
    command.values = op.values.value_or(std::map<std::string, std::string>{});
    command.placement = placement;
    const std::vector<MotionVariable> pictures = motionTemplate.imageVariables();
    for (const auto& [key, value] : op.images.value_or(std::map<std::string, std::string>{})) {
        const bool isPicture =
            std::any_of(pictures.begin(), pictures.end(), [&](const MotionVariable& v) { return v.id == key; });
        const std::optional<std::int64_t> n = wholeNumber(trimmedBlanks(value));
        if (isPicture && n && *n >= 1 && static_cast<std::size_t>(*n) <= context.attachments.size())
            command.images[key] = attachmentURL(context.attachments[static_cast<std::size_t>(*n - 1)]);
    }
    const MotionCommand::TypedValues typed = command.rawValues(motionTemplate);
    for (const std::string& key : typed.dropped)
        command.values.erase(key);
    if (motionTemplate.editable) {
        const std::vector<std::string> lines = motionTemplate.validate(typed.values);
        if (!lines.empty())
            return LayerOpRefusal{"ใส่โมชัน " + motionTemplate.name + " ที่ " + tc + " ไม่ได้: " + fmt::format("{}", fmt::join(lines, " · "))};
    }
    if (op.duration_ms) {
        if (std::optional<MotionTiming> timing = MotionTiming::read(motionTemplate.folder))
            command.duration = std::min(std::max(*op.duration_ms / 1000, timing->min), timing->max);
    }
    const std::string word = motionTemplate.source == MotionTemplateSource::user ? "เทมเพลตของคุณ" : "เทมเพลต";
    const std::string opaque = placement != MotionScenePlacement::fullCutaway && !motionTemplate.supportsAlpha
                                   ? " · เทมเพลตนี้ทึบเต็มจอ"
                                   : "";
    std::string title = "โมชัน " + tc + ": " + motionTemplate.name + " (" + word + " · ฟรี)" + valueNote(typed.values) +
                        placementNote(placement) + opaque;
    if (!command.images.empty())
        title += " · ใส่รูปแนบ " + std::to_string(command.images.size()) + " รูป";
    const std::string dropped =
        typed.dropped.empty() ? ""
                              : "ไม่ได้ใช้ช่อง " + fmt::format("{}", fmt::join(typed.dropped, ", ")) + " (เทมเพลตนี้ไม่มี หรือค่าไม่ตรงชนิด)";
    const std::string detail =
        detailOf({op.reason.value_or(""), dropped, "กด ✓ แล้วแอปเรนเดอร์ในเครื่อง (ไม่มีค่า AI) แล้ววางให้ที่เวลานี้"});
    return PendingEdit::make(PendingEdit::Kind{PendingEdit::Kind::Motion{std::move(command)}}, std::move(title),
                             detail);
}

} // namespace

const std::set<std::string>& EditOpApplier::motionOps() {
    static const std::set<std::string> ops{"add_motion", "create_motion"};
    return ops;
}

std::variant<PendingEdit, LayerOpRefusal> EditOpApplier::motionProposal(const EditCommandBrief::Op& op,
                                                                        const TimelineDocument& doc,
                                                                        const EditOpContext& context,
                                                                        const MotionLibrary& library) {
    const std::optional<double> ms = op.at_ms ? op.at_ms : op.start_ms;
    if (!ms)
        return LayerOpRefusal{"ใส่โมชันไม่ได้: ไม่ได้บอกเวลา (at_ms)"};
    const double at = std::min(std::max(0.0, doc.duration()), std::max(0.0, *ms / 1000));
    const std::string tc = RedivFormat::timecode(at);
    const MotionScenePlacement placement = motionPlacement(op.position).value_or(MotionScenePlacement::center);
    if (op.op == "create_motion")
        return newMotion(op, context, at, tc, placement);
    const std::string name = trimmedBlanks(op.motionTemplate.value_or(""));
    if (name.empty())
        return newMotion(op, context, at, tc, placement);
    const std::vector<MotionTemplate> templates = library ? library() : std::vector<MotionTemplate>{};
    const std::optional<MotionTemplate> found = resolveMotionTemplate(name, templates);
    if (!found) {
        if (templates.empty())
            return LayerOpRefusal{"ใส่โมชัน “" + name + "” ไม่ได้: ไม่พบเทมเพลตโมชันในเครื่องนี้"};
        return LayerOpRefusal{"ใส่โมชันไม่ได้: ไม่มีเทมเพลตชื่อ “" + name + "” ในรายการ"};
    }
    return templateMotion(op, context, *found, at, tc, placement);
}

std::optional<MotionTemplate> EditOpApplier::resolveMotionTemplate(std::string_view text,
                                                                   const std::vector<MotionTemplate>& library) {
    const std::string trimmed(UnicodeText::trimmed(text));
    if (trimmed.empty())
        return std::nullopt;
    const std::string key = lowercased(trimmed);
    for (const MotionTemplate& t : library) {
        if (t.id == trimmed)
            return t;
    }
    for (const MotionTemplate& t : library) {
        if (lowercased(t.id) == key)
            return t;
    }
    for (const MotionTemplate& t : library) {
        if (lowercased(URL{t.folder}.lastPathComponent()) == key || lowercased(t.name) == key)
            return t;
    }
    if (Graphemes::count(key) < 3)
        return std::nullopt;
    std::optional<MotionTemplate> only;
    for (const MotionTemplate& t : library) {
        if (lowercased(t.id).find(key) == std::string::npos && lowercased(t.name).find(key) == std::string::npos)
            continue;
        if (only)
            return std::nullopt;
        only = t;
    }
    return only;
}

std::optional<MotionScenePlacement> EditOpApplier::motionPlacement(const std::optional<std::string>& word) {
    if (!word)
        return std::nullopt;
    if (auto placement = parseEnum<MotionScenePlacement>(*word, EnumCases<MotionScenePlacement>::all))
        return placement;
    struct Synonyms {
        MotionScenePlacement placement;
        std::vector<std::string_view> words;
    };
    static const std::vector<Synonyms> kSynonyms{
        {MotionScenePlacement::cornerTopRight, {"topright", "righttop", "มุมขวาบน"}},
        {MotionScenePlacement::cornerTopLeft, {"topleft", "lefttop", "มุมซ้ายบน"}},
        {MotionScenePlacement::topHalf, {"top", "upper", "ครึ่งบน"}},
        {MotionScenePlacement::lowerThird, {"bottom", "lower", "แถบล่าง"}},
        {MotionScenePlacement::center, {"middle", "กลางจอ"}},
        {MotionScenePlacement::fullCutaway, {"full", "fullscreen", "fullframe", "cutaway", "เต็มจอ"}},
    };
    const std::string reduced = normalizedWord(*word);
    for (const Synonyms& row : kSynonyms) {
        if (std::find(row.words.begin(), row.words.end(), reduced) != row.words.end())
            return row.placement;
    }
    return std::nullopt;
}

} // namespace rediv
