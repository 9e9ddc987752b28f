#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "export/export_plan.h"
#include "export/plan_inputs.h"
#include "timeline/transition_params.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegExport {

// The working state of one planning call and the stages that share it. Each
// call of `plan` makes one builder and throws it away.
class PlanBuilder {
public:
    PlanBuilder(const TimelineDocument& document, const PlanRequest& request);

    Result<Plan> build();

    // Geometry of a picture with its own placement (chain, overlay x, overlay y).
    struct Geometry {
        std::string chain;
        std::string x;
        std::string y;
    };
    struct Window {
        double fx = 0, fy = 0, fw = 1, fh = 1;
        int w = 2, h = 2, x = 0, y = 0;
    };
    Geometry geometry(const TimelineSegment& segment, double t0, bool whole) const;
    std::optional<Window> visibleWindow(const TimelineSegment& segment, double t0, int sw, int sh) const;
    std::string framedFit(const TimelineSegment& segment, const std::string& fit) const;
    std::optional<std::pair<std::vector<std::string>, std::string>>
    frameShadow(const TimelineSegment& segment, const std::string& placed, const std::string& x, const std::string& y,
                double t0, int n) const;

private:
    struct FullFrame {
        TransitionKind kind;
        TransitionParams params;
        double lower;
        double upper;
    };
    struct PieceRange {
        std::string label;
        double start;
        double length;
    };

    // Stages.
    void placeLaneEffects();
    std::string mainRow();
    std::string drawTrack(const TimelineTrack& track, std::string onto);
    std::string drawFree(const TimelineSegment& segment, bool filled, const std::string& onto);
    std::string tone(const std::string& source, const std::string& read) const;
    std::string grade(const TimelineSegment& segment, bool still);
    // ",trim=duration=…" where the FFmpeg build pads early-ending windows.
    std::string readLength(double seconds) const;
    double lastEnd(const std::vector<const TimelineTrack*>& tracks) const;
    bool dipsThroughLane(std::size_t index) const;
    std::string readPath(const TimelineSegment& segment) const;
    // The picture under `label` moved with the whole picture's camera moves,
    // when the moves are applied row by row; else `label`.
    std::string movedWithPicture(const std::string& label);
    std::vector<std::string> arguments(const std::string& graph, const std::vector<std::string>& titleLists) const;

    TimelineDocument m_doc;
    const PlanRequest& m_request;
    MachineFacts m_machine;

    int W = 0;
    int H = 0;
    double fps = 30;
    double D = 0;
    double total = 0;
    std::string m_lutFolder;
    std::string m_fillCrop;
    std::string m_fillNoCrop;
    std::string m_fit;

    std::vector<std::string> m_chains;
    PlanInputs m_inputs;
    std::map<std::string, std::string> m_luts;
    std::map<std::string, std::string> m_gradeCache; // cube text -> path
    std::vector<std::pair<std::string, std::string>> m_titlePlaceholders;
    std::vector<FullFrame> m_fullFrames;

    std::vector<std::size_t> m_visible;
    std::optional<std::size_t> m_mainIndex;
    std::vector<TimelineSegment> m_mainRow;
    std::vector<std::size_t> m_lanes;
    std::vector<TransitionHandles> m_handles;

    std::vector<VideoEffect> m_shownEffects;
    std::map<UUID, std::vector<VideoEffect>> m_laneEffects; // by the id of the row that draws them
    std::set<UUID> m_placedEffects;
    bool m_moveLanes = false; // the camera moves are applied row by row
    bool m_moveDone = false;  // ... and have been applied under some row already

    int m_moveCounter = 0;
    int m_paintCounter = 0;
    int m_itemCounter = 0;
    std::optional<Error> m_refusal; // what the document needs that cannot be drawn yet
};

} // namespace rediv::FFmpegExport
