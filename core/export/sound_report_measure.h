#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <variant>

#include "export/sound_report_render.h"
#include "soundmix/sound_report.h"

namespace rediv::FFmpegSoundReport {

// The sound mix's report made from the renders: its lane plan, one lane per
// plan from that lane's solo render, and the assembled mix figures.
class SoundReportBuilder final : public SoundReportAssembler {
public:
    std::vector<LanePlan> lanePlan(const TimelineDocument& document) const override;
    void assemble(const TimelineDocument& document, const std::vector<LanePlan>& lanes, RenderedSound sound) override;

    // Present once `assemble` ran; its engine is ffmpeg.
    const std::optional<SoundReport>& report() const { return m_report; }

private:
    std::optional<SoundReport> m_report;
};

// Measures what an export of the document plays and answers the report, or
// the failure's Thai message.
std::variant<SoundReport, Failure> report(const TimelineDocument& document, const std::string& ffmpeg,
                                          const std::optional<std::string>& ffprobe, std::stop_token stop = {});

} // namespace rediv::FFmpegSoundReport
