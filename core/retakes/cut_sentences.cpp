#include "retakes/cut_sentences.h"

#include <fmt/format.h>

#include <algorithm>
#include <future>

#include "runtime/dev_log.h"
#include "retakes/collapsed_takes.h"
#include "retakes/retake_unicode.h"
#include "retakes/retake_units.h"
#include "retakes/sentence_shape.h"

namespace rediv::CutSentences {

namespace fs = std::filesystem;

namespace {

// Clips whose energy is read at the same time (each read is one ffmpeg).
constexpr std::size_t kParallelReads = 4;

std::vector<std::optional<AudioEnergy>> energies(const fs::path& projectDir, const std::vector<fs::path>& sources,
                                                 const std::vector<RetakeTranscript>& raw) {
    std::vector<std::optional<AudioEnergy>> out(sources.size());
    for (std::size_t first = 0; first < sources.size(); first += kParallelReads) {
        std::vector<std::pair<std::size_t, std::future<std::optional<AudioEnergy>>>> reads;
        for (std::size_t i = first; i < std::min(first + kParallelReads, sources.size()); ++i) {
            if (raw[i].sentences.empty())
                continue;
            reads.emplace_back(i, std::async(std::launch::async, [&projectDir, &source = sources[i]] {
                                   return AudioEnergy::load(projectDir, source);
                               }));
        }
        for (auto& [index, read] : reads)
            out[index] = read.get();
    }
    return out;
}

} // namespace

Loaded load(const fs::path& projectDir, const std::vector<fs::path>& sources, bool log) {
    Loaded loaded;
    loaded.raw = RetakeTranscript::load(projectDir, sources);
    LogLine logLine;
    if (log)
        logLine = [](std::string_view line) {
            DevLog::log(DevLog::Level::info, "retake", "การตัดอ่านบทพูดเป็นประโยค", line);
        };
    const std::vector<std::optional<AudioEnergy>> energy = energies(projectDir, sources, loaded.raw);
    for (std::size_t i = 0; i < loaded.raw.size(); ++i)
        loaded.shaped.push_back(shape(loaded.raw[i], energy[i], logLine));
    return loaded;
}

RetakeTranscript shape(const RetakeTranscript& transcript, const std::optional<AudioEnergy>& energy,
                       const LogLine& log) {
    if (!energy || transcript.sentences.empty())
        return transcript;
    const std::vector<RetakeTranscript::Sentence> reshaped = SentenceShape::reshape(transcript.sentences, energy);
    if (reshaped.size() != transcript.sentences.size() && log)
        log("RETAKE sentences " + transcript.clip + ": " + std::to_string(transcript.sentences.size()) +
            " lines → " + std::to_string(reshaped.size()) + " sentences");
    if (log)
        for (const std::string& line : CollapsedTakes::diagnose(reshaped, energy))
            log("RETAKE stretched " + transcript.clip + " " + line);
    RetakeTranscript out;
    out.clip = transcript.clip;
    out.duration = transcript.duration;
    out.sentences = CollapsedTakes::split(reshaped, energy);
    return out;
}

FreeCut freeCut(const Loaded& loaded) {
    const RetakeCuts::RangesByClip unreliable = RetakeCuts::gridSpans(loaded.raw);
    FreeCut out;
    out.findings = RetakeFinder::find(loaded.shaped);
    out.retakes = RetakeCuts::retakesByClip(out.findings, unreliable);
    for (CrossLineRepeats::Cut& repeat : CrossLineRepeats::find(loaded.shaped)) {
        bool touched = false;
        if (auto spans = unreliable.find(repeat.clip); spans != unreliable.end())
            touched = std::any_of(spans->second.begin(), spans->second.end(), [&](const TimeRange& span) {
                return !(span.lower > repeat.end) && !(repeat.start > span.upper);
            });
        if (touched)
            continue;
        if (repeat.start < repeat.end)
            out.retakes[repeat.clip].push_back({repeat.start, repeat.end});
        out.repeats.push_back(std::move(repeat));
    }
    for (auto& [clip, ranges] : out.retakes)
        ranges = RetakeCuts::join(std::move(ranges), 0);
    return out;
}

std::string promptBlock(const std::vector<RetakeTranscript>& transcripts, const std::optional<RetakeFindings>& findings,
                        const std::vector<CrossLineRepeats::Cut>& repeats, int perClipChars) {
    std::map<std::string, std::map<int, std::string>> notes;
    if (findings) {
        for (const RetakeGroup& group : findings->groups) {
            if (group.kind != RetakeGroup::Kind::mistake || group.keeper < 0 ||
                static_cast<std::size_t>(group.keeper) >= group.takes.size())
                continue;
            const RetakeGroup::Take& keeper = group.keeperTake();
            const std::string note =
                fmt::format("พูดผิด/พูดซ้ำ — เทคที่ใช้อยู่ที่ {:.2f}–{:.2f}", keeper.start, keeper.end);
            for (std::size_t i = 0; i < group.takes.size(); ++i)
                if (static_cast<int>(i) != group.keeper)
                    notes[group.takes[i].clip][group.takes[i].sentence] = note;
        }
    }
    for (const CrossLineRepeats::Cut& repeat : repeats) {
        const std::string note = fmt::format("ท้ายประโยค \"{}\" ({:.2f}–{:.2f}) พูดซ้ำต้นประโยคถัดไป",
                                             RetakeUnicode::characterPrefix(repeat.text, 30), repeat.start, repeat.end);
        std::string& slot = notes[repeat.clip][repeat.sentence];
        slot = slot.empty() ? note : slot + " · " + note;
    }

    std::vector<std::string> blocks;
    for (const RetakeTranscript& transcript : transcripts) {
        if (transcript.sentences.empty())
            continue;
        std::string block = "### " + transcript.clip + "\n";
        std::size_t used = 0;
        const auto* clipNotes = notes.count(transcript.clip) ? &notes.at(transcript.clip) : nullptr;
        for (std::size_t i = 0; i < transcript.sentences.size(); ++i) {
            const RetakeTranscript::Sentence& s = transcript.sentences[i];
            std::string line = fmt::format("[{:.2f}–{:.2f}] ", s.start, s.end) + s.text;
            if (clipNotes) {
                if (auto note = clipNotes->find(static_cast<int>(i)); note != clipNotes->end())
                    line += "  ← " + note->second;
            }
            // The lines already in the block count with their newlines, the
            // new one without its own; the header does not count.
            const std::size_t length = RetakeUnicode::characterCount(line);
            if (static_cast<double>(used + length) > static_cast<double>(perClipChars)) {
                block += "…\n";
                break;
            }
            used += length + 1;
            block += line + "\n";
        }
        blocks.push_back(std::move(block));
    }
    std::string out;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        out += (i == 0 ? "" : "\n") + blocks[i];
    return out;
}

std::string promptBlockOfProject(const fs::path& projectDir, const std::vector<fs::path>& sources) {
    const Loaded loaded = load(projectDir, sources, true);
    const FreeCut cut = freeCut(loaded);
    return promptBlock(loaded.shaped, cut.findings, cut.repeats, 6000);
}

} // namespace rediv::CutSentences
