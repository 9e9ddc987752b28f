// The search for repeated takes over the units of all clips.
#include <algorithm>
#include <map>
#include <set>

#include "retakes/retake_text.h"
#include "retakes/retake_unicode.h"
#include "retakes/retake_units.h"

namespace rediv::RetakeFinder {

namespace {

using Cue = RetakeGroup::Cue;
using CueKind = RetakeGroup::Cue::Kind;

struct ChainEntry {
    std::size_t unit;
    Link link;
};
using Chain = std::vector<ChainEntry>;
using Run = std::vector<std::size_t>;

struct Keeper {
    std::size_t index = 0;
    std::vector<bool> complete;
};

// The state of one search.
class Search {
public:
    Search(const std::vector<RetakeTranscript>& clips, const RetakeFinderOptions& options)
        : m_clips(clips), m_options(options), m_units(units(clips, options)), m_chainOf(m_units.size()) {}

    RetakeFindings run() {
        buildChains();
        for (std::size_t c = 0; c < m_chains.size(); ++c)
            groupChain(m_chains[c]);
        findFarRepeats();
        collectLoneCues();
        std::stable_sort(m_groups.begin(), m_groups.end(), [&](const RetakeGroup& a, const RetakeGroup& b) {
            const Take& x = a.takes.front();
            const Take& y = b.takes.front();
            const std::size_t px = clipPosition(x.clip);
            const std::size_t py = clipPosition(y.clip);
            if (px != py)
                return px < py;
            if (x.start != y.start)
                return x.start < y.start;
            return a.takes.size() < b.takes.size();
        });
        return {std::move(m_groups), std::move(m_lone)};
    }

private:
    using Take = RetakeGroup::Take;

    const Unit& u(std::size_t k) const { return m_units[k]; }

    bool near(std::size_t a, std::size_t b) const {
        if (u(a).clipIndex == u(b).clipIndex)
            return u(b).lineStart - u(a).end <= m_options.windowSeconds;
        return u(b).clipIndex == u(a).clipIndex + 1;
    }

    Cue cue(std::size_t k, CueKind kind) const {
        return {u(k).clip, u(k).sentence, u(k).lineStart, u(k).end, RetakeUnicode::characterPrefix(u(k).text, 60),
                kind, false};
    }

    std::optional<Cue> headCue(std::size_t k) const {
        if (!u(k).head)
            return std::nullopt;
        return Cue{u(k).clip, u(k).sentence, u(k).lineStart, *u(k).head, "นับก่อนเริ่ม", CueKind::countIn, true};
    }

    std::optional<CueKind> cueKind(std::size_t k) const {
        if (u(k).wholeCountIn)
            return CueKind::countIn;
        if (u(k).strong || u(k).weak)
            return CueKind::restart;
        if (u(k).laugh)
            return CueKind::laugh;
        if (u(k).swear)
            return CueKind::swear;
        return std::nullopt;
    }

    Cue gapCue(std::size_t before, std::size_t after) const {
        return {u(before).clip, -1, u(before).end, u(after).lineStart, "", CueKind::gap, false};
    }

    Take take(std::size_t k, bool complete) const {
        return {u(k).clip, u(k).sentence, u(k).start, u(k).end, u(k).text, complete};
    }

    Keeper keeper(const Run& run) const {
        std::size_t longest = 1;
        if (!run.empty()) {
            longest = 0;
            for (std::size_t k : run)
                longest = std::max(longest, u(k).skel.size());
        }
        Keeper out;
        for (std::size_t m = 0; m < run.size(); ++m) {
            const Unit& unit = u(run[m]);
            out.complete.push_back(!unit.hanging && !unit.tailCue &&
                                   static_cast<double>(unit.skel.size()) >=
                                       m_options.completeShare * static_cast<double>(longest));
        }
        out.index = run.empty() ? 0 : run.size() - 1;
        for (std::size_t m = run.size(); m-- > 0;) {
            if (out.complete[m]) {
                out.index = m;
                break;
            }
        }
        return out;
    }

    std::size_t clipPosition(const std::string& clip) const {
        for (std::size_t i = 0; i < m_clips.size(); ++i)
            if (m_clips[i].clip == clip)
                return i;
        return 0;
    }

