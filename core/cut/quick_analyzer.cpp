#include "cut/quick_analyzer.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "base/graphemes.h"
#include "base/json_value.h"
#include "runtime/kit_files.h"
#include "base/saturating.h"
#include "media/frame_grab.h"

namespace rediv {
namespace fs = std::filesystem;
namespace {

std::vector<double> timesFor(const std::optional<double>& duration) {
    if (!duration)
        return {0.5};
    const double d = *duration;
    if (d <= 0.5)
        return {0.25};
    if (d < 12)
        return {d * 0.5};
    if (d < 60)
        return {d * 0.30, d * 0.72};
    return {d * 0.18, d * 0.50, d * 0.82};
}

long long wholeMillis(double seconds) { return saturatingCast<long long>(seconds * 1000); }

Result<JSONValue> readJSONFile(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file);
    if (!bytes)
        return bytes.error();
    return parseJSON(*bytes);
}

bool isObjectArray(const JSONValue* value) {
    return value && value->isArray() &&
           std::all_of(value->asArray().begin(), value->asArray().end(),
                       [](const JSONValue& element) { return element.isObject(); });
}

bool isStringArray(const JSONValue* value) {
    return value && value->isArray() &&
           std::all_of(value->asArray().begin(), value->asArray().end(),
                       [](const JSONValue& element) { return element.isString(); });
}

const std::string* stringMember(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value && value->isString() ? &value->asString() : nullptr;
}

int mergeClips(JSONValue& context, const JSONValue& answer) {
    std::vector<std::string> order;
    std::map<std::string, const JSONValue*> answered;
    if (const JSONValue* clips = answer.find("clips"); isObjectArray(clips)) {
        for (const JSONValue& clip : clips->asArray()) {
            const std::string* name = stringMember(clip, "name");
            if (!name)
                continue;
            if (!answered.contains(*name))
                order.push_back(*name);
            answered[*name] = &clip;
        }
    }
    JSONValue::Array perClip;
    if (const JSONValue* existing = context.find("per_clip"); isObjectArray(existing))
        perClip = existing->asArray();
    for (const std::string& name : order) {
        const bool present = std::any_of(perClip.begin(), perClip.end(), [&](const JSONValue& entry) {
            const std::string* entryName = stringMember(entry, "name");
            return entryName && *entryName == name;
        });
        if (!present) {
            JSONValue entry = JSONValue::object();
            entry["name"] = name;
            perClip.push_back(std::move(entry));
        }
    }
    int count = 0;
    for (JSONValue& entry : perClip) {
        const std::string* name = stringMember(entry, "name");
        auto found = name ? answered.find(*name) : answered.end();
        if (found == answered.end())
            continue;
        for (std::string_view key :
             {"role_hint", "quality_hint", "summary", "speaker_visible", "has_on_screen_text", "notable_moments_ms"}) {
            const JSONValue* value = found->second->find(key);
            if (value && !value->isNull())
                entry[key] = *value;
        }
        ++count;
    }
    context["per_clip"] = std::move(perClip);
    return count;
}

void mergeFrames(JSONValue& context, const JSONValue& answer, const std::vector<QuickAnalyzer::Still>& stills) {
    std::map<std::string, std::string> byID;
    std::map<std::string, std::string> byFile;
    if (const JSONValue* frames = answer.find("frames"); isObjectArray(frames)) {
        for (const JSONValue& frame : frames->asArray()) {
            const std::string* description = stringMember(frame, "visual_description");
            if (!description)
                continue;
            if (const std::string* id = stringMember(frame, "id"))
                byID[*id] = *description;
            if (const std::string* path = stringMember(frame, "path"))
                byFile[fs::path(*path).filename().string()] = *description;
        }
    }
    JSONValue::Array frames;
    if (const JSONValue* existing = context.find("frames"); isObjectArray(existing))
        frames = existing->asArray();
    for (const QuickAnalyzer::Still& still : stills) {
        JSONValue frame = JSONValue::object();
        frame["clip"] = still.clip;
        frame["t_ms"] = still.tMS;
        frame["path"] = still.path.string();
        if (auto id = byID.find(still.id); id != byID.end())
            frame["visual_description"] = id->second;
        else if (auto file = byFile.find(still.path.filename().string()); file != byFile.end())
            frame["visual_description"] = file->second;
        else
            frame["visual_description"] = nullptr;
        frame["source"] = "rediv-quick";
        frames.push_back(std::move(frame));
    }
    context["frames"] = std::move(frames);
}

void mergeNotes(JSONValue& context, const JSONValue& answer, std::size_t stillCount) {
    JSONValue::Array notes;
    if (const JSONValue* existing = context.find("notes"); isStringArray(existing))
        notes = existing->asArray();
    notes.emplace_back("rediv_quick_mode: สรุปจากทรานสคริปต์ + ภาพนิ่ง " + std::to_string(stillCount) +
                       " เฟรม (1–3 ต่อคลิป) ไม่ได้อ่านเฟรมละเอียด — ถ้าต้องวางซับ/overlay ตามภาพ "
                       "ให้ดึงเฟรมเพิ่มเฉพาะช่วงนั้น");
    if (const JSONValue* added = answer.find("notes"); isStringArray(added))
        notes.insert(notes.end(), added->asArray().begin(), added->asArray().end());
    context["notes"] = std::move(notes);
}

} // namespace

