#include "cut/cut_captions.h"

#include <algorithm>
#include <system_error>

#include "platform/atomic_file.h"
#include "runtime/dev_log.h"
#include "platform/file_util.h"
#include "base/graphemes.h"
#include "base/json_value.h"
#include "base/ordered_json.h"
#include "cut/loose_number.h"

namespace rediv {
namespace fs = std::filesystem;
namespace {

constexpr double kTolerance = 0.02;
constexpr double kSliver = 0.08;

struct OutTok {
    std::string text;
    std::size_t charStart = 0;
    std::size_t charEnd = 0;
    double start = 0;
    double end = 0;
};

struct OutGroup {
    std::string text;
    double start = 0;
    double end = 0;
    std::optional<std::vector<OutTok>> tokens;
};

const JSONValue::Array* objectArray(const JSONValue& root, std::string_view key) {
    const JSONValue* value = root.find(key);
    if (!value || !value->isArray())
        return nullptr;
    const auto& array = value->asArray();
    if (!std::all_of(array.begin(), array.end(), [](const JSONValue& v) { return v.isObject(); }))
        return nullptr;
    return &array;
}

std::optional<std::vector<CutCaptions::Tok>> readTokens(const JSONValue& group) {
    const JSONValue* value = group.find("tokens");
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<CutCaptions::Tok> tokens;
    for (const JSONValue& token : value->asArray()) {
        const JSONValue* text = token.find("text");
        auto start = looseNumber(token.find("start"));
        auto end = looseNumber(token.find("end"));
        if (!text || !text->isString() || !start || !end)
            continue;
        tokens.push_back({text->asString(), *start, *end});
    }
    if (tokens.empty())
        return std::nullopt;
    return tokens;
}

std::optional<CutCaptions::Group> readGroup(const JSONValue& group) {
    const bool milliseconds = !group.find("start") && group.find("start_ms");
    const double unit = milliseconds ? 0.001 : 1.0;
    auto start = looseNumber(group.find(milliseconds ? "start_ms" : "start"));
    auto end = looseNumber(group.find("end") ? group.find("end") : group.find("end_ms"));
    if (!start || !end)
        return std::nullopt;
    CutCaptions::Group out;
    out.start = *start * unit;
    out.end = *end * unit;
    if (!(out.end > out.start))
        return std::nullopt;
    if (const JSONValue* text = group.find("text"); text && text->isString())
        out.text = text->asString();
    out.tokens = readTokens(group);
    return out;
}

std::string joined(const std::vector<CutCaptions::Tok>& tokens) {
    std::string text;
    for (const CutCaptions::Tok& token : tokens)
        text += token.text;
    return text;
}

// The group's kept piece in one segment, or none.
std::optional<OutGroup> mapGroup(const CutCaptions::Group& g, const CutEDL::Segment& segment) {
    const double ss = segment.sourceStart;
    const double se = segment.sourceEnd;
    if (!(g.end > ss + kTolerance && g.start < se - kTolerance))
        return std::nullopt;
    if (!g.tokens) {
        const double middle = (g.start + g.end) / 2;
        if (!(middle >= ss && middle < se))
            return std::nullopt;
        return OutGroup{g.text, segment.target(std::max(ss, g.start)), segment.target(std::min(g.end, se)), {}};
    }
    std::vector<CutCaptions::Tok> kept;
    for (const CutCaptions::Tok& token : *g.tokens)
        if (token.start >= ss - kTolerance && token.end <= se + kTolerance)
            kept.push_back(token);
    if (kept.empty())
        return std::nullopt;
    const bool all = kept.size() == g.tokens->size();
    const std::string keptText = joined(kept);
    OutGroup out;
    out.text = all ? g.text : keptText;
    if (trimBlanks(out.text).empty())
        return std::nullopt;
    out.start = segment.target(std::max(ss, std::min(g.start, kept.front().start)));
    out.end = segment.target(std::min(se, std::max(g.end, kept.back().end)));
    if (all && g.text != keptText)
        return out;
    std::vector<OutTok> tokens;
    std::size_t offset = 0;
    for (const CutCaptions::Tok& token : kept) {
        const std::size_t length = Graphemes::count(token.text);
        tokens.push_back({token.text, offset, offset + length, segment.target(std::max(ss, token.start)),
                          segment.target(std::min(token.end, se))});
        offset += length;
    }
    out.tokens = std::move(tokens);
    return out;
}

void repairOverlaps(std::vector<OutGroup>& groups) {
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        const double next = groups[i + 1].start;
        OutGroup& group = groups[i];
        if (!(group.end > next))
            continue;
        group.end = next;
        if (!group.tokens)
            continue;
        for (OutTok& token : *group.tokens) {
            token.end = std::min(token.end, next);
            token.start = std::min(token.start, next);
        }
    }
}

OrderedJSON encode(const std::vector<OutGroup>& groups) {
    OrderedJSON list = OrderedJSON::array();
    for (const OutGroup& group : groups) {
        OrderedJSON item = OrderedJSON::object();
        item.add("text", group.text).add("start", group.start).add("end", group.end);
        if (group.tokens) {
            OrderedJSON tokens = OrderedJSON::array();
            for (const OutTok& token : *group.tokens) {
                OrderedJSON t = OrderedJSON::object();
                t.add("text", token.text)
                    .add("char_start", token.charStart)
                    .add("char_end", token.charEnd)
                    .add("start", token.start)
                    .add("end", token.end);
                tokens.push(std::move(t));
            }
            item.add("tokens", std::move(tokens));
        }
        list.push(std::move(item));
    }
    OrderedJSON root = OrderedJSON::object();
    root.add("groups", std::move(list))
        .add("remapped_by", "rediv-proxycut")
        .add("time_base", "final_timeline_seconds");
    return root;
}

} // namespace

