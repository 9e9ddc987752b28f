#include "retakes/cross_line_repeats.h"

#include <algorithm>
#include <optional>

#include "retakes/retake_noise.h"
#include "retakes/retake_text.h"
#include "retakes/retake_unicode.h"
#include "retakes/retake_units.h"

namespace rediv::CrossLineRepeats {

bool hasLetters(std::string_view text) {
    const RetakeUnicode::Scalars s = RetakeUnicode::scalars(text);
    return std::any_of(s.begin(), s.end(), RetakeUnicode::isLetterOrMark);
}

std::vector<Phrase> phrases(const RetakeTranscript::Sentence& sentence) {
    const std::vector<std::string> pieces = RetakeThaiText::phrases(sentence.text);
    if (pieces.empty())
        return {};
    std::vector<double> starts;
    std::size_t spoken = 0;
    for (const std::string& piece : pieces) {
        starts.push_back(RetakeFinder::timeOfScalar(static_cast<int>(spoken), sentence));
        spoken += RetakeUnicode::scalarCount(RetakeThaiText::stripPunctuation(piece));
    }
    std::vector<Phrase> timed;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const double start = starts[i];
        const double provisional = std::max(start, i + 1 < pieces.size() ? starts[i + 1] : sentence.end);
        std::optional<double> latest;
        for (const RetakeTranscript::Word& word : sentence.words)
            if (word.start >= start - 0.01 && word.start < provisional - 0.001)
                latest = latest ? std::max(*latest, word.end) : word.end;
        const double end = latest ? std::min(provisional, std::max(start, *latest)) : provisional;
        timed.push_back({pieces[i], start, end});
    }
    std::vector<Phrase> out;
    std::optional<Phrase> held;
    for (std::size_t i = 0; i < timed.size(); ++i) {
        Phrase phrase = timed[i];
        if (held) {
            phrase.text = held->text + " " + phrase.text;
            phrase.start = held->start;
            held.reset();
        }
        if (!hasLetters(phrase.text) && i + 1 < timed.size()) {
            held = phrase;
            continue;
        }
        out.push_back(std::move(phrase));
    }
    return out;
}

namespace {

std::string joinedText(std::vector<Phrase>::const_iterator first, std::vector<Phrase>::const_iterator last) {
    std::string out;
    for (auto it = first; it != last; ++it)
        out += (it == first ? "" : " ") + it->text;
    return out;
}

std::string coreOf(std::vector<Phrase>::const_iterator first, std::vector<Phrase>::const_iterator last,
                   const Options& options) {
    return RetakeThaiText::core(joinedText(first, last), options.fillers);
}

bool matches(const std::string& earlier, const std::string& later, const Options& options) {
    if (options.rules.isStutter(earlier, later))
        return true;
    const auto e = static_cast<double>(RetakeUnicode::scalarCount(earlier));
    const auto l = static_cast<double>(RetakeUnicode::scalarCount(later));
    return options.rules.isRetake(earlier, later) && l >= options.laterShare * e;
}

// The cut for a pair, if the end of the earlier phrases is said again.
std::optional<Cut> examine(const std::vector<Phrase>& previous, const std::vector<Phrase>& current,
                           const Options& options) {
    const auto laterEnd = current.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(current.size(), 3));
    for (std::size_t k : {2u, 1u}) {
        if (previous.size() < k)
            continue;
        const auto firstEarlier = previous.end() - static_cast<std::ptrdiff_t>(k);
        const std::string e = coreOf(firstEarlier, previous.end(), options);
        const std::size_t eLength = RetakeUnicode::scalarCount(e);
        if (static_cast<double>(eLength) < options.minEarlier)
            continue;
        for (auto last = current.begin() + 1; last <= laterEnd; ++last) {
            const std::string l = coreOf(current.begin(), last, options);
            if (matches(e, l, options)) {
                if (k >= previous.size())
                    return std::nullopt;
                Cut cut;
                cut.start = firstEarlier->start;
                cut.end = previous.back().end;
                cut.text = joinedText(firstEarlier, previous.end());
                return cut;
            }
            if (RetakeUnicode::scalarCount(l) > eLength + 6)
                break;
        }
    }
    return std::nullopt;
}

bool isFillerPhrase(const Phrase& phrase, const Options& options) {
    return options.fillers.isFillerOnly(RetakeUnicode::lowercased(RetakeThaiText::stripPunctuation(phrase.text)));
}

} // namespace

std::vector<Cut> find(const std::vector<RetakeTranscript>& transcripts, const Options& options) {
    std::vector<Cut> cuts;
    if (options.lookaheadUnits <= 0)
        return cuts;
    for (const RetakeTranscript& transcript : transcripts) {
        std::vector<Phrase> previous;
        int previousIndex = -1;
        for (std::size_t index = 0; index < transcript.sentences.size(); ++index) {
            const RetakeTranscript::Sentence& sentence = transcript.sentences[index];
            if (!(sentence.start < sentence.end) || (transcript.duration > 0 && sentence.start >= transcript.duration) ||
                RetakeNoiseCheck::isNoise(sentence.text))
                continue;
            std::vector<Phrase> current;
            for (Phrase& phrase : phrases(sentence))
                if (!isFillerPhrase(phrase, options))
                    current.push_back(std::move(phrase));
            if (!previous.empty() && !current.empty() &&
                current.front().start - previous.back().end <= options.maxGap) {
                if (std::optional<Cut> cut = examine(previous, current, options)) {
                    cut->clip = transcript.clip;
                    cut->sentence = previousIndex;
                    cut->laterSentence = static_cast<int>(index);
                    cuts.push_back(std::move(*cut));
                }
            }
            previous = std::move(current);
            previousIndex = static_cast<int>(index);
        }
    }
    return cuts;
}

} // namespace rediv::CrossLineRepeats
