#include "overlays/main_followers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

// Clips closer than this abut.
constexpr double kAbut = 0.05;

enum class Direction { back, forward };

// The playing clips of one source on one row, in row order, with their links:
// for each clip the first two others (in row order) that abut it on one side.
// Two are enough, because a walk leaves out only the clip it set out from.
class Chains {
public:
    explicit Chains(std::vector<const TimelineSegment*> run) : run_(std::move(run)) {
        back_ = neighbours(Direction::back);
        forward_ = neighbours(Direction::forward);
    }

    // The far end of the chain from `seg` (a clip of the row, in the run or
    // not): walks from clip to abutting clip, never back to `seg`, at most as
    // many steps as the run has clips.
    const TimelineSegment* end(const TimelineSegment& seg, Direction direction) {
        const std::optional<std::size_t> first = firstStep(seg, direction);
        if (!first)
            return &seg;
        const std::optional<std::size_t> own = indexOf(seg);
        std::vector<std::optional<std::size_t>>& memo = direction == Direction::back ? backEnd_ : forwardEnd_;
        if (std::optional<std::size_t> far = resolved(*first, direction, memo))
            return run_[*far];
        return run_[walk(own, *first, direction)];
    }

private:
    using Links = std::vector<std::array<std::optional<std::size_t>, 2>>;
    static constexpr std::size_t kCyclic = static_cast<std::size_t>(-1);

    double edgeToward(const TimelineSegment& s, Direction d) const { return d == Direction::back ? s.timelineStart : s.timelineEnd(); }
    double edgeFrom(const TimelineSegment& s, Direction d) const { return d == Direction::back ? s.timelineEnd() : s.timelineStart; }

    // Clips c abutting clip h on one side: |c's far edge - h's near edge| < 0.05.
    Links neighbours(Direction d) const {
        std::vector<std::pair<double, std::size_t>> byEdge;
        for (std::size_t i = 0; i < run_.size(); ++i) {
            const double edge = edgeFrom(*run_[i], d);
            if (std::isfinite(edge))
                byEdge.emplace_back(edge, i);
        }
        std::sort(byEdge.begin(), byEdge.end());
        Links links(run_.size());
        for (std::size_t h = 0; h < run_.size(); ++h)
            links[h] = firstTwo(byEdge, edgeToward(*run_[h], d), h);
        return links;
    }

    static std::array<std::optional<std::size_t>, 2> firstTwo(const std::vector<std::pair<double, std::size_t>>& byEdge,
                                                             double at, std::optional<std::size_t> skip) {
        std::array<std::optional<std::size_t>, 2> best;
        if (!std::isfinite(at))
            return best;
        auto it = std::lower_bound(byEdge.begin(), byEdge.end(), std::pair{at - kAbut, std::size_t{0}});
        for (; it != byEdge.end() && it->first < at + kAbut; ++it) {
            if (!(std::abs(it->first - at) < kAbut) || it->second == skip)
                continue;
            const std::size_t c = it->second;
            if (!best[0] || c < *best[0]) {
                best[1] = best[0];
                best[0] = c;
            } else if (!best[1] || c < *best[1]) {
                best[1] = c;
            }
        }
        return best;
    }

    std::optional<std::size_t> indexOf(const TimelineSegment& seg) const {
        for (std::size_t i = 0; i < run_.size(); ++i) {
            if (run_[i] == &seg)
                return i;
        }
        return std::nullopt;
    }

    std::optional<std::size_t> firstStep(const TimelineSegment& seg, Direction d) const {
        if (std::optional<std::size_t> own = indexOf(seg))
            return (d == Direction::back ? back_ : forward_)[*own][0];
        // A clip outside the run (set aside, say) has no links of its own.
        for (std::size_t i = 0; i < run_.size(); ++i) {
            if (std::abs(edgeFrom(*run_[i], d) - edgeToward(seg, d)) < kAbut)
                return i;
        }
        return std::nullopt;
    }

