#include "retakes/retake_cuts.h"

#include <algorithm>
#include <cmath>

#include "retakes/retake_unicode.h"

namespace rediv::RetakeCuts {

namespace {

bool isGrid(const RetakeTranscript::Sentence& s) { return std::abs(s.duration() - 2.0) < 0.01; }

void gridSpansOf(const RetakeTranscript& transcript, std::vector<TimeRange>& out) {
    std::vector<const RetakeTranscript::Sentence*> run;
    auto record = [&](double end) { out.push_back({run.front()->start, end}); };
    for (const RetakeTranscript::Sentence& s : transcript.sentences) {
        const bool grid = isGrid(s);
        if (run.empty()) {
            if (grid)
                run.push_back(&s);
            continue;
        }
        const bool follows = std::abs(s.start - run.back()->end) < 0.02;
        if (follows && (grid || run.size() >= 3)) {
            run.push_back(&s);
            if (!grid) {
                record(s.end);
                run.clear();
            }
            continue;
        }
        if (run.size() >= 4)
            record(run.back()->end);
        run.clear();
        if (grid)
            run.push_back(&s);
    }
    if (run.size() >= 4)
        record(run.back()->end);
}

// Letters, decimal digits and combining marks.
std::size_t substantialLetters(const std::string& text) {
    const RetakeUnicode::Scalars s = RetakeUnicode::scalars(text);
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), RetakeUnicode::isLetterMarkOrDigit));
}

void addRange(RangesByClip& ranges, const std::string& clip, double start, double end) {
    if (start < end)
        ranges[clip].push_back({start, end});
}

} // namespace

RangesByClip gridSpans(const std::vector<RetakeTranscript>& transcripts) {
    RangesByClip found;
    for (const RetakeTranscript& transcript : transcripts) {
        std::vector<TimeRange> spans;
        gridSpansOf(transcript, spans);
        if (!spans.empty())
            found[transcript.clip].insert(found[transcript.clip].end(), spans.begin(), spans.end());
    }
    for (auto& [clip, spans] : found)
        spans = join(std::move(spans), 120);
    return found;
}

bool isClearRetake(const RetakeGroup& group, const RangesByClip& unreliable) {
    if (group.kind != RetakeGroup::Kind::mistake || group.takes.size() < 2 || group.takes.size() > 6)
        return false;
    for (const RetakeGroup::Take& take : group.takes) {
        auto spans = unreliable.find(take.clip);
        if (spans == unreliable.end())
            continue;
        for (const TimeRange& span : spans->second)
            if (span.lower <= take.start + 0.01 && take.end <= span.upper + 0.01)
                return false;
    }
    if (group.takes.size() == 2 && group.confidence < 0.9) {
        const std::size_t shorter =
            std::min(substantialLetters(group.takes[0].text), substantialLetters(group.takes[1].text));
        if (shorter < 16)
            return false;
    }
    return true;
}

RangesByClip retakesByClip(const RetakeFindings& findings, const RangesByClip& unreliable) {
    std::vector<const RetakeGroup*> clear;
    for (const RetakeGroup& group : findings.groups)
        if (isClearRetake(group, unreliable))
            clear.push_back(&group);

    RangesByClip keepers;
    for (const RetakeGroup* group : clear) {
        const RetakeGroup::Take& keeper = group->keeperTake();
        addRange(keepers, keeper.clip, keeper.start, keeper.end);
    }

    RangesByClip out;
    for (const RetakeGroup* group : clear) {
        RangesByClip own;
        for (std::size_t i = 0; i < group->takes.size(); ++i)
            if (static_cast<int>(i) != group->keeper)
                addRange(own, group->takes[i].clip, group->takes[i].start, group->takes[i].end);
        for (const RetakeGroup::Cue& cue : group->cues)
            addRange(own, cue.clip, cue.start, cue.end);
        for (auto& [clip, ranges] : own) {
            const std::vector<TimeRange>& protectedRanges = keepers[clip];
            for (const TimeRange& merged : join(std::move(ranges), 0.3))
                for (const TimeRange& piece : subtract(protectedRanges, merged))
                    out[clip].push_back(piece);
        }
    }
    for (auto it = out.begin(); it != out.end();) {
        std::vector<TimeRange> joined = join(std::move(it->second), 0);
        std::erase_if(joined, [](const TimeRange& r) { return r.upper - r.lower <= 0.001; });
        if (joined.empty()) {
            it = out.erase(it);
        } else {
            it->second = std::move(joined);
            ++it;
        }
    }
    return out;
}

std::vector<TimeRange> join(std::vector<TimeRange> ranges, double within) {
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const TimeRange& a, const TimeRange& b) { return a.lower < b.lower; });
    std::vector<TimeRange> out;
    for (const TimeRange& range : ranges) {
        if (!out.empty() && !(range.lower > out.back().upper + within))
            out.back().upper = std::max(out.back().upper, range.upper);
        else
            out.push_back(range);
    }
    return out;
}

std::vector<TimeRange> subtract(const std::vector<TimeRange>& remove, TimeRange range) {
    std::vector<TimeRange> pieces{range};
    for (const TimeRange& cut : remove) {
        std::vector<TimeRange> next;
        for (const TimeRange& piece : pieces) {
            if (!(piece.upper > cut.lower && cut.upper > piece.lower)) {
                next.push_back(piece);
                continue;
            }
            if (cut.lower > piece.lower)
                next.push_back({piece.lower, cut.lower});
            if (piece.upper > cut.upper)
                next.push_back({cut.upper, piece.upper});
        }
        pieces = std::move(next);
    }
    return pieces;
}

} // namespace rediv::RetakeCuts
