#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "editing/color_requests.h"
#include "editing/pending_edit.h"

namespace rediv {

struct SoundEffect;
struct OverlayItem;
struct MotionTemplate;
struct MotionSticker;

// A stock b-roll search a plan asks for: placed at `at` for `duration`.
struct StockBrollRequest {
    UUID id;
    double at = 0;
    double duration = 0;
    std::vector<std::string> queries;
    std::string reason;
    friend bool operator==(const StockBrollRequest&, const StockBrollRequest&) = default;
};

// The outcome of planning one batch of operations: cut ranges, pending edits
// and requests to carry out, and Thai refusals. Built once, then only read.
// FIXME: the music requests join the plan with their records.
struct EditOpPlan {
    std::vector<std::pair<double, double>> cuts; // main-picture ranges, seconds
    std::vector<PendingEdit> pending;
    std::vector<StockBrollRequest> stockRequests;
    std::vector<std::string> skipped;          // one Thai refusal per refused op or field
    std::vector<std::string> agentUnsupported; // what the agent itself could not do
    std::optional<std::string> summary;
    std::size_t opCount = 0;

    // The agent's list then the refusals, each text once (first place kept).
    std::vector<std::string> unsupported() const;
    bool hasContent() const { return summary || opCount > 0 || !agentUnsupported.empty(); }

    // Colour work that needs decoded frames; a plan holds at most one of each.
    std::vector<ColorMatchRequest> colorMatchRequests;
    std::vector<ColorAutoRequest> colorAutoRequests;
    // The match requests in order, then the auto requests.
    std::vector<ColorWorkRequest> colorRequests() const;
    void clearColorRequests();
};

// What planning and applying need besides the document. URLs are URL texts.
// FIXME: the decoration recipe and the motion-template library join with
// their areas.
struct EditOpContext {
    std::function<std::vector<SoundEffect>()> sounds;
    std::function<std::optional<std::string>(const std::string&)> clipURL;
    std::map<std::string, double> sourceDurations;
    std::map<std::string, double> soundDurations;
    std::map<std::string, double> soundLoudness;
    double voiceLUFS = -14;
    std::vector<std::filesystem::path> attachments;
    std::function<void(OverlayItem&)> titleLook; // empty: new titles keep their own look
    std::optional<std::filesystem::path> cutoutDirectory;
    std::optional<std::filesystem::path> stickerDirectory;
    // The motion template library; loaded at most once per batch by the planner.
    std::function<std::vector<MotionTemplate>()> motionTemplates;

    // The frames folder of an animated sticker (core/editing/motion_sticker_ops.cpp):
    // base/"anim"/slug, the base being the sticker folder, else "stickers" beside
    // the cut-out folder's grandparent, else a folder of this user's own.
    std::filesystem::path motionStickerFolder(const MotionSticker& sticker) const;

    // Finds a project clip by the name an agent uses: lower-cased, against
    // each URL's file name without and then with its extension, in order.
    static std::function<std::optional<std::string>(const std::string&)>
    clipLookup(std::vector<std::string> clipURLs);
    // The media length in seconds as the probe measures it.
    static std::optional<double> loadDuration(const std::string& url);
};

} // namespace rediv