    std::optional<Link> linkOf(std::size_t a, std::size_t b) const {
        return link(u(a).skel, u(b).skel, u(a).nums, u(b).nums, m_options);
    }

    void buildChains() {
        const auto lookahead = static_cast<std::size_t>(std::max(m_options.lookaheadUnits, 0));
        for (std::size_t i = 0; i < m_units.size(); ++i) {
            if (m_chainOf[i] || u(i).cueOnly() || u(i).skel.size() < 3)
                continue;
            Chain chain{{i, Link::same}};
            std::size_t last = i;
            for (std::size_t j = i + 1; j < m_units.size(); ++j) {
                if (j - last > lookahead || !near(last, j))
                    break;
                if (m_chainOf[j] || u(j).cueOnly())
                    continue;
                std::optional<Link> l = linkOf(last, j);
                if (!l && last != i)
                    l = linkOf(i, j);
                if (!l)
                    continue;
                chain.push_back({j, *l});
                last = j;
            }
            if (chain.size() < 2)
                continue;
            for (const ChainEntry& entry : chain)
                m_chainOf[entry.unit] = m_chains.size();
            m_chains.push_back(std::move(chain));
        }
    }

    std::vector<Run> runsOf(const Chain& chain) const {
        std::vector<Run> runs{{chain.front().unit}};
        for (std::size_t e = 1; e < chain.size(); ++e) {
            const std::size_t p = chain[e - 1].unit;
            const std::size_t c = chain[e].unit;
            bool evidence = chain[e].link == Link::same || u(c).head.has_value() || u(p).tailCue;
            for (std::size_t k = p + 1; k < c && !evidence; ++k)
                evidence = u(k).wholeCountIn || u(k).strong;
            if (evidence)
                runs.back().push_back(c);
            else
                runs.push_back({c});
        }
        return runs;
    }

    void groupChain(const Chain& chain) {
        const std::vector<Run> runs = runsOf(chain);
        for (const Run& run : runs)
            if (run.size() >= 2)
                m_groups.push_back(takeGroup(run));
        if (runs.size() < 2)
            return;
        RetakeGroup variation;
        for (const Run& run : runs) {
            const std::size_t k = run[keeper(run).index];
            variation.takes.push_back(take(k, !u(k).hanging));
        }
        variation.keeper = static_cast<int>(variation.takes.size()) - 1;
        if (runs.size() == 2) {
            variation.kind = RetakeGroup::Kind::unsure;
            variation.confidence = 0.5;
            variation.why = {"ขึ้นต้นเหมือนกัน แต่จบไม่เหมือนกัน (แก้คำ หรือพูดสองเรื่อง)"};
        } else {
            variation.kind = RetakeGroup::Kind::intentional;
            variation.confidence = 0.7;
            variation.why = {"ขึ้นต้นเหมือนกัน แต่จบไม่เหมือนกันทุกครั้ง (มุกไล่ระดับ หรือรายการ)"};
        }
        m_groups.push_back(std::move(variation));
    }

