#include "motion/motion_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/graphemes.h"
#include "base/text_case.h"
#include "base/unicode_text.h"

namespace rediv {

namespace {

constexpr std::size_t kListedUserTemplates = 40;
constexpr std::size_t kListedVendorTemplates = 12;

// The first `limit` characters, with "…" when the text was longer.
std::optional<JSONValue> number(const std::string& text) {
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; });
    double value = 0;
    const char* end = kept.data() + kept.size();
    const auto [stop, ec] = std::from_chars(kept.data(), end, value);
    if (kept.empty() || ec != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return JSONValue(value);
}

std::optional<JSONValue> boolean(const std::string& text) {
    const std::string lower = lowercased(text);
    if (lower == "true" || lower == "yes" || lower == "on" || lower == "1")
        return JSONValue(true);
    if (lower == "false" || lower == "no" || lower == "off" || lower == "0")
        return JSONValue(false);
    return std::nullopt;
}

std::optional<JSONValue> option(const MotionVariable& v, const std::string& text) {
    if (!v.options)
        return std::nullopt;
    const std::string wanted = lowercased(UnicodeText::trimmed(text));
    for (const MotionVariable::Option& o : *v.options) {
        if (lowercased(o.value) == wanted || lowercased(o.label) == wanted)
            return JSONValue(o.value);
    }
    return std::nullopt;
}

std::optional<JSONValue> typed(const MotionVariable& v, const std::string& text) {
    using Kind = MotionVariable::Kind;
    switch (v.type) {
    case Kind::string:
        return JSONValue(text);
    case Kind::number:
        return number(text);
    case Kind::color:
        if (!MotionTemplate::isHexColor(text))
            return std::nullopt;
        return JSONValue(text.starts_with('#') ? text : "#" + text);
    case Kind::boolean:
        return boolean(text);
    case Kind::enumeration:
        return option(v, text);
    case Kind::image:
        return std::nullopt;
    }
    return std::nullopt;
}

const MotionVariable* slotForKey(const MotionTemplate& t, const std::string& key) {
    for (const MotionVariable& v : t.variables) {
        if (v.id == key)
            return &v;
    }
    const std::string lower = lowercased(key);
    for (const MotionVariable& v : t.variables) {
        if (lowercased(v.id) == lower)
            return &v;
    }
    return nullptr;
}

std::optional<std::string> fieldText(const MotionVariable& v) {
    const std::string label = v.label.empty() ? v.id : v.label;
    switch (v.type) {
    case MotionVariable::Kind::string: {
        std::string text = v.id + " (" + label;
        if (v.maxLength)
            text += ", ≤" + std::to_string(*v.maxLength) + " ตัว";
        if (v.defaultValue.isString() && !v.defaultValue.asString().empty())
            text += ", ตัวอย่าง \"" + Graphemes::shortened(v.defaultValue.asString(), 18) + "\"";
        return text + ")";
    }
    case MotionVariable::Kind::number: {
        std::string text = v.id + " (" + label + ", ตัวเลข";
        if (v.min && v.max)
            text += fmt::format(" {:g}–{:g}", *v.min, *v.max);
        return text + ")";
    }
    case MotionVariable::Kind::enumeration: {
        std::vector<std::string> values;
        if (v.options) {
            for (std::size_t i = 0; i < v.options->size() && i < 6; ++i)
                values.push_back((*v.options)[i].value);
        }
        return v.id + " (" + label + ": " + fmt::format("{}", fmt::join(values, "|")) + ")";
    }
    default:
        return std::nullopt;
    }
}

std::string shortLine(const MotionTemplate& t) { return "- " + t.id + " · " + t.name; }

} // namespace

MotionCommand::TypedValues MotionCommand::rawValues(const MotionTemplate& motionTemplate) const {
    TypedValues out;
    for (const auto& [key, text] : values) {
        const MotionVariable* slot = motionTemplate.editable ? slotForKey(motionTemplate, key) : nullptr;
        std::optional<JSONValue> value = slot ? typed(*slot, text) : std::nullopt;
        if (value)
            out.values[slot->id] = std::move(*value);
        else
            out.dropped.push_back(key);
    }
    return out;
}

MotionTemplate::Values MotionCommand::renderValues(const MotionTemplate& motionTemplate) const {
    if (!motionTemplate.editable)
        return {};
    MotionTemplate::Values resolved = motionTemplate.resolvedValues(rawValues(motionTemplate).values);
    if (std::optional<MotionVariable> transparency = motionTemplate.transparencyVariable())
        resolved[transparency->id] = placement != MotionScenePlacement::fullCutaway;
    return resolved;
}

