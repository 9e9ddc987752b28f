#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/time_range.h"
#include "editing/edit_command_result.h"

namespace rediv {

struct TimelineDocument;

// What the user pointed at while typing an instruction: the playhead, the
// selection and the marked stretch (seconds), and an optional sound report.
struct EditCommandContext {
    std::optional<double> playhead;
    std::vector<std::string> focus;
    std::optional<TimeRange> range;
    bool onlyInRange = false;
    std::optional<std::string> soundReport;

    bool isEmpty() const { return !playhead && focus.empty() && !range && !soundReport; }
    // The Thai block for the agent's prompt; the sound report alone when
    // nothing is pointed at, empty when the context holds nothing.
    std::string promptBlock() const;

    friend bool operator==(const EditCommandContext&, const EditCommandContext&) = default;
};

namespace EditCommandBrief {

// Operations that always act on the whole clip.
const std::vector<std::string>& wholeClipOps();

// The answer held to `range`: operations acting on the whole clip, naming a
// shot mostly outside the range (with a document) or a position more than
// 50 ms outside it are dropped, each with one note, in order. Summary and
// unsupported pass unchanged.
std::pair<Result, std::vector<std::string>> limited(const Result& answer, TimeRange range,
                                                    const TimelineDocument* document);

} // namespace EditCommandBrief
} // namespace rediv
