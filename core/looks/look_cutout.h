#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

namespace rediv {

struct CutoutLook;
struct EditOpContext;
struct LookTarget;
struct OverlayCutout;
struct TimelineDocument;

namespace LookCutouts {

// Switches a cut-out on or off: a background-removal setting on a segment,
// or a cut-out image made at once for an overlay picture. The undo name, or
// none when nothing changed.
std::optional<std::string> applyCutout(TimelineDocument& doc, const LookTarget& target, bool on,
                                       const CutoutLook& look, const EditOpContext& context);

// Cuts the picture with the current vision engine, on the caller's thread,
// into the folder; none (and one warn line tagged "cutout") when the engine
// is unavailable or fails.
std::optional<std::pair<std::filesystem::path, OverlayCutout>>
windowsCutout(const OverlayCutout& request, const std::filesystem::path& into, std::stop_token stop = {});

// The folder for cut-out images: the context's, else "rediv-cutouts" in the
// temporary folder when it is this user's own, else a fresh private one.
std::optional<std::filesystem::path> cutoutFolder(const EditOpContext& context);

} // namespace LookCutouts
} // namespace rediv
