#include "retakes/sentence_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "retakes/retake_fillers.h"
#include "retakes/retake_unicode.h"

namespace rediv::SentenceShape {

using RetakeUnicode::Scalars;

namespace {

// The frames [first, limit) of a span.
std::pair<std::size_t, std::size_t> frameSpan(const AudioEnergy& energy, double from, double to) {
    const auto first = static_cast<std::size_t>(energy.frameIndex(from));
    const auto limit = std::min(static_cast<std::size_t>(energy.frameIndex(to)) + 1, energy.db.size());
    return {first, limit};
}

// The first `count` letters of the text (letters, marks and digits only).
Scalars headLetters(std::string_view text, std::size_t count) {
    Scalars out;
    for (char32_t c : RetakeUnicode::scalars(text)) {
        if (out.size() == count)
            break;
        if (RetakeUnicode::isLetterMarkOrDigit(c))
            out.push_back(c);
    }
    return out;
}

bool endsWithParticle(std::string_view text, const std::vector<std::string>& particles) {
    const RetakeUnicode::CharacterText characters{std::string(text)};
    return std::any_of(particles.begin(), particles.end(),
                       [&](const std::string& particle) { return characters.endsWithWord(particle); });
}

std::string trimSpacesAndTabs(std::u32string_view piece) {
    std::size_t first = 0;
    std::size_t last = piece.size();
    while (first < last && (piece[first] == U' ' || piece[first] == U'\t'))
        ++first;
    while (last > first && (piece[last - 1] == U' ' || piece[last - 1] == U'\t'))
        --last;
    return RetakeUnicode::utf8(piece.substr(first, last - first));
}

} // namespace

std::vector<std::string> Options::defaultParticles() { return RetakeFillerWords::thaiDefault().particles; }

std::size_t letters(std::string_view text) {
    const Scalars s = RetakeUnicode::scalars(text);
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), RetakeUnicode::isLetterMarkOrDigit));
}

bool Quiet::any(double from, double to) const {
    const auto [first, limit] = frameSpan(energy, from, to);
    for (std::size_t i = first; i < limit; ++i)
        if (energy.db[i] < threshold)
            return true;
    return false;
}

double Quiet::timeOfVoiceShare(double share, double start, double end) const {
    const auto [first, limit] = frameSpan(energy, start, end);
    std::vector<std::size_t> voiced;
    for (std::size_t i = first; i < limit; ++i)
        if (energy.db[i] >= threshold)
            voiced.push_back(i);
    if (voiced.empty())
        return start + share * (end - start);
    const double n = static_cast<double>(voiced.size());
    for (std::size_t k = 1; k <= voiced.size(); ++k)
        if (static_cast<double>(k) >= share * n)
            return (static_cast<double>(voiced[k - 1]) + 0.5) * energy.frameSeconds;
    return end;
}

std::vector<std::pair<double, double>> Quiet::pauses(double from, double to, double minSeconds) const {
    const auto [first, limit] = frameSpan(energy, from, to);
    std::vector<std::pair<double, double>> out;
    auto close = [&](std::size_t i, std::size_t j) {
        const double a = static_cast<double>(i) * energy.frameSeconds;
        const double b = static_cast<double>(j) * energy.frameSeconds;
        if (b - a >= minSeconds)
            out.emplace_back(a, b);
    };
    std::size_t runStart = 0;
    bool inRun = false;
    for (std::size_t i = first; i < limit; ++i) {
        const bool quiet = energy.db[i] < threshold;
        if (quiet && !inRun) {
            inRun = true;
            runStart = i;
        } else if (!quiet && inRun) {
            inRun = false;
            close(runStart, i);
        }
    }
    if (inRun)
        close(runStart, limit);
    return out;
}

