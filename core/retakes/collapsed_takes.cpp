#include "retakes/collapsed_takes.h"

#include <fmt/format.h>

#include <algorithm>

#include "retakes/retake_unicode.h"

namespace rediv::CollapsedTakes {

namespace {

// Thai vowel signs above or below a consonant, tone marks and other diacritics.
bool isThaiSign(char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}

bool isSpokenLetter(char32_t c) {
    return !RetakeUnicode::isWhiteSpace(c) && !RetakeUnicode::isPunctuation(c) && !isThaiSign(c);
}

using Group = std::vector<Span>;

} // namespace

double need(std::string_view text, const Options& options) {
    const RetakeUnicode::Scalars s = RetakeUnicode::scalars(text);
    const auto spoken = static_cast<double>(std::count_if(s.begin(), s.end(), isSpokenLetter));
    return spoken / std::max(options.lettersPerSecond, 1.0);
}

std::optional<double> stretched(const RetakeTranscript::Sentence& sentence, const Options& options) {
    const double needed = need(sentence.text, options);
    if (needed > 0 && sentence.duration() >= std::max(options.stretch * needed, options.minSeconds))
        return needed;
    return std::nullopt;
}

std::vector<Span> voiceRuns(const AudioEnergy& energy, double start, double end, const Options& options) {
    if (!(energy.frameSeconds > 0) || energy.db.empty())
        return {};
    const float line = energy.voiceLine();
    const auto first = static_cast<std::size_t>(energy.frameIndex(start));
    const auto limit = std::min(static_cast<std::size_t>(energy.frameIndex(end)) + 1, energy.db.size());
    std::vector<Span> runs;
    auto add = [&](std::size_t i, std::size_t j) {
        const Span run{static_cast<double>(i) * energy.frameSeconds, static_cast<double>(j) * energy.frameSeconds};
        if (!runs.empty() && run.first - runs.back().second < options.bridge)
            runs.back().second = run.second;
        else
            runs.push_back(run);
    };
    std::size_t runStart = 0;
    bool inRun = false;
    for (std::size_t i = first; i < limit; ++i) {
        const bool voiced = energy.db[i] >= line;
        if (voiced && !inRun) {
            inRun = true;
            runStart = i;
        } else if (!voiced && inRun) {
            inRun = false;
            add(runStart, i);
        }
    }
    if (inRun)
        add(runStart, limit);
    std::erase_if(runs, [](const Span& run) { return run.second - run.first < 0.15; });
    return runs;
}

std::optional<std::vector<Span>> takes(const RetakeTranscript::Sentence& sentence, const AudioEnergy& energy,
                                       const Options& options, std::string& why) {
    const std::optional<double> needed = stretched(sentence, options);
    if (!needed) {
        why = "not stretched";
        return std::nullopt;
    }
    const std::vector<Span> runs = voiceRuns(energy, sentence.start, sentence.end, options);
    why = fmt::format("need {:.1f}s · line {:.0f} dB · runs {}: ", *needed, static_cast<double>(energy.voiceLine()),
                      runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        why += (i == 0 ? "" : " ") + fmt::format("{:.2f}-{:.2f}", runs[i].first, runs[i].second);
    if (runs.size() <= 1) {
        why += " · one run of voice";
        return std::nullopt;
    }

    std::vector<Group> groups;
    for (const Span& run : runs) {
        if (!groups.empty() && run.first - groups.back().back().second < options.minPause)
            groups.back().push_back(run);
        else
            groups.push_back({run});
    }
    if (groups.size() == 1) {
        why += " · no pause of " + fmt::format("{}", options.minPause) + " s";
        return std::nullopt;
    }

    // Take starts as group indices, the last take's first.
    std::vector<std::size_t> starts;
    std::size_t remaining = groups.size();
    while (true) {
        if (remaining < 2) {
            starts.push_back(0);
            break;
        }
        const double target = (starts.empty() ? 0.8 : 0.4) * *needed;
        const double lastEnd = groups[remaining - 1].back().second;
        std::optional<std::size_t> found;
        for (std::size_t first = remaining - 1; first >= 1; --first) {
            if (lastEnd - groups[first].front().first >= target) {
                found = first;
                break;
            }
        }
        if (!found) {
            starts.push_back(0);
            break;
        }
        starts.push_back(*found);
        remaining = *found;
    }
    std::reverse(starts.begin(), starts.end());
    const std::size_t lastStart = starts.back();
    if (lastStart == 0) {
        why += " · one take";
        return std::nullopt;
    }
    double earlierVoice = 0;
    for (std::size_t g = 0; g < lastStart; ++g)
        for (const Span& run : groups[g])
            earlierVoice += run.second - run.first;
    if (earlierVoice < std::max(options.minEarlierVoice, options.minEarlierShare * *needed)) {
        why += fmt::format(" · earlier voice {:.1f}s too little", earlierVoice);
        return std::nullopt;
    }
    const double lastSpan = groups.back().back().second - groups[lastStart].front().first;
    if (lastSpan > 1.8 * *needed + 0.8) {
        why += fmt::format(" · last take {:.1f}s too long", lastSpan);
        return std::nullopt;
    }

    std::vector<Span> out;
    for (std::size_t t = 0; t < starts.size(); ++t) {
        const std::size_t from = starts[t];
        const std::size_t to = t + 1 < starts.size() ? starts[t + 1] : groups.size();
        out.emplace_back(std::max(sentence.start, groups[from].front().first - 0.05),
                         std::min(groups[to - 1].back().second + 0.05, sentence.end));
    }
    return out;
}

std::optional<std::vector<Span>> takes(const RetakeTranscript::Sentence& sentence, const AudioEnergy& energy,
                                       const Options& options) {
    std::string ignored;
    return takes(sentence, energy, options, ignored);
}

std::vector<std::string> diagnose(const std::vector<RetakeTranscript::Sentence>& sentences,
                                  const std::optional<AudioEnergy>& energy, const Options& options) {
    std::vector<std::string> lines;
    for (const RetakeTranscript::Sentence& sentence : sentences) {
        if (!stretched(sentence, options))
            continue;
        std::string line = fmt::format("{:.2f}-{:.2f} \"{}\" ", sentence.start, sentence.end,
                                       RetakeUnicode::characterPrefix(sentence.text, 30));
        if (!energy) {
            lines.push_back(line + "· no sound measured");
            continue;
        }
        std::string why;
        if (std::optional<std::vector<Span>> found = takes(sentence, *energy, options, why))
            line += "→ " + std::to_string(found->size()) + " takes · " + why;
        else
            line += "→ not split · " + why;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<RetakeTranscript::Sentence> split(const std::vector<RetakeTranscript::Sentence>& sentences,
                                              const std::optional<AudioEnergy>& energy, const Options& options) {
    if (!energy)
        return sentences;
    std::vector<RetakeTranscript::Sentence> out;
    for (const RetakeTranscript::Sentence& sentence : sentences) {
        const std::optional<std::vector<Span>> found = takes(sentence, *energy, options);
        if (!found) {
            out.push_back(sentence);
            continue;
        }
        for (std::size_t t = 0; t < found->size(); ++t) {
            RetakeTranscript::Sentence take;
            take.text = sentence.text;
            take.start = (*found)[t].first;
            take.end = (*found)[t].second;
            if (t + 1 == found->size()) {
                take.end = sentence.end;
                for (const RetakeTranscript::Word& word : sentence.words)
                    if (word.start >= take.start - 0.1)
                        take.words.push_back(word);
            }
            out.push_back(std::move(take));
        }
    }
    return out;
}

} // namespace rediv::CollapsedTakes
