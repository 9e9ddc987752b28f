#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "layers/layer_item.h"

namespace rediv {

struct TimelineDocument;
struct TimelineSegment;

// Moving a user group in time: its main-track clips move as one block on the
// magnetic main track and carry the group's other members (riders) along.
enum class GroupBlockRefusal { mainLocked, memberLocked };
std::string_view message(GroupBlockRefusal refusal);

struct GroupBlockPlan {
    std::vector<UUID> blockIDs;
    double oldStart = 0;
    double newStart = 0;
    // How far each main-track clip moved, only those that moved more than 1e-6 s.
    std::map<UUID, double> mainShifts;
    std::optional<GroupBlockRefusal> refusal;

    double delta() const { return newStart - oldStart; }
    friend bool operator==(const GroupBlockPlan&, const GroupBlockPlan&) = default;
};

// The group's playing, non-gap main-track clips in track order.
std::vector<UUID> mainBlockIDs(const TimelineDocument& doc, const std::set<UUID>& ids);
// Segments off the main track, then placed overlays, then placed effects.
std::vector<LayerItemRef> blockRiders(const TimelineDocument& doc, const std::set<UUID>& ids);
std::optional<GroupBlockRefusal> groupBlockRefusal(const TimelineDocument& doc, const std::set<UUID>& ids);
// The earliest start the block may take so that no rider starts before 0.
double blockFloor(const TimelineDocument& doc, const std::set<UUID>& ids);
// The boundary nearest the target; the first wins among those within 1e-9 s.
std::size_t blockSlot(const std::vector<double>& boundaries, double target);
// The block's start before and after, or nothing (and no change).
std::optional<std::pair<double, double>> rearrangeMainBlock(TimelineDocument& doc, const std::vector<UUID>& block,
                                                            double proposedDelta, bool leavingGap, double floor);
std::optional<GroupBlockPlan> planGroupBlockMove(const TimelineDocument& doc, const std::set<UUID>& ids,
                                                 double proposedDelta, bool leavingGap);
// The given action name when the move was made; nothing changed otherwise.
std::optional<std::string> moveGroupBlock(TimelineDocument& doc, const std::set<UUID>& ids, double proposedDelta,
                                          bool leavingGap, const std::string& actionName);

} // namespace rediv
