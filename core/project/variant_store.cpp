#include "project/variant_store.h"

#include <algorithm>
#include <cmath>

#include "base/rediv_format.h"
#include "base/url.h"
#include "layers/row_placement.h"
#include "project/atomic_file.h"
#include "project/file_io.h"
#include "project/locked_project.h"
#include "project/project_repository.h"
#include "timeline/timeline_json.h"

namespace rediv {
namespace fs = std::filesystem;

namespace VariantStore {
namespace {

const char* kLocked = "โปรเจกต์นี้เปิดอยู่ในอีกแอปหนึ่ง (มีล็อกอยู่) — ปิดโปรเจกต์ในแอปนั้นก่อน · the project is open in another app";
const char* kNoVariant = "ไม่พบคลิปนี้ในรายการแล้ว · no such variant";

bool isVariantSource(const RedivProjectFile& file) { return file.timelineSource == "variant"; }

bool hasLength(const std::optional<TimelineDocument>& document) { return document && document->duration() > 0; }

bool captionsOn(const EditRecipe& recipe) { return recipe.captions.enabled; }

bool holdsCaption(const TimelineDocument& document) {
    return std::any_of(document.overlays.begin(), document.overlays.end(), [](const OverlayItem& overlay) {
        return overlay.kind == OverlayKind::caption;
    });
}

std::string encoded(const RedivProjectFile& file) {
    Result<std::string> text = encodeJSONText(file, {false, false});
    return text ? *text : std::string();
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return text;
}

std::string clipNameOf(const TimelineSegment& segment) {
    std::optional<URL> url = URL::parse(segment.sourceURL);
    std::string name = url ? url->lastPathComponent() : fs::path(segment.sourceURL).filename().string();
    return fs::path(name).stem().string();
}

std::optional<std::size_t> primaryTrack(const TimelineDocument& document) { return document.primaryIndex(); }

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::int64_t roundMS(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
        return 0;
    return static_cast<std::int64_t>(std::round(value));
}

} // namespace

Refusal failOpen() {
    return Refusal::titled("เปิดคลิปนี้ไม่ได้", "ช่วงที่เสนอมาไม่ตรงกับไฟล์ที่อยู่ในแผงคลิปเลย — ลองวิเคราะห์ใหม่หรือเพิ่มไฟล์ต้นทางกลับเข้ามา");
}

std::optional<Refusal> mutateRecord(const fs::path& dir, const std::string& owner, ProjectDate now,
                                    const std::function<std::optional<Refusal>(RedivProjectFile&)>& body) {
    LockedProject::Opened opened = LockedProject::open(dir, owner);
    if (opened.status == LockedProject::Status::locked)
        return Refusal::of(kLocked);
    if (opened.status == LockedProject::Status::failed)
        return Refusal::of(opened.error->message);
    LockedProject& project = *opened.project;
    const std::vector<std::string>& issues = project.issues();
    if (!issues.empty()) {
        std::string first;
        for (std::size_t i = 0; i < issues.size() && i < 3; ++i)
            first += (i > 0 ? "; " : "") + issues[i];
        return Refusal::of("project.json มีส่วนที่รุ่นนี้อ่านไม่ได้ (" + std::to_string(issues.size()) +
                           " จุด) — ไม่เขียนทับ · " + first);
    }
    std::string before = encoded(project.file());
    if (std::optional<Refusal> refused = body(project.file()))
        return refused;
    if (encoded(project.file()) == before)
        return std::nullopt;
    std::optional<ProjectDate> newest = ProjectRepository::newestBackupDate(dir);
    if (!newest || now < *newest || (now - *newest).count() >= 300) {
        if (Result<fs::path> backup = project.backup(now); !backup)
            return Refusal::of("บันทึก project.json ไม่สำเร็จ: " + backup.error().message);
    }
    if (Result<void> saved = project.save(); !saved)
        return Refusal::of("บันทึก project.json ไม่สำเร็จ: " + saved.error().message);
    return std::nullopt;
}

std::optional<std::size_t> openIndex(const RedivProjectFile& file) {
    if (!isVariantSource(file) || !file.timeline || !file.variants)
        return std::nullopt;
    for (std::size_t i = 0; i < file.variants->size(); ++i) {
        if ((*file.variants)[i].edited == file.timeline)
            return i;
    }
    return std::nullopt;
}

std::optional<TimelineDocument> mainDocument(const RedivProjectFile& file) {
    if (!isVariantSource(file) && hasLength(file.timeline))
        return file.timeline;
    if (hasLength(file.mainTimeline))
        return file.mainTimeline;
    return std::nullopt;
}

bool canWrite(const RedivProjectFile& file) { return !isVariantSource(file) || openIndex(file).has_value(); }

Refused<std::size_t> index(const UUID& id, const RedivProjectFile& file) {
    if (file.variants) {
        for (std::size_t i = 0; i < file.variants->size(); ++i) {
            if ((*file.variants)[i].id == id)
                return i;
        }
    }
    return Refusal::of(kNoVariant);
}

std::optional<Refusal> write(const TimelineDocument& document, RedivProjectFile& file,
                             const std::optional<UUID>& variantID) {
    if (isVariantSource(file)) {
        std::optional<std::size_t> open = openIndex(file);
        if (!open)
            return Refusal::of("ไทม์ไลน์ที่บันทึกไว้เป็นคลิปย่อยที่ไม่ตรงกับคลิปไหนในรายการ — เปิดคลิปย่อยหรือผลตัดหลักใหม่ก่อน · "
                               "the saved timeline is a variant that matches none in the list; open a variant or the "
                               "main cut first");
        ClipVariant& variant = (*file.variants)[*open];
        if (variantID && *variantID != variant.id)
            return Refusal::of("คลิปย่อยที่เปิดอยู่เปลี่ยนไปแล้ว — โหลดใหม่ก่อนแก้ต่อ · another variant is open now; reload "
                               "before editing");
        if (!variant.edited || *variant.edited != document)
            variant.handEdited = true;
        variant.edited = document;
        variant.unreadable.values.erase("edited");
        // The open timeline and the variant's own stay one document.
        file.timeline = document;
        return std::nullopt;
    }
    if (variantID)
        return Refusal::of("ตอนนี้เปิดผลตัดหลักอยู่ ไม่ใช่คลิปย่อย — โหลดใหม่ก่อนแก้ต่อ · the main cut is open, not a "
                           "variant; reload before editing");
    file.timeline = document;
    return std::nullopt;
}

void openMain(RedivProjectFile& file, const RawTimeline& raw) {
    if (!isVariantSource(file))
        return;
    if (hasLength(file.mainTimeline)) {
        file.timeline = file.mainTimeline;
        file.timelineSource =
            !file.mainTimelineSource || *file.mainTimelineSource == "variant" ? "raw" : *file.mainTimelineSource;
    } else if (std::optional<TimelineDocument> rawDocument = raw ? raw() : std::nullopt; hasLength(rawDocument)) {
        file.timeline = rawDocument;
        file.timelineSource = "raw";
    } else {
        file.timeline.reset();
        file.timelineSource.reset();
    }
    file.mainTimeline.reset();
    file.mainTimelineSource.reset();
}

Refused<std::string> open(const UUID& id, RedivProjectFile& file, const fs::path& dir, ProjectDate now) {
    Refused<std::size_t> found = index(id, file);
    if (std::holds_alternative<Refusal>(found))
        return std::get<Refusal>(found);
    std::size_t at = std::get<std::size_t>(found);
    if (openIndex(file) == at)
        return "เปิดคลิป “" + (*file.variants)[at].title + "” อยู่แล้ว";
    {
        const ClipVariant& variant = (*file.variants)[at];
        if (!hasLength(variant.edited) && variant.unreadable.values.contains("edited"))
            return Refusal::of("ที่แก้ไว้ในคลิปนี้อ่านไม่ได้ในเวอร์ชันนี้ — ยังเก็บไว้ในไฟล์ เปิดในแอปที่ใหม่กว่า หรือกด “เริ่มใหม่” "
                               "เพื่อสร้างคลิปนี้ใหม่");
    }
    if (isVariantSource(file)) {
        if (!openIndex(file) && file.timeline)
            backupTimeline(*file.timeline, dir, now);
    } else if (hasLength(file.timeline)) {
        file.mainTimeline = file.timeline;
        file.mainTimelineSource = file.timelineSource.value_or("raw");
    }
    std::optional<TimelineDocument> main = mainDocument(file);
    ClipVariant& variant = (*file.variants)[at];
    std::optional<std::string> report;
    if (hasLength(variant.edited)) {
        // A build stored before the main edit's finishing could be carried
        // takes it over on its first opening, unless the user changed it.
        if (!variant.enrichedAt && main && VariantEnrich::isUntouchedBuild(*variant.edited, resolvedPicks(variant, file))) {
            TimelineDocument document = *variant.edited;
            VariantEnrich::Report carried = VariantEnrich::enrich(document, *main);
            document.relayout();
            variant.edited = std::move(document);
            variant.enrichedAt = now;
            variant.needsCaptions = captionsOn(file.recipe) && !holdsCaption(*variant.edited);
            report = RedivFormat::duration(variant.edited->duration()) + " · ยกมาจากผลตัดหลัก: " + carried.summary();
        } else if (!variant.enrichedAt) {
            variant.enrichedAt = now;
        }
    } else {
        std::optional<VariantEnrich::Report> carried = freeze(variant, file, main, dir, now);
        if (!carried)
            return failOpen();
        report = std::to_string(variant.picks.size()) + " ท่อน · " + RedivFormat::duration(variant.edited->duration()) +
                 " · ยกมาจากผลตัดหลัก: " + carried->summary() + " · เก็บเป็นคลิปแยกแล้ว";
    }
    if (!variant.edited)
        return failOpen();
    file.timeline = variant.edited;
    file.timelineSource = "variant";
    if (report)
        return *report;
    return RedivFormat::duration(file.timeline->duration()) + " · คลิปนี้แยกจากผลตัดหลักแล้ว แก้ตรงไหนก็ไม่กระทบกัน";
}

std::optional<Refusal> reset(const UUID& id, RedivProjectFile& file, const fs::path& dir, ProjectDate now,
                             const RawTimeline& raw) {
    Refused<std::size_t> found = index(id, file);
    if (std::holds_alternative<Refusal>(found))
        return std::get<Refusal>(found);
    std::size_t at = std::get<std::size_t>(found);
    bool wasOpen = openIndex(file) == at;
    std::optional<TimelineDocument> main = mainDocument(file);
    ClipVariant& variant = (*file.variants)[at];
    variant.edited.reset();
    variant.unreadable.values.erase("edited");
    variant.enrichedAt.reset();
    variant.needsCaptions = false;
    if (freeze(variant, file, main, dir, now)) {
        if (wasOpen)
            file.timeline = variant.edited;
        return std::nullopt;
    }
    variant.handEdited = false;
    if (wasOpen)
        openMain(file, raw);
    return std::nullopt;
}

std::optional<Refusal> remove(const UUID& id, RedivProjectFile& file, const RawTimeline& raw) {
    Refused<std::size_t> found = index(id, file);
    if (std::holds_alternative<Refusal>(found))
        return std::get<Refusal>(found);
    std::size_t at = std::get<std::size_t>(found);
    if (openIndex(file) == at)
        openMain(file, raw);
    file.variants->erase(file.variants->begin() + static_cast<std::ptrdiff_t>(at));
    const std::vector<PreservedItem>* kept = file.unreadable.preserved("variants");
    if (file.variants->empty() && (kept == nullptr || kept->empty()))
        file.variants.reset();
    return std::nullopt;
}

std::optional<Refusal> markExported(const UUID& id, const std::string& path, RedivProjectFile& file) {
    Refused<std::size_t> found = index(id, file);
    if (std::holds_alternative<Refusal>(found))
        return std::get<Refusal>(found);
    (*file.variants)[std::get<std::size_t>(found)].exportedPath = path;
    return std::nullopt;
}

Applied apply(const std::vector<VariantWire>& proposals, bool keepEdited, RedivProjectFile& file, const fs::path& dir,
              ProjectDate now, const RawTimeline& raw) {
    std::vector<ClipVariant> usable;
    for (const VariantWire& wire : proposals) {
        ClipVariant variant = wire.model();
        std::erase_if(variant.picks, [&](const VariantPick& pick) {
            double length = (pick.sourceEndMS - pick.sourceStartMS) / 1000.0;
            return !(length > 0.2) || !clipURL(pick.clip, file);
        });
        if (!variant.picks.empty())
            usable.push_back(std::move(variant));
    }
    Applied applied;
    applied.dropped = static_cast<std::int64_t>(proposals.size() - usable.size());
    if (usable.empty())
        return Applied{0, 0, static_cast<std::int64_t>(proposals.size()), false};
    std::optional<TimelineDocument> main = mainDocument(file);
    std::vector<ClipVariant> built;
    for (ClipVariant& variant : usable) {
        if (freeze(variant, file, main, dir, now))
            built.push_back(std::move(variant));
    }
    std::vector<ClipVariant> stay;
    if (keepEdited && file.variants) {
        for (const ClipVariant& variant : *file.variants) {
            if (variant.handEdited)
                stay.push_back(variant);
        }
    }
    if (std::optional<std::size_t> open = openIndex(file)) {
        const UUID& openID = (*file.variants)[*open].id;
        bool stays = std::any_of(stay.begin(), stay.end(), [&](const ClipVariant& v) { return v.id == openID; });
        if (!stays) {
            openMain(file, raw);
            applied.leftOpen = true;
        }
    }
    applied.built = static_cast<std::int64_t>(built.size());
    applied.kept = static_cast<std::int64_t>(stay.size());
    std::vector<ClipVariant> list = std::move(stay);
    for (ClipVariant& variant : built)
        list.push_back(std::move(variant));
    file.variants = std::move(list);
    return applied;
}

void backupTimeline(const TimelineDocument& timeline, const fs::path& dir, ProjectDate now) {
    if (timeline.duration() <= 0)
        return;
    std::error_code ec;
    fs::create_directories(dir / "cache", ec);
    Result<std::string> text = encodeJSONText(timeline, {false, false});
    if (!text)
        return;
    (void)AtomicFile::replace(dir / "cache" / ("timeline-backup-" + fileStamp(now) + ".json"), *text);
}

std::optional<fs::path> clipURL(const std::string& name, const RedivProjectFile& file, const FileExists& exists) {
    std::string wanted = lower(name);
    for (const std::string& path : file.clipPaths) {
        fs::path clip(path);
        if (lower(clip.stem().string()) != wanted && lower(clip.filename().string()) != wanted)
            continue;
        bool present = exists ? exists(clip) : fileExists(clip);
        return present ? std::optional<fs::path>(clip) : std::nullopt;
    }
    return std::nullopt;
}

std::vector<ResolvedPick> resolvedPicks(const ClipVariant& variant, const RedivProjectFile& file) {
    std::vector<ResolvedPick> out;
    for (const VariantPick& pick : variant.picks) {
        if (std::optional<fs::path> url = clipURL(pick.clip, file))
            out.push_back({*url, pick.sourceStartMS / 1000.0, std::max(0.0, (pick.sourceEndMS - pick.sourceStartMS) / 1000.0)});
    }
    return out;
}

std::optional<std::pair<TimelineDocument, VariantEnrich::Report>> build(const ClipVariant& variant,
                                                                      const RedivProjectFile& file,
                                                                      const std::optional<TimelineDocument>& main,
                                                                      const FileExists& exists) {
    TimelineTrack track;
    track.kind = TrackKind::primaryVideo;
    track.name = "วิดีโอ";
    track.isMagnetic = true;
    for (const VariantPick& pick : variant.picks) {
        std::optional<fs::path> url = clipURL(pick.clip, file, exists);
        if (!url)
            continue;
        TimelineSegment segment;
        segment.sourceURL = URL::fileURL(url->string()).absoluteString;
        segment.sourceStart = pick.sourceStartMS / 1000.0;
        segment.duration = std::max(0.0, (pick.sourceEndMS - pick.sourceStartMS) / 1000.0);
        segment.state = SegmentState::active;
        segment.provenance = Provenance::ai;
        segment.label = pick.note.empty() ? pick.clip : pick.note;
        track.segments.push_back(std::move(segment));
    }
    if (track.segments.empty())
        return std::nullopt;
    TimelineDocument document;
    document.tracks.push_back(std::move(track));
    document.renderSize = file.recipe.aspect == RedivAspect::wide     ? RenderSize{1920, 1080}
                          : file.recipe.aspect == RedivAspect::square ? RenderSize{1080, 1080}
                                                                      : RenderSize{1080, 1920};
    if (file.recipe.frameRate) {
        document.frameRate = *file.recipe.frameRate;
        document.frameRateIsExplicit = true;
    } else {
        document.frameRate = 30;
        document.frameRateIsExplicit = false;
    }
    document.relayout();
    VariantEnrich::Report carried;
    if (main) {
        carried = VariantEnrich::enrich(document, *main);
        document.relayout();
    }
    return std::pair{std::move(document), carried};
}

std::optional<VariantEnrich::Report> freeze(ClipVariant& variant, const RedivProjectFile& file,
                                         const std::optional<TimelineDocument>& main, const fs::path& dir,
                                         ProjectDate now) {
    auto built = build(variant, file, main);
    if (!built)
        return std::nullopt;
    variant.needsCaptions = false;
    TimelineDocument& document = built->first;
    if (captionsOn(file.recipe)) {
        if (!clipsNeedingWords(document, dir).empty()) {
            variant.needsCaptions = true;
        } else {
            std::vector<OverlayItem> items = captionItems(document, dir, file.recipe);
            if (!items.empty()) {
                for (OverlayItem& item : items)
                    document.overlays.push_back(std::move(item));
                (void)assignUnplacedItems(document);
            }
        }
    }
    variant.edited = std::move(document);
    variant.enrichedAt = now;
    variant.handEdited = false;
    return built->second;
}

std::vector<OverlayItem> captionItems(const TimelineDocument& document, const fs::path& dir, const EditRecipe& recipe) {
    (void)recipe;
    std::optional<std::size_t> primary = primaryTrack(document);
    if (!primary)
        return {};
    bool anyWords = false;
    for (const TimelineSegment& segment : document.tracks[*primary].segments) {
        if (fileExists(dir / "work" / "words" / (clipNameOf(segment) + ".json")))
            anyWords = true;
    }
    if (!anyWords)
        return {};
    // FIXME: re-time the word lists onto the timeline, style them with the
    // project's look and import them as caption items once caption re-timing,
    // looks and caption import are part of the core. Until then the re-timing
    // step fails, which gives no captions.
    return {};
}

std::map<std::string, fs::path> clipsNeedingWords(const TimelineDocument& document, const fs::path& dir) {
    std::map<std::string, fs::path> out;
    std::optional<std::size_t> primary = primaryTrack(document);
    if (!primary)
        return out;
    for (const TimelineSegment& segment : document.tracks[*primary].segments) {
        std::string name = clipNameOf(segment);
        if (out.contains(name) || fileExists(dir / "work" / "words" / (name + ".json")))
            continue;
        fs::path transcript = dir / "analyze" / "transcripts" / (name + ".json");
        if (fileExists(transcript))
            out.emplace(name, transcript);
    }
    return out;
}

Refused<std::int64_t> finishCaptions(const UUID& id, RedivProjectFile& file, const fs::path& dir) {
    Refused<std::size_t> found = index(id, file);
    if (std::holds_alternative<Refusal>(found))
        return std::get<Refusal>(found);
    std::size_t at = std::get<std::size_t>(found);
    bool wasOpen = openIndex(file) == at;
    ClipVariant& variant = (*file.variants)[at];
    if (!variant.needsCaptions)
        return std::int64_t{0};
    variant.needsCaptions = false;
    if (!captionsOn(file.recipe) || !variant.edited || holdsCaption(*variant.edited))
        return std::int64_t{0};
    std::vector<OverlayItem> items = captionItems(*variant.edited, dir, file.recipe);
    if (items.empty())
        return std::int64_t{0};
    auto count = static_cast<std::int64_t>(items.size());
    for (OverlayItem& item : items)
        variant.edited->overlays.push_back(std::move(item));
    (void)assignUnplacedItems(*variant.edited);
    if (wasOpen)
        file.timeline = variant.edited;
    return count;
}

JSONValue json(const RedivProjectFile& file) {
    std::optional<std::size_t> open = openIndex(file);
    JSONValue::Array variants;
    if (file.variants) {
        for (std::size_t i = 0; i < file.variants->size(); ++i) {
            const ClipVariant& variant = (*file.variants)[i];
            JSONValue::Object item;
            item["id"] = variant.id.uuidString();
            item["title"] = variant.title;
            item["angle"] = variant.angle;
            item["why"] = variant.why;
            item["durationMs"] = roundMS(variant.durationSeconds() * 1000);
            JSONValue::Array picks;
            for (const VariantPick& pick : variant.picks) {
                JSONValue::Object p;
                p["clip"] = pick.clip;
                p["startMs"] = roundMS(pick.sourceStartMS);
                p["endMs"] = roundMS(pick.sourceEndMS);
                p["note"] = pick.note;
                picks.push_back(std::move(p));
            }
            item["picks"] = std::move(picks);
            JSONValue::Array clips;
            for (const std::string& name : variant.sourceClipNames())
                clips.push_back(name);
            item["clips"] = std::move(clips);
            item["handEdited"] = variant.handEdited;
            item["built"] = variant.edited.has_value();
            item["needsCaptions"] = variant.needsCaptions;
            item["open"] = open == i;
            if (variant.exportedPath)
                item["exportedPath"] = *variant.exportedPath;
            variants.push_back(std::move(item));
        }
    }
    JSONValue::Object out;
    out["variants"] = std::move(variants);
    out["mode"] = std::string(redivModeID(file.mode.value_or(RedivMode::aiFull)));
    out["hasMain"] = mainDocument(file).has_value();
    out["timelineSource"] = file.timelineSource.value_or("");
    if (open)
        out["open"] = (*file.variants)[*open].id.uuidString();
    return out;
}

} // namespace VariantStore

} // namespace rediv
