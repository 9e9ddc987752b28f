#include "words/effective_words.h"

#include <algorithm>

#include "words/word_memory.h"

namespace rediv {

namespace {

int rank(const WordSet& set, const std::optional<ProjectWordSets>& choice) {
    if (choice && choice->recordTo && set.id == *choice->recordTo)
        return 0;
    return set.isGeneral() ? 2 : 1;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& one) { return WordText::same(one, text); });
}

} // namespace

EffectiveWords EffectiveWords::merge(const std::vector<WordSet>& all, const std::optional<ProjectWordSets>& choice) {
    EffectiveWords out;
    for (const WordSet& set : all) {
        if (!set.enabled)
            continue;
        if (choice && choice->use && std::find(choice->use->begin(), choice->use->end(), set.id) == choice->use->end())
            continue;
        out.sets.push_back(set);
    }
    std::stable_sort(out.sets.begin(), out.sets.end(),
                     [&](const WordSet& a, const WordSet& b) { return rank(a, choice) < rank(b, choice); });

    for (const WordSet& set : out.sets) {
        for (const WordFix& fix : set.fixes) {
            const std::int64_t weight = fix.manual.value_or(false) ? std::max(fix.count, typedCount) : fix.count;
            auto merged = std::find_if(out.fixes.begin(), out.fixes.end(),
                                       [&](const WordFix& have) { return WordText::same(have.from, fix.from); });
            if (merged == out.fixes.end()) {
                out.fixes.push_back(WordFix{fix.from, fix.to, weight, fix.near, std::nullopt});
                continue;
            }
            if (!WordText::same(merged->to, fix.to))
                continue;
            // Counts come from files: the sum saturates.
            if (__builtin_add_overflow(merged->count, weight, &merged->count))
                merged->count = weight > 0 ? INT64_MAX : INT64_MIN;
            for (const std::string& word : fix.near) {
                if (merged->near.size() >= WordMemory::maxNear)
                    break;
                if (!contains(merged->near, word))
                    merged->near.push_back(word);
            }
        }
        for (const std::string& name : set.names) {
            if (!contains(out.names, name))
                out.names.push_back(name);
        }
    }
    return out;
}

} // namespace rediv
