#include "export/sound_report_measure.h"

namespace rediv::FFmpegSoundReport {

namespace {

LaneGroup toRender(SoundReport::Group group) {
    switch (group) {
    case SoundReport::Group::speech: return LaneGroup::speech;
    case SoundReport::Group::room: return LaneGroup::room;
    case SoundReport::Group::music: return LaneGroup::music;
    case SoundReport::Group::none: return LaneGroup::none;
    }
    return LaneGroup::none;
}

SoundReport::Group toReport(LaneGroup group) {
    switch (group) {
    case LaneGroup::speech: return SoundReport::Group::speech;
    case LaneGroup::room: return SoundReport::Group::room;
    case LaneGroup::music: return SoundReport::Group::music;
    case LaneGroup::none: return SoundReport::Group::none;
    }
    return SoundReport::Group::none;
}

} // namespace

std::vector<LanePlan> SoundReportBuilder::lanePlan(const TimelineDocument& document) const {
    std::vector<LanePlan> plans;
    for (const SoundReport::LanePlan& lane : SoundReport::lanePlan(document))
        plans.push_back({static_cast<int>(lane.track), lane.role, toRender(lane.group)});
    return plans;
}

void SoundReportBuilder::assemble(const TimelineDocument& document, const std::vector<LanePlan>& lanes,
                                  RenderedSound sound) {
    std::vector<SoundReport::Lane> measured;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const SoundReport::LanePlan plan{static_cast<std::size_t>(lanes[i].track), lanes[i].role,
                                         toReport(lanes[i].group)};
        const Samples none;
        measured.push_back(SoundReport::lane(plan, document, i < sound.lanes.size() ? sound.lanes[i] : none));
    }
    SoundReport assembled = SoundReport::assemble(document, sound.all, std::move(measured), sound.speech, sound.room,
                                                  sound.music, sound.hasRoom, sound.hasMusic);
    assembled.engine = SoundReport::Engine::ffmpeg;
    m_report = std::move(assembled);
}

std::variant<SoundReport, Failure> report(const TimelineDocument& document, const std::string& ffmpeg,
                                          const std::optional<std::string>& ffprobe, std::stop_token stop) {
    SoundReportBuilder builder;
    if (std::optional<Failure> failure = measure(document, ffmpeg, ffprobe, builder, stop))
        return *failure;
    if (!builder.report())
        return Failure{"วัดเสียงไม่ได้ — ไทม์ไลน์ไม่มีเสียง"};
    return *builder.report();
}

} // namespace rediv::FFmpegSoundReport