std::vector<RetakeTranscript::Sentence> split(const RetakeTranscript::Sentence& sentence, const Quiet& quiet,
                                              const Options& options) {
    const std::vector<std::pair<double, double>> pauses =
        quiet.pauses(sentence.start + 0.2, sentence.end - 0.2, options.pause);
    if (pauses.empty() || !(sentence.end > sentence.start))
        return {sentence};

    const Scalars s = RetakeUnicode::scalars(sentence.text);
    const double total = static_cast<double>(std::max<std::size_t>(letters(sentence.text), 1));
    struct Candidate {
        std::size_t position;
        double time;
    };
    std::vector<Candidate> candidates;
    std::size_t running = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (RetakeUnicode::isLetterMarkOrDigit(s[i]))
            ++running;
        else if (s[i] == U' ' && running > 0 && i + 1 < s.size())
            candidates.push_back(
                {i, quiet.timeOfVoiceShare(static_cast<double>(running) / total, sentence.start, sentence.end)});
    }
    if (candidates.empty())
        return {sentence};

    struct Cut {
        std::size_t position;
        double time;
    };
    std::vector<Cut> cuts;
    for (const auto& [pauseStart, pauseEnd] : pauses) {
        const double middle = (pauseStart + pauseEnd) / 2;
        const Candidate* nearest = nullptr;
        double best = std::numeric_limits<double>::infinity();
        for (const Candidate& candidate : candidates) {
            const double distance = std::abs(candidate.time - middle);
            if (distance < best) {
                best = distance;
                nearest = &candidate;
            }
        }
        if (nearest == nullptr || best > options.snap)
            continue;
        const bool taken = std::any_of(cuts.begin(), cuts.end(),
                                       [&](const Cut& cut) { return cut.position == nearest->position; });
        if (!taken)
            cuts.push_back({nearest->position, middle});
    }
    if (cuts.empty())
        return {sentence};
    std::stable_sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.position < b.position; });
    cuts.push_back({s.size(), sentence.end});

    std::vector<RetakeTranscript::Sentence> pieces;
    std::size_t previousPosition = 0;
    double previousTime = sentence.start;
    for (const Cut& cut : cuts) {
        const std::string text =
            trimSpacesAndTabs(std::u32string_view(s).substr(previousPosition, cut.position - previousPosition));
        if (letters(text) < static_cast<std::size_t>(std::max(options.minLetters, 0)) && !pieces.empty()) {
            pieces.back().text += " " + text;
            pieces.back().end = cut.time;
        } else if (!text.empty()) {
            RetakeTranscript::Sentence piece;
            piece.text = text;
            piece.start = previousTime;
            piece.end = cut.time;
            for (const RetakeTranscript::Word& word : sentence.words)
                if (word.start >= previousTime - 0.05 && word.start < cut.time)
                    piece.words.push_back(word);
            pieces.push_back(std::move(piece));
        }
        previousPosition = cut.position;
        previousTime = cut.time;
    }
    if (pieces.empty())
        return {sentence};
    return pieces;
}

std::vector<RetakeTranscript::Sentence> reshape(const std::vector<RetakeTranscript::Sentence>& sentences,
                                                const std::optional<AudioEnergy>& energy, const Options& options) {
    if (!energy || !(energy->frameSeconds > 0) || energy->db.empty())
        return sentences;
    const Quiet quiet{*energy, energy->voiceLine()};
    std::vector<RetakeTranscript::Sentence> sorted = sentences;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });

    const std::size_t sameHead = static_cast<std::size_t>(std::max(options.sameHead, 0));
    std::vector<RetakeTranscript::Sentence> out;
    for (const RetakeTranscript::Sentence& sentence : sorted) {
        for (RetakeTranscript::Sentence& piece : split(sentence, quiet, options)) {
            bool joins = !out.empty();
            if (joins) {
                const RetakeTranscript::Sentence& last = out.back();
                joins = piece.start - last.end <= options.boundary &&
                        !quiet.any(last.end - options.boundary, piece.start + options.boundary) &&
                        !endsWithParticle(last.text, options.particles);
                if (joins) {
                    const Scalars head = headLetters(piece.text, sameHead);
                    const bool restart = head.size() == sameHead && head == headLetters(last.text, sameHead);
                    joins = !restart;
                }
            }
            if (!joins) {
                out.push_back(std::move(piece));
                continue;
            }
            RetakeTranscript::Sentence& last = out.back();
            last.text += " " + piece.text;
            last.words.insert(last.words.end(), piece.words.begin(), piece.words.end());
            last.end = piece.end;
        }
    }
    return out;
}

} // namespace rediv::SentenceShape