    RetakeGroup takeGroup(const Run& run) {
        std::vector<Cue> cues;
        std::set<CueKind> kinds;
        bool strong = false;
        int gapsWithReaction = 0;
        bool woven = false;
        const std::set<std::size_t> inRun(run.begin(), run.end());
        for (std::size_t r = 0; r + 1 < run.size(); ++r) {
            const std::size_t a = run[r];
            const std::size_t b = run[r + 1];
            if (u(a).tailCue) {
                kinds.insert(CueKind::restart);
                strong = true;
            }
            bool reaction = false;
            for (std::size_t k = a + 1; k < b; ++k) {
                if (std::optional<CueKind> kind = cueKind(k)) {
                    cues.push_back(cue(k, *kind));
                    kinds.insert(*kind);
                    m_cueUnits.insert(k);
                    if (*kind == CueKind::countIn || (*kind == CueKind::restart && u(k).strong))
                        strong = true;
                } else if (!m_chainOf[k]) {
                    if (!u(k).skel.empty())
                        reaction = true;
                } else if (!inRun.count(k)) {
                    woven = true;
                }
            }
            if (reaction)
                ++gapsWithReaction;
            for (std::size_t k = a; k < b; ++k)
                if (u(k).clipIndex == u(k + 1).clipIndex && u(k + 1).lineStart - u(k).end >= 0.3)
                    cues.push_back(gapCue(k, k + 1));
            if (std::optional<Cue> head = headCue(b)) {
                cues.push_back(*head);
                strong = true;
                kinds.insert(CueKind::countIn);
            }
        }
        if (kinds.count(CueKind::countIn)) {
            const std::size_t first = run.front();
            if (std::optional<Cue> head = headCue(first)) {
                cues.insert(cues.begin(), *head);
            } else if (first > 0) {
                const std::size_t f = first - 1;
                if (u(f).wholeCountIn && near(f, first) && !m_chainOf[f]) {
                    cues.insert(cues.begin(), cue(f, CueKind::countIn));
                    m_cueUnits.insert(f);
                }
            }
        }
        std::stable_sort(cues.begin(), cues.end(), [&](const Cue& x, const Cue& y) {
            const std::size_t px = clipPosition(x.clip);
            const std::size_t py = clipPosition(y.clip);
            if (px != py)
                return px < py;
            return x.start < y.start;
        });

        const Keeper keep = keeper(run);
        std::size_t longest = 0;
        for (std::size_t k : run)
            longest = std::max(longest, u(k).skel.size());
        bool brokeOff = false;
        for (std::size_t m = 0; m < run.size(); ++m)
            if (m != keep.index && !keep.complete[m])
                brokeOff = true;
        bool pause = false;
        for (std::size_t r = 0; r + 1 < run.size(); ++r)
            if (u(run[r + 1]).firstWord - u(run[r]).lastWord >= 0.7)
                pause = true;

        RetakeGroup group;
        for (std::size_t m = 0; m < run.size(); ++m)
            group.takes.push_back(take(run[m], keep.complete[m]));
        group.keeper = static_cast<int>(keep.index);
        group.cues = std::move(cues);
        decide(group, kinds, strong, gapsWithReaction, woven, longest, brokeOff, pause);
        return group;
    }

    void decide(RetakeGroup& group, const std::set<CueKind>& kinds, bool strong, int gapsWithReaction, bool woven,
                std::size_t longest, bool brokeOff, bool pause) const {
        using Kind = RetakeGroup::Kind;
        const int n = static_cast<int>(group.takes.size());
        const bool isShort = static_cast<double>(longest) < m_options.shortCoreScalars;
        auto set = [&](Kind kind, double confidence, std::vector<std::string> why) {
            group.kind = kind;
            group.confidence = confidence;
            group.why = std::move(why);
        };
        if (kinds.count(CueKind::restart) || kinds.count(CueKind::countIn)) {
            std::vector<std::string> why;
            if (kinds.count(CueKind::restart))
                why.push_back("มีคำสั่งเริ่มใหม่ระหว่างเทค");
            if (kinds.count(CueKind::countIn))
                why.push_back("มีการนับก่อนเริ่มเทค");
            if (kinds.count(CueKind::laugh))
                why.push_back("หลุดขำ");
            set(Kind::mistake, strong ? 0.95 : 0.85, std::move(why));
        } else if (gapsWithReaction > 0 && n >= 3 && gapsWithReaction == n - 1) {
            set(Kind::intentional, 0.7, {"มีคนรับทุกครั้งที่พูดซ้ำ"});
        } else if (gapsWithReaction > 0) {
            set(Kind::unsure, 0.5, {"มีประโยคอื่นคั่นระหว่างที่พูดซ้ำ"});
        } else if (!kinds.empty()) {
            set(Kind::unsure, 0.55,
                {kinds.count(CueKind::laugh) ? "มีเสียงหัวเราะคั่น (ขำที่พูดผิด หรือขำมุก)" : "มีคำสบถคั่น"});
        } else if (woven && n == 2) {
            set(Kind::unsure, 0.5, {"พูดช่วงเดิมซ้ำอีกรอบ (หลายประโยค)"});
        } else if (woven) {
            set(Kind::intentional, 0.6, {"พูดสลับกับอีกประโยคซ้ำหลายรอบ (ถาม-ตอบ หรือเชียร์)"});
        } else if (isShort && n == 2) {
            set(Kind::unsure, 0.5, {"ประโยคสั้นพูดซ้ำสองครั้ง"});
        } else if (isShort) {
            set(Kind::intentional, 0.7, {"ประโยคสั้นพูดซ้ำหลายครั้ง (ย้ำ/เชียร์)"});
        } else {
            // A base value less 0.05 without a pause, computed in double:
            // 0.85 - 0.05 is stored as 0.7999999999999999.
            const double base = brokeOff ? (n == 2 ? 0.85 : 0.9) : (n == 2 ? 0.75 : 0.8);
            const double confidence = pause ? base : base - 0.05;
            set(Kind::mistake, confidence,
                {brokeOff ? "เทคก่อนพูดไม่จบ แล้วเริ่มประโยคเดิมใหม่" : "ประโยคเดิมพูดซ้ำติดกัน ไม่มีอะไรใหม่"});
        }
    }