std::vector<std::string> QuickAnalyzer::scriptCommand(const fs::path& kitRoot) {
    auto command = HouseScripts::command(HouseScript::analyzeResumable, kitRoot);
    if (command && HouseScripts::missingVendor(HouseScript::analyzeResumable, kitRoot).empty())
        return command->argv;
    return {VendorScript::url(VendorScript::analyzeContext, kitRoot).string()};
}

std::vector<std::string> QuickAnalyzer::scriptArguments(const fs::path& kitRoot, const std::vector<fs::path>& clips,
                                                        const fs::path& outputDir) {
    std::vector<std::string> args = scriptCommand(kitRoot);
    args.insert(args.end(), {"--fast", "--no-understand", "--kit-root", KitFiles::scriptKitRoot(kitRoot).string(),
                             "--output-dir", outputDir.string(), "--clips"});
    for (const fs::path& clip : clips)
        args.push_back(clip.string());
    return args;
}

fs::path QuickAnalyzer::workingDirectory(const fs::path& kitRoot) { return KitFiles::scriptKitRoot(kitRoot); }

std::vector<ScriptPreflight::Missing> QuickAnalyzer::missingScripts(const fs::path& kitRoot) {
    return ScriptPreflight::missing({ScriptPreflight::Need::vendor(VendorScript::analyzeContext)}, kitRoot);
}

int QuickAnalyzer::stillCount(double durationS) {
    if (durationS < 12)
        return 1;
    if (durationS < 60)
        return 2;
    return 3;
}

std::vector<std::vector<double>> QuickAnalyzer::plannedTimes(const std::vector<RedivClip>& clips, int cap) {
    std::vector<std::vector<double>> plans;
    std::size_t total = 0;
    for (const RedivClip& clip : clips) {
        plans.push_back(timesFor(clip.durationS));
        total += plans.back().size();
    }
    while (total > static_cast<std::size_t>(std::max(cap, 0))) {
        auto most = std::max_element(plans.begin(), plans.end(), [](const auto& a, const auto& b) {
            return a.size() < b.size(); // the first of equals stays the maximum
        });
        if (most == plans.end() || most->size() < 2)
            break;
        most->pop_back();
        --total;
    }
    return plans;
}

std::vector<QuickAnalyzer::Still> QuickAnalyzer::extractStills(const std::vector<RedivClip>& clips,
                                                                const fs::path& folder, int cap,
                                                                std::stop_token stop) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const auto plans = plannedTimes(clips, cap);
    FrameGrab::StillSpec spec;
    spec.maxSide = 384;
    spec.quality = 0.72;
    std::vector<std::future<std::vector<Still>>> grabs;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        grabs.push_back(std::async(std::launch::async, [&, i] {
            const std::string name = clips[i].url.stem().string();
            auto fileFor = [&](double t) { return folder / (name + "-" + std::to_string(wholeMillis(t)) + ".jpg"); };
            std::vector<Still> found;
            for (const FrameGrab::Still& still : FrameGrab::stills(clips[i].url, plans[i], spec, fileFor, stop))
                found.push_back({name, wholeMillis(still.t), still.url, ""});
            return found;
        }));
    }
    std::vector<Still> stills;
    for (auto& grab : grabs) {
        std::vector<Still> found = grab.get();
        stills.insert(stills.end(), found.begin(), found.end());
    }
    std::stable_sort(stills.begin(), stills.end(), [](const Still& a, const Still& b) {
        return a.clip != b.clip ? a.clip < b.clip : a.tMS < b.tMS;
    });
    for (std::size_t i = 0; i < stills.size(); ++i)
        stills[i].id = fmt::format("F{:02d}", i + 1);
    return stills;
}

