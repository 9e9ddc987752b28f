// The loudness meter on 30 s of stereo, the forward-music envelope of a
// one-hour timeline (spoken ranges, the envelope and sampling it at every ramp
// time), and fitting a 900 s song: analysis, plan, seam alignment and the mix,
// with the process's peak memory after each.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <numbers>
#include <random>
#include <vector>

#include <sys/resource.h>

#include "soundmix/forward_envelope.h"
#include "soundmix/mix_meter.h"
#include "soundmix/song_loop.h"
#include "timeline/timeline_document.h"

using namespace rediv;

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <typename F> double best(int runs, F&& f) {
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        f();
        fastest = std::min(fastest, seconds(std::chrono::steady_clock::now() - start));
    }
    return fastest;
}

std::vector<float> noise(double length) {
    std::mt19937 random(7);
    std::normal_distribution<float> gauss(0, 0.1f);
    std::vector<float> out(static_cast<std::size_t>(length * 48000) * 2);
    for (float& v : out)
        v = gauss(random);
    return out;
}

// One hour of main-track shots of 2 to 6 s, each with speech spans of its
// source covering most of it, and a forward music lane.
TimelineDocument hourTimeline() {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> length(2, 6);
    TimelineDocument d;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.isMagnetic = true;
    main.includesSourceAudio = true;
    double end = 0;
    for (int i = 0; end < 3600; ++i) {
        TimelineSegment shot;
        shot.sourceURL = "file:///clips/take" + std::to_string(i % 40) + ".mp4";
        shot.sourceStart = (i / 40) * 8.0;
        shot.duration = length(random);
        shot.timelineStart = end;
        end += shot.duration;
        main.segments.push_back(shot);
    }
    d.tracks.push_back(main);
    d.relayout();
    for (int clip = 0; clip < 40; ++clip) {
        std::vector<SpeechSpan>& spans = d.speechSpans["/clips/take" + std::to_string(clip) + ".mp4"];
        for (double t = 0; t < 400; t += 3)
            spans.push_back({t + 0.4, t + 2.2});
    }
    TimelineTrack music;
    music.kind = TrackKind::audio;
    music.musicStyle = MusicStyle::forward;
    d.tracks.push_back(music);
    return d;
}

// A 120 BPM song: a kick with a click on every beat and a line changing
// note each bar, two notes in turn.
std::vector<float> drumSong(double length, double rate) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> click(-0.5f, 0.5f);
    std::vector<float> out(static_cast<std::size_t>(length * rate));
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = double(n) / rate;
        const double beat = std::fmod(t, 0.5);
        const double kick = 0.6 * std::sin(2 * std::numbers::pi * 60 * beat) * std::exp(-12 * beat) +
                            click(random) * std::exp(-80 * beat);
        const double line = 0.15 * std::sin(2 * std::numbers::pi * (int(t / 2) % 2 ? 275 : 220) * t);
        out[n] = float(kick + line);
    }
    return out;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

void songFitting(double& sink) {
    const double length = 900;
    const double target = 1234.5;
    const std::vector<float> mono = drumSong(length, CutGrammar::soundRate);
    std::printf("song fitting, %.0f s song to %.1f s (peak memory %.0f MiB before):\n", length, target, peakMiB());
    std::optional<MusicLoop::Analysis> analysis;
    const double analyseTime = best(1, [&] { analysis = MusicLoop::analyse(mono); });
    if (!analysis) {
        std::printf("  analysis gave nothing\n");
        return;
    }
    std::printf("  analyse             %7.2f ms (%zu beats, tempo %.2f; peak %.0f MiB)\n", 1000 * analyseTime,
                analysis->beats.size(), analysis->tempo.value_or(0), peakMiB());
    std::optional<MusicLoop::Plan> plan;
    const double planTime = best(3, [&] { plan = MusicLoop::plan(*analysis, target, 0); });
    if (!plan) {
        std::printf("  plan gave nothing\n");
        return;
    }
    std::printf("  plan                %7.2f ms (%zu pieces, cost %.3f)\n", 1000 * planTime, plan->pieces.size(),
                plan->cost);
    MusicLoop::Plan aligned;
    const double alignTime = best(3, [&] { aligned = MusicLoop::align(*plan, mono, analysis->flux); });
    MusicLoop::trimStart(aligned, target);
    std::printf("  align               %7.2f ms\n", 1000 * alignTime);
    const std::vector<float> left = drumSong(length, 44100);
    const std::vector<std::vector<float>> stereo{left, left};
    std::vector<std::vector<float>> mixed;
    const double mixTime = best(1, [&] { mixed = MusicLoop::mix(aligned, stereo, 44100); });
    sink += mixed.empty() ? 0 : mixed[0][mixed[0].size() / 2];
    std::printf("  mix, 44.1 kHz stereo %6.2f ms (%zu frames; peak %.0f MiB)\n", 1000 * mixTime,
                mixed.empty() ? 0 : mixed[0].size(), peakMiB());
}

} // namespace

int main() {
    const std::vector<float> pcm = noise(30);
    double sink = 0;
    std::printf("meter, 30 s stereo 48 kHz:\n");
    std::printf("  integratedLUFS      %7.2f ms\n", 1000 * best(5, [&] { sink += MixMeter::integratedLUFS(pcm); }));
    std::printf("  maxMomentaryLUFS    %7.2f ms\n", 1000 * best(5, [&] { sink += MixMeter::maxMomentaryLUFS(pcm); }));
    std::printf("  maxShortRMSdB       %7.2f ms\n", 1000 * best(5, [&] { sink += MixMeter::maxShortRMSdB(pcm); }));
    std::printf("  peakDB + meanRMSdB  %7.2f ms\n",
                1000 * best(5, [&] { sink += MixMeter::peakDB(pcm) + MixMeter::meanRMSdB(pcm); }));

    const TimelineDocument hour = hourTimeline();
    std::vector<TimeRange> spoken;
    const double rangesTime = best(3, [&] { spoken = hour.spokenRanges(); });
    ForwardEnvelope envelope;
    const double buildTime = best(3, [&] { envelope = ForwardEnvelope(spoken, ForwardDuck{}); });
    std::vector<double> times;
    const double sampleTime = best(3, [&] {
        times = envelope.times(3600);
        for (double t : times)
            sink += envelope.factor(t);
    });
    std::printf("forward envelope, one hour (%zu shots, %zu spoken ranges, %zu phrases, %zu samples):\n",
                hour.tracks[0].segments.size(), spoken.size(), envelope.phrases.size(), times.size());
    std::printf("  spokenRanges        %7.2f ms\n", 1000 * rangesTime);
    std::printf("  envelope            %7.2f ms\n", 1000 * buildTime);
    std::printf("  times + factor      %7.2f ms\n", 1000 * sampleTime);
    songFitting(sink);
    return sink == 12345.678 ? 1 : 0;
}
