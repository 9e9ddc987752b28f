#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rediv {

class TimelineDocument;

// The edit operations the cut's checks propose on a document.
namespace EditOpApplier {
// Marks each (start, end) span of the first main track as a proposed cut.
// The undo name of the last change, or none when nothing changed.
std::optional<std::string> proposeCuts(const std::vector<std::pair<double, double>>& ranges,
                                       TimelineDocument& document);
} // namespace EditOpApplier

} // namespace rediv
