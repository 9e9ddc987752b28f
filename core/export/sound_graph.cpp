#include "export/sound_graph.h"

#include <algorithm>
#include <cmath>

#include "export/export_paths.h"
#include "export/export_text.h"
#include "export/forward_music.h"
#include "export/retiming.h"
#include "export/volume_envelope.h"
#include "media/composition_sound.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegExport {

namespace {

using ExportText::f6;

constexpr int kMaxEnvelopeTerms = 40;

struct Clip {
    const TimelineSegment* segment = nullptr;
    std::string file; // the sound file
};

bool sounds(const TimelineTrack& track) {
    if (track.isMuted || track.isHidden)
        return false;
    switch (track.kind) {
    case TrackKind::primaryVideo:
    case TrackKind::overlayVideo: return track.includesSourceAudio;
    case TrackKind::audio: return true;
    default: return false;
    }
}

std::vector<Clip> keptClips(const TimelineDocument& document, const TimelineTrack& track, bool isMain,
                            const std::set<std::string>& silent, const std::set<std::string>& missing) {
    std::vector<Clip> clips;
    for (const TimelineSegment& segment : track.segments) {
        if (segment.state == SegmentState::ignored || segment.isGapClip() || isStill(segment.sourceURL))
            continue;
        if (!(segment.duration > 0.0001))
            continue;
        const std::string source = sourcePath(segment.sourceURL);
        std::string file = source;
        if (isMain)
            if (const auto found = document.voiceAudio.find(source); found != document.voiceAudio.end())
                file = found->second;
        if (silent.contains(file) || missing.contains(source) || missing.contains(file))
            continue;
        clips.push_back({&segment, file});
    }
    std::stable_sort(clips.begin(), clips.end(),
                     [](const Clip& a, const Clip& b) { return a.segment->timelineStart < b.segment->timelineStart; });
    return clips;
}

class LaneBuilder {
public:
    LaneBuilder(double total, const std::function<int(const std::string&)>& input, std::vector<std::string>& chains)
        : m_total(total), m_input(input), m_chains(chains) {}

    void place(const TimelineSegment& clip, const std::string& file, const std::string& label, bool edgeFades) {
        const int n = m_input(file);
        std::string body;
        if (clip.speedCurve) {
            const std::vector<Knot> k = knots(clip, 24);
            std::string pieces;
            for (std::size_t j = 0; j + 1 < k.size(); ++j) {
                double tempo = (k[j + 1].source - k[j].source) / std::max(k[j + 1].clip - k[j].clip, 1e-9);
                tempo = std::isfinite(tempo) ? std::clamp(tempo, 0.1, 10.0) : 1.0;
                const std::string piece = label + "p" + ExportText::integer(static_cast<long long>(j));
                m_chains.push_back("[" + ExportText::integer(n) + ":a]atrim=start=" + f6(k[j].source) +
                                   ":end=" + f6(k[j + 1].source) + ",asetpts=PTS-STARTPTS" + atempo(tempo) +
                                   ",aresample=48000,aformat=channel_layouts=stereo[" + piece + "]");
                pieces += "[" + piece + "]";
            }
            body = pieces + "concat=n=" + ExportText::integer(static_cast<long long>(k.size() - 1)) + ":v=0:a=1";
        } else {
            const double s = clip.speed > 0 && std::isfinite(clip.speed) ? clip.speed : 1.0;
            body = "[" + ExportText::integer(n) + ":a]atrim=start=" + f6(clip.sourceStart) +
                   ":end=" + f6(clip.sourceStart + clip.duration * s) + ",asetpts=PTS-STARTPTS" + atempo(s);
        }
        body += ",aresample=48000,aformat=channel_layouts=stereo";
        if (edgeFades && clip.duration > 0.05)
            body += ",afade=t=in:st=0:d=" + f6(0.012) + ",afade=t=out:st=" + f6(clip.duration - 0.012) +
                    ":d=" + f6(0.012);
        const double delayMs = ExportText::roundHalfAway(clip.timelineStart * 1000);
        const long long delay =
            std::isfinite(delayMs) ? static_cast<long long>(std::clamp(delayMs, 0.0, 9.0e15)) : 0;
        body += ",adelay=" + ExportText::integer(delay) + "|" + ExportText::integer(delay) +
                ",apad=whole_dur=" + f6(m_total) + "[" + label + "]";
        m_chains.push_back(body);
    }

private:
    double m_total;
    const std::function<int(const std::string&)>& m_input;
    std::vector<std::string>& m_chains;
};

} // namespace

