#include "editing/edit_reorder_gate.h"

#include <algorithm>
#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "base/text_case.h"
#include "runtime/dev_log.h"
#include "base/graphemes.h"

namespace rediv::EditReorderGate {
namespace {

bool isReorderOp(std::string_view name) {
    const std::vector<std::string>& ops = reorderOps();
    return std::find(ops.begin(), ops.end(), name) != ops.end();
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// ICU's default word boundaries count letters and combining marks of every
// script as word characters, so "move" glued to Thai text is no word of its own.
bool hasWordMove(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    static const std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8("\\bmove\\b"), 0, status));
    if (!pattern)
        return false;
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

} // namespace

const std::vector<std::string>& reorderOps() {
    static const std::vector<std::string> names{"reorder", "move_shot"};
    return names;
}

const std::vector<std::string>& reorderWords() {
    static const std::vector<std::string> words{
        "เรียง",   "สลับ",     "ย้ายช็อต", "ย้ายคลิป",  "ย้ายช่วง",    "ลำดับ",   "ไปไว้",  "ขึ้นก่อน",
        "มาก่อน",  "ไว้ท้าย",   "ไว้หน้า",   "ไว้หลัง",    "ไว้แรก",     "ไว้ตอนจบ", "ไว้ตอนต้น", "ขึ้นหน้า",
        "hook",    "ฮุก",      "เปิดด้วย",  "ขึ้นต้นด้วย", "reorder", "re-order", "rearrange", "swap"};
    return words;
}

bool asksReorder(std::string_view command) {
    std::string text = lowercased(command);
    replaceAll(text, "เรียบเรียง", " ");
    for (const std::string& word : reorderWords()) {
        if (text.find(word) != std::string::npos)
            return true;
    }
    const std::string_view move = "ย้าย";
    if (std::size_t at = text.find(move); at != std::string::npos && text.find("ไป", at + move.size()) != std::string::npos)
        return true;
    return hasWordMove(icu::UnicodeString::fromUTF8(text));
}

std::pair<std::vector<JSONValue>, std::size_t> gate(const std::vector<JSONValue>& ops, std::string_view command) {
    if (asksReorder(command))
        return {ops, 0};
    std::vector<JSONValue> kept;
    std::size_t dropped = 0;
    for (const JSONValue& op : ops) {
        const JSONValue* name = op.find("op");
        if (name != nullptr && name->isString() && isReorderOp(name->asString())) {
            ++dropped;
            continue;
        }
        kept.push_back(op);
    }
    log(dropped, command);
    return {std::move(kept), dropped};
}

std::pair<EditCommandBrief::Result, std::size_t> gate(const EditCommandBrief::Result& answer, std::string_view command) {
    if (!answer.ops || asksReorder(command))
        return {answer, 0};
    EditCommandBrief::Result kept = answer;
    const std::size_t before = kept.ops->size();
    std::erase_if(*kept.ops, [](const EditCommandBrief::Op& op) { return isReorderOp(op.op); });
    const std::size_t dropped = before - kept.ops->size();
    if (dropped == 0)
        return {answer, 0};
    log(dropped, command);
    return {std::move(kept), dropped};
}

std::string note(std::size_t dropped) {
    return "ข้าม " + std::to_string(dropped) +
           " งานย้ายลำดับช็อต (คำสั่งนี้ไม่ได้ขอเรียงใหม่ \u00B7 พิมพ์ \u201Cเรียงใหม่\u201D ถ้าต้องการ)";
}

void log(std::size_t dropped, std::string_view command) {
    if (dropped < 1)
        return;
    DevLog::log(DevLog::Level::info, "edit", note(dropped),
                "เหตุผล: ย้ายลำดับช็อต แต่คำสั่งนี้ไม่ได้ขอเรียงใหม่ \u00B7 คำสั่ง: " + Graphemes::prefix(command, 200));
}

} // namespace rediv::EditReorderGate