    // The end of the chain from run clip `from` when its walk meets no cycle
    // (then leaving out the starting clip never matters and the step limit is
    // never reached); none when it does.
    std::optional<std::size_t> resolved(std::size_t from, Direction d, std::vector<std::optional<std::size_t>>& memo) {
        if (memo.empty())
            memo.assign(run_.size(), std::nullopt);
        const Links& links = d == Direction::back ? back_ : forward_;
        std::vector<std::size_t> path;
        std::vector<bool> onPath(run_.size(), false);
        std::size_t at = from;
        std::size_t answer = kCyclic;
        while (true) {
            if (memo[at]) {
                answer = *memo[at];
                break;
            }
            if (onPath[at])
                break;
            onPath[at] = true;
            path.push_back(at);
            if (!links[at][0]) {
                answer = at;
                break;
            }
            at = *links[at][0];
        }
        for (std::size_t p : path)
            memo[p] = answer;
        if (answer == kCyclic)
            return std::nullopt;
        return answer;
    }

    // The walk as stated, for chains that loop back on themselves.
    std::size_t walk(std::optional<std::size_t> own, std::size_t first, Direction d) const {
        const Links& links = d == Direction::back ? back_ : forward_;
        std::size_t head = first;
        for (std::size_t step = 1; step < run_.size(); ++step) {
            std::optional<std::size_t> next;
            for (const std::optional<std::size_t>& c : links[head]) {
                if (c && c != own) {
                    next = c;
                    break;
                }
            }
            if (!next)
                break;
            head = *next;
        }
        return head;
    }

    std::vector<const TimelineSegment*> run_;
    Links back_;
    Links forward_;
    std::vector<std::optional<std::size_t>> backEnd_;
    std::vector<std::optional<std::size_t>> forwardEnd_;
};

// The answers of one audio or background row.
class RowAnswers {
public:
    RowAnswers(const TimelineTrack& track, double picture) : picture_(picture) {
        std::map<std::string, std::vector<const TimelineSegment*>> runs;
        for (const TimelineSegment& s : track.segments) {
            if (s.isActive())
                runs[s.sourceURL].push_back(&s);
        }
        for (auto& [url, run] : runs)
            chains_.emplace(url, Chains(std::move(run)));
    }

    bool follows(const TimelineSegment& seg) {
        const auto found = chains_.find(seg.sourceURL);
        if (found == chains_.end())
            return seg.timelineStart > kAbut || seg.timelineEnd() < 0.9 * picture_;
        const TimelineSegment* head = found->second.end(seg, Direction::back);
        const TimelineSegment* tail = found->second.end(seg, Direction::forward);
        return head->timelineStart > kAbut || tail->timelineEnd() < 0.9 * picture_;
    }

private:
    double picture_;
    std::map<std::string, Chains> chains_;
};

} // namespace

MainFollowers::MainFollowers(const TimelineDocument& doc) {
    const std::optional<std::size_t> main = doc.primaryIndex();
    const double picture = main ? doc.tracks[*main].duration() : 0;
    for (const TimelineTrack& track : doc.tracks) {
        const bool chained = (track.kind == TrackKind::audio || track.kind == TrackKind::backgroundVideo) &&
                             !track.duckedByVoice && main && picture > kAbut;
        std::optional<RowAnswers> row;
        for (const TimelineSegment& seg : track.segments) {
            if (answers_.count(seg.id))
                continue;
            bool answer = true;
            if (seg.linkedToMain) {
                answer = *seg.linkedToMain;
            } else if (track.duckedByVoice) {
                answer = false;
            } else if (chained) {
                if (!row)
                    row.emplace(track, picture);
                answer = row->follows(seg);
            }
            answers_.emplace(seg.id, answer);
        }
    }
}

bool MainFollowers::follows(const UUID& segmentID) const {
    const auto found = answers_.find(segmentID);
    return found == answers_.end() || found->second;
}

bool followsMain(const TimelineDocument& doc, const UUID& segmentID) { return MainFollowers(doc).follows(segmentID); }

} // namespace rediv