std::string QuickAnalyzer::sheetLabel(const Still& still) {
    return still.id + " " + still.clip + " " + std::to_string(still.tMS / 1000) + "s";
}

std::vector<fs::path> QuickAnalyzer::contactSheets(const std::vector<Still>& stills, const fs::path& folder,
                                                   int perSheet, int columns) {
    if (stills.empty() || perSheet < 1)
        return {};
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    std::vector<fs::path> sheets;
    FrameGrab::SheetLayout layout(columns);
    layout.quality = 0.8;
    const std::size_t run = static_cast<std::size_t>(perSheet);
    for (std::size_t from = 0, number = 1; from < stills.size(); from += run, ++number) {
        std::vector<FrameGrab::SheetItem> items;
        for (std::size_t i = from; i < std::min(from + run, stills.size()); ++i)
            items.push_back({stills[i].path, sheetLabel(stills[i])});
        const fs::path sheet = folder / ("sheet-" + std::to_string(number) + ".jpg");
        if (FrameGrab::sheet(items, layout, sheet))
            sheets.push_back(sheet);
    }
    return sheets;
}

std::string QuickAnalyzer::transcriptDigest(const fs::path& contextFile, const std::vector<std::string>& clipOrder,
                                            std::size_t perClipChars) {
    Result<JSONValue> context = readJSONFile(contextFile);
    const JSONValue* words = context && context->isObject() ? context->find("transcript_words") : nullptr;
    if (!isObjectArray(words))
        return "(ไม่มีทรานสคริปต์)";
    std::map<std::string, std::vector<std::string>> tokens;
    for (const JSONValue& word : words->asArray()) {
        const std::string* clip = stringMember(word, "clip");
        const std::string* text = stringMember(word, "text");
        const std::string_view trimmed = text ? trimWhitespace(*text) : std::string_view();
        if (!clip || trimmed.empty())
            continue;
        long long startMs = 0;
        if (const JSONValue* start = word.find("start_ms"); start && start->isNumber())
            startMs = saturatingCast<long long>(start->asNumber());
        tokens[*clip].push_back("[" + std::to_string(startMs / 1000) + "s] " + std::string(trimmed));
    }
    std::string digest;
    for (const std::string& name : clipOrder) {
        std::string text;
        for (const std::string& token : tokens[name])
            text += (text.empty() ? "" : " ") + token;
        if (text.empty())
            text = "(ไม่มีเสียงพูด)";
        else if (Graphemes::count(text) > perClipChars)
            text = Graphemes::prefix(text, perClipChars) + " …";
        digest += (digest.empty() ? "" : "\n\n") + ("## " + name + "\n" + text);
    }
    return digest;
}

Result<int> QuickAnalyzer::merge(const fs::path& fillFile, const fs::path& contextFile,
                                 const std::vector<Still>& stills) {
    Result<JSONValue> answer = readJSONFile(fillFile);
    if (!answer || !answer->isObject())
        return Failure::noFill();
    Result<JSONValue> context = readJSONFile(contextFile);
    if (!context)
        return context.error();
    if (!context->isObject())
        return Failure::noFill();

    if (JSONValue* metadata = context->find("video_metadata"); metadata && metadata->isObject()) {
        for (std::string_view key : {"overall_mood", "pacing_speed"})
            if (const JSONValue* value = answer->find(key); value && value->isString())
                (*metadata)[key] = *value;
    }
    const int count = mergeClips(*context, *answer);
    mergeFrames(*context, *answer, stills);
    if (const JSONValue* takes = answer->find("take_comparison"); isObjectArray(takes) && !takes->asArray().empty())
        (*context)["take_comparison"] = *takes;
    mergeNotes(*context, *answer, stills.size());

    Result<std::string> text = writeJSON(*context, {.pretty = true});
    if (!text)
        return text.error();
    if (Result<void> written = writeFileAtomically(contextFile, *text); !written)
        return written.error();
    return count;
}

} // namespace rediv