std::optional<std::vector<CutCaptions::Group>> CutCaptions::groupsFromBytes(std::string_view bytes) {
    Result<JSONValue> root = parseJSON(bytes);
    if (!root || !root->isObject())
        return std::nullopt;
    const JSONValue::Array* list = objectArray(*root, "groups");
    if (!list)
        list = objectArray(*root, "captions");
    if (!list)
        return std::nullopt;
    std::vector<Group> out;
    for (const JSONValue& element : *list)
        if (auto group = readGroup(element))
            out.push_back(std::move(*group));
    if (out.empty())
        return std::nullopt;
    return out;
}

std::optional<std::vector<CutCaptions::Group>> CutCaptions::groups(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return std::nullopt;
    return groupsFromBytes(*bytes);
}

bool CutCaptions::isReadable(const fs::path& file) { return groups(file).has_value(); }

Result<std::size_t> CutCaptions::remap(const std::vector<CutEDL::Segment>& segments,
                                       const std::map<std::string, fs::path>& wordsByClip, const fs::path& output) {
    std::map<std::string, std::vector<Group>> byClip;
    for (const auto& [clip, file] : wordsByClip) {
        if (auto read = groups(file)) {
            byClip.emplace(clip, std::move(*read));
            continue;
        }
        DevLog::log(DevLog::Level::warn, "captions", "ไฟล์ซับรายคลิปอ่านไม่ได้ — ข้าม",
                    clip + ": " + file.filename().string());
    }
    std::vector<OutGroup> out;
    for (const CutEDL::Segment& segment : segments) {
        auto found = byClip.find(segment.clip);
        if (found == byClip.end())
            continue;
        for (const Group& group : found->second)
            if (auto mapped = mapGroup(group, segment))
                out.push_back(std::move(*mapped));
    }
    std::stable_sort(out.begin(), out.end(), [](const OutGroup& a, const OutGroup& b) { return a.start < b.start; });
    repairOverlaps(out);
    std::erase_if(out, [](const OutGroup& group) { return group.end - group.start < kSliver; });

    std::error_code ec;
    fs::create_directories(output.parent_path(), ec);
    if (ec)
        return Error::io("สร้างโฟลเดอร์ไม่ได้ " + output.parent_path().string() + ": " + ec.message());
    Result<std::string> text = encode(out).write({.pretty = true});
    if (!text)
        return text.error();
    if (Result<void> written = writeFileAtomically(output, *text); !written)
        return written.error();
    return out.size();
}

} // namespace rediv