double duckGain(double dB) {
    if (!(dB > -59.9999))
        return 0;
    const double gain = std::pow(10.0, dB / 20.0);
    if (!std::isfinite(gain))
        return 1;
    return std::clamp(gain, 0.0, 10.0);
}

SoundGraph soundGraph(const TimelineDocument& document, const std::optional<UUID>& mainID, double total,
                      const std::set<std::string>& silent, const std::set<std::string>& missing,
                      const std::function<int(const std::string&)>& input, const ForwardMusicSource& forward) {
    SoundGraph graph;
    const std::vector<TimeRange> voice = CompositionBuilder::voiceRanges(document);
    const std::vector<TimeRange> voiceOver = CompositionBuilder::voiceOverRanges(document);
    const bool hasForwardMusic = std::any_of(document.tracks.begin(), document.tracks.end(), [](const auto& t) {
        return t.kind == TrackKind::audio && !t.isMuted && t.musicStyle == MusicStyle::forward;
    });
    const std::vector<TimeRange> spoken = hasForwardMusic ? forward.spokenRanges(document) : std::vector<TimeRange>{};

    for (const TimelineTrack& track : document.tracks) {
        if (!sounds(track))
            continue;
        const bool footage = track.kind != TrackKind::audio;
        const std::vector<Clip> clips = keptClips(document, track, mainID && track.id == *mainID, silent, missing);
        if (clips.empty())
            continue;
        const double gf = track.duckDB ? duckGain(*track.duckDB) : 0.18;
        const double gm = track.duckDB ? duckGain(*track.duckDB) : 0.22;
        std::vector<CompositionBuilder::ClipGain> gains;
        for (const Clip& clip : clips) {
            CompositionBuilder::ClipGain gain = CompositionBuilder::makeClipGain(*clip.segment, track.volume);
            if (!std::isfinite(gain.volume))
                gain.volume = 1;
            if (footage) {
                gain.isVoiceOver = false;
                gain.isFromFootage = false;
            }
            gains.push_back(gain);
        }
        CompositionBuilder::Envelope envelope;
        if (footage) {
            const CompositionBuilder::DuckSettings duck{track.duckedByVoice && !voiceOver.empty(), gf, 0.2};
            envelope = CompositionBuilder::footageEnvelope(gains, {}, total, duck, voiceOver);
        } else {
            std::optional<CompositionBuilder::ForwardShape> shape;
            if (track.musicStyle == MusicStyle::forward && track.duckedByVoice)
                shape = forward.envelope(spoken, track.forward.value_or(ForwardDuck{}));
            const CompositionBuilder::DuckSettings duck{track.duckedByVoice, gm, 0.2};
            envelope = CompositionBuilder::clipEnvelope(gains, false, duck, voice, total, voiceOver, gf,
                                                        shape ? &*shape : nullptr);
        }
        if (std::none_of(envelope.begin(), envelope.end(), [](const auto& p) { return p.gain > 0.0001; }))
            continue;
        const std::string lane = "l" + ExportText::integer(static_cast<long long>(graph.lanes.size()));
        LaneBuilder builder(total, input, graph.chains);
        std::string mix;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const std::string label = lane + "c" + ExportText::integer(static_cast<long long>(i));
            builder.place(*clips[i].segment, clips[i].file, label, footage);
            mix += "[" + label + "]";
        }
        mix += clips.size() == 1 ? std::string("anull")
                                 : "amix=inputs=" + ExportText::integer(static_cast<long long>(clips.size())) +
                                       ":normalize=0:dropout_transition=0";
        graph.chains.push_back(mix + ",asetnsamples=n=480:p=0," + envelopeFilters(envelope, kMaxEnvelopeTerms) +
                               "[" + lane + "]");
        graph.lanes.push_back({track.id, lane});
    }
    return graph;
}

} // namespace rediv::FFmpegExport