std::string MotionCommand::line(const MotionTemplate& t) {
    std::vector<std::string> parts{shortLine(t)};
    if (t.category && !t.category->empty())
        parts.push_back("หมวด " + *t.category);
    if (t.summary && !t.summary->empty())
        parts.push_back(Graphemes::shortened(*t.summary, 70));
    std::vector<std::string> facts{fmt::format("{:.1f} วิ", t.durationSec)};
    if (std::optional<MotionTiming> timing = MotionTiming::read(t.folder))
        facts.push_back(fmt::format("ยืดได้ {:.0f}–{:.0f} วิ", timing->min, timing->max));
    facts.push_back(t.supportsAlpha ? "พื้นโปร่ง" : "ทึบเต็มจอ");
    parts.push_back(fmt::format("{}", fmt::join(facts, " ")));
    if (!t.editable)
        return fmt::format("{}", fmt::join(parts, " · ")) + " · ไม่มีช่องให้กรอก (ใช้ตามต้นฉบับ)";

    std::set<std::string> hidden = t.placementVariableIDs();
    if (std::optional<MotionVariable> transparency = t.transparencyVariable())
        hidden.insert(transparency->id);
    if (std::optional<MotionVariable> focus = t.sharedFocusVariable())
        hidden.insert(focus->id);
    std::vector<std::string> fields;
    for (const MotionVariable& v : t.variables) {
        if (hidden.count(v.id))
            continue;
        if (std::optional<std::string> field = fieldText(v))
            fields.push_back(*field);
    }
    if (!fields.empty()) {
        fields.resize(std::min<std::size_t>(fields.size(), 8));
        parts.push_back("ช่อง: " + fmt::format("{}", fmt::join(fields, ", ")));
    }
    std::vector<std::string> images;
    for (const MotionVariable& v : t.imageVariables())
        images.push_back(v.id);
    if (!images.empty())
        parts.push_back("รูป: " + fmt::format("{}", fmt::join(images, ", ")));
    return fmt::format("{}", fmt::join(parts, " · "));
}

std::string MotionCommand::promptSection(const std::vector<MotionTemplate>& templates, bool detailed) {
    std::vector<const MotionTemplate*> user, house, vendor;
    for (const MotionTemplate& t : templates) {
        (t.source == MotionTemplateSource::user ? user : t.source == MotionTemplateSource::house ? house : vendor)
            .push_back(&t);
    }
    std::vector<std::string> lines{"เทมเพลตโมชัน (ใช้ id ใน \"template\" ของ add_motion · เรนเดอร์ในเครื่อง ฟรี):",
                                   "ของผู้ใช้ (สร้างด้วย AI / เก็บไว้เอง) " + std::to_string(user.size()) + " อัน:"};
    for (std::size_t i = 0; i < user.size() && i < kListedUserTemplates; ++i)
        lines.push_back(line(*user[i]));
    if (user.size() > kListedUserTemplates)
        lines.push_back("  และอีก " + std::to_string(user.size() - kListedUserTemplates) + " อัน");
    if (user.empty())
        lines.push_back("  ไม่มี — ผู้ใช้ยังไม่ได้เก็บโมชันของตัวเองเป็นเทมเพลต (เก็บได้ที่หน้าต่าง สร้างโมชัน → เก็บเป็นเทมเพลต)");
    lines.push_back("ของแอป " + std::to_string(house.size() + vendor.size()) + " อัน:");
    if (house.empty() && vendor.empty())
        lines.push_back("  ไม่มีในเครื่องนี้ — ใช้ create_motion");
    if (vendor.size() > kListedVendorTemplates)
        vendor.resize(kListedVendorTemplates);
    for (const std::vector<const MotionTemplate*>* list : {&house, &vendor}) {
        for (const MotionTemplate* t : *list)
            lines.push_back(detailed ? line(*t) : shortLine(*t));
    }
    if (!detailed && !house.empty())
        lines.push_back("(รายการย่อ: เทมเพลตของแอปไม่ได้บอกช่อง — ถ้าจะใช้ ให้ add_motion โดยไม่ใส่ values "
                        "แล้วบอกใน reason ว่าควรกรอกอะไร หรือใช้ create_motion)");
    return fmt::format("{}", fmt::join(lines, "\n"));
}

} // namespace rediv