    bool farCandidate(std::size_t k) const {
        return !m_chainOf[k] && !m_far.count(k) && !u(k).cueOnly() &&
               static_cast<double>(u(k).skel.size()) >= m_options.shortCoreScalars;
    }

    void findFarRepeats() {
        for (std::size_t i = 0; i < m_units.size(); ++i) {
            if (!farCandidate(i))
                continue;
            std::vector<std::size_t> members{i};
            const std::u32string& a = u(i).skel;
            for (std::size_t j = i + 1; j < m_units.size(); ++j) {
                if (!farCandidate(j))
                    continue;
                const std::u32string& b = u(j).skel;
                const auto la = static_cast<double>(a.size());
                const auto lb = static_cast<double>(b.size());
                if (a.substr(0, 3) != b.substr(0, 3) || 8 * std::abs(la - lb) > la ||
                    !fitsRetakeTable(a.size(), b.size()) || similarity(a, b) < 0.9)
                    continue;
                const std::vector<Hunk> hunks = differences(a, b);
                if (std::any_of(hunks.begin(), hunks.end(), [](const Hunk& h) { return h.digit; }))
                    continue;
                members.push_back(j);
            }
            if (members.size() < 2)
                continue;
            RetakeGroup group;
            for (std::size_t k : members) {
                m_far.insert(k);
                group.takes.push_back(take(k, !u(k).hanging));
            }
            group.keeper = static_cast<int>(group.takes.size()) - 1;
            group.kind = RetakeGroup::Kind::intentional;
            group.confidence = 0.6;
            group.why = {"ประโยคเดียวกันพูดห่างกันในคลิป (ย้ำ หรือมุกวนกลับ)"};
            m_groups.push_back(std::move(group));
        }
    }

    void collectLoneCues() {
        for (std::size_t k = 0; k < m_units.size(); ++k) {
            if (m_cueUnits.count(k) || m_chainOf[k])
                continue;
            if (u(k).strong && u(k).skel.size() <= 16)
                m_lone.push_back(cue(k, CueKind::restart));
            else if (u(k).wholeCountIn)
                m_lone.push_back(cue(k, CueKind::countIn));
        }
        for (std::size_t k = 0; k < m_units.size(); ++k) {
            const std::optional<Cue> head = headCue(k);
            if (!head)
                continue;
            const bool recorded = std::any_of(m_groups.begin(), m_groups.end(), [&](const RetakeGroup& g) {
                return std::find(g.cues.begin(), g.cues.end(), *head) != g.cues.end();
            });
            if (!recorded)
                m_lone.push_back(*head);
        }
    }

    const std::vector<RetakeTranscript>& m_clips;
    const RetakeFinderOptions& m_options;
    std::vector<Unit> m_units;
    std::vector<std::optional<std::size_t>> m_chainOf;
    std::vector<Chain> m_chains;
    std::set<std::size_t> m_cueUnits;
    std::set<std::size_t> m_far;
    std::vector<Cue> m_lone;
    std::vector<RetakeGroup> m_groups;
};

} // namespace

RetakeFindings find(const std::vector<RetakeTranscript>& clips, const RetakeFinderOptions& options) {
    return Search(clips, options).run();
}

} // namespace rediv::RetakeFinder
