#include "agents/paid_proposals.h"

#include <algorithm>
#include <cmath>

#include "base/graphemes.h"
#include "base/json_value.h"
#include "base/text_case.h"
#include "platform/file_util.h"

namespace rediv {

namespace {

std::string trimmedCut(const std::string& text, std::size_t limit) {
    constexpr std::string_view blank = " \t\r\n\v\f";
    const std::size_t begin = text.find_first_not_of(blank);
    if (begin == std::string::npos)
        return {};
    return Graphemes::prefix(text.substr(begin, text.find_last_not_of(blank) - begin + 1), limit);
}

} // namespace

std::string_view PaidProposal::rawValue(Kind kind) {
    static constexpr std::array<std::string_view, 5> raw{"image", "video", "music", "voice", "sfx"};
    return raw[static_cast<std::size_t>(kind)];
}

std::string_view PaidProposal::label(Kind kind) {
    static constexpr std::array<std::string_view, 5> labels{"ภาพ", "วิดีโอ", "เพลง", "เสียงพากย์", "เสียงประกอบ"};
    return labels[static_cast<std::size_t>(kind)];
}

std::filesystem::path PaidProposals::url(const std::filesystem::path& projectDir) {
    return projectDir / std::string(fileName);
}

std::vector<PaidProposal> PaidProposals::load(const std::filesystem::path& file) {
    std::vector<PaidProposal> proposals;
    Result<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return proposals;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json)
        return proposals;
    const JSONValue* list = json->isArray() ? &*json : json->find("requests");
    if (list == nullptr || !list->isArray())
        return proposals;
    for (const JSONValue& element : list->asArray()) {
        if (proposals.size() >= limit)
            break;
        if (!element.isObject())
            continue;
        const JSONValue* kindValue = element.find("kind");
        const JSONValue* promptValue = element.find("prompt");
        if (kindValue == nullptr || !kindValue->isString() || promptValue == nullptr || !promptValue->isString())
            continue;
        const std::string kindText = lowercased(kindValue->asString());
        auto kind = std::find_if(PaidProposal::allKinds.begin(), PaidProposal::allKinds.end(),
                                 [&](PaidProposal::Kind k) { return PaidProposal::rawValue(k) == kindText; });
        if (kind == PaidProposal::allKinds.end())
            continue;
        PaidProposal proposal;
        proposal.kind = *kind;
        proposal.prompt = trimmedCut(promptValue->asString(), maxPromptLength);
        if (proposal.prompt.empty())
            continue;
        if (const JSONValue* reason = element.find("reason"); reason != nullptr && reason->isString()) {
            std::string text = trimmedCut(reason->asString(), 400);
            if (!text.empty())
                proposal.reason = std::move(text);
        }
        if (const JSONValue* seconds = element.find("seconds"); seconds != nullptr && seconds->isNumber()) {
            const double value = seconds->asNumber();
            if (std::isfinite(value))
                proposal.seconds = std::clamp(value, 1.0, 600.0);
        }
        const std::string id = proposal.id();
        if (std::any_of(proposals.begin(), proposals.end(), [&](const PaidProposal& p) { return p.id() == id; }))
            continue;
        proposals.push_back(std::move(proposal));
    }
    return proposals;
}

std::string PaidProposals::promptRule(const std::filesystem::path& projectDir) {
    return "(งานที่เสียเงิน: ถ้าคิดว่าควรใช้ภาพ/วิดีโอ/เพลง/เสียงพากย์/เสียงประกอบที่สร้างด้วย AI แบบเสียเงิน ห้ามสร้างเอง "
           "(รอบนี้ไม่มีคีย์และแอปบล็อกไว้) ให้เขียนข้อเสนอเป็น JSON ที่ \"" +
           url(projectDir).string() +
           "\" รูปแบบ {\"requests\": [{\"kind\": \"image|video|music|voice|sfx\", \"prompt\": \"<คำสั่งสร้าง>\", "
           "\"reason\": \"<ไทย สั้นๆ ว่าใช้ตรงไหน ทำไม>\"}]} แอปจะแสดงให้ผู้ใช้ดูราคาและกดยืนยันเอง "
           "ไม่มีข้อเสนอก็ไม่ต้องเขียนไฟล์)";
}

} // namespace rediv
