#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "base/lenient_json.h"
#include "timeline/color_change.h"
#include "timeline/dropped_source_range.h"
#include "timeline/interval_collision.h"
#include "timeline/matte_key.h"
#include "timeline/overlay_item.h"
#include "timeline/project_cover.h"
#include "timeline/sound_records.h"
#include "timeline/split_layout.h"
#include "timeline/stabilize_key.h"
#include "timeline/text_find_records.h"
#include "timeline/timeline_group.h"
#include "timeline/timeline_marker.h"
#include "timeline/timeline_track.h"
#include "timeline/title_text.h"
#include "timeline/transition_params.h"

namespace rediv {

namespace ShotZoom {
enum class Move;
enum class Strength;
struct Outcome;
struct Target;
} // namespace ShotZoom
struct SpeakerTurn;
namespace SFXPolicy {
struct Shape;
}

struct RenderSize {
    double width = 1080;
    double height = 1920;
    friend bool operator==(const RenderSize&, const RenderSize&) = default;
};

// What the first timeline needs of one clip of the project's clip panel.
struct TimelineClip {
    std::string url;
    bool included = false;
    std::optional<double> durationS;
};

// Where a segment sits: (track index, segment index).
struct SegmentLocation {
    std::size_t trackIndex = 0;
    std::size_t segmentIndex = 0;
    friend bool operator==(const SegmentLocation&, const SegmentLocation&) = default;
};

// A project's editable timeline: a plain value. Every edit changes the value
// in place and answers a Thai undo name when it changed something, or nothing
// when it refused or had nothing to do (the value is then unchanged).
// Edits that change a magnetic track end with relayout(); edits that remove
// items end with pruneGroups().
struct TimelineDocument {
    using UndoName = std::optional<std::string>;
    enum class Edge { start, end };

    std::vector<TimelineTrack> tracks;
    RenderSize renderSize;
    double frameRate = 30; // assign through setFrameRate so it counts as chosen
    bool frameRateIsExplicit = false;
    std::vector<OverlayItem> overlays;
    std::vector<OverlayKind> hiddenOverlayKinds;
    std::vector<TimelineMarker> markers;
    bool linkOverlaysToMain = true;
    bool captionsFollowSpeech = true;
    double captionShift = 0;
    std::vector<VideoEffect> effects;
    bool effectsHidden = false;
    std::map<std::string, std::string> voiceAudio; // source path -> voice file path
    SpeechSpans speechSpans; // spoken spans of each source, keyed by the source path
    std::optional<UUID> captionRowID;
    std::optional<InsertFrame> insertFrameDefault;
    std::vector<TimelineGroup> groups;
    std::optional<ProjectCover> cover;
    UnreadableJSON unreadable;

    friend bool operator==(const TimelineDocument&, const TimelineDocument&) = default;

    // The first timeline of a project: one magnetic main track "วิดีโอ" with the
    // included clips of known positive length, end to end in clip order.
    static TimelineDocument fromClips(const std::vector<TimelineClip>& clips, RenderSize renderSize);

    // Lookups: linear, first match wins.
    std::optional<SegmentLocation> segment(const UUID& id) const;
    std::optional<TimelineTrack> track(const UUID& id) const;
    std::optional<std::size_t> primaryIndex() const;
    TimelineSegment* findSegment(const UUID& id);
    // Length: the largest end of a playing segment on any track.
    double duration() const;
    // Packs every magnetic track: each segment starts where the playing ones before it end.
    void relayout();
    void setFrameRate(double rate);
    void setDetectedFrameRate(double rate);
    // One frame in seconds: 1 ÷ max(1, frameRate).
    double oneFrame() const;

    // Transitions (transition_edits.cpp). A transition belongs to the outgoing
    // shot of a cut; the incoming one is the next playing segment of its track.
    struct CutPoint {
        UUID segmentID;
        double time = 0;
        friend bool operator==(const CutPoint&, const CutPoint&) = default;
    };
    // The length clamped to 0 … (the shorter of the two shots) ÷ 3; a change
    // of 0.001 s or less is none.
    UndoName setTransition(const UUID& segmentID, double seconds);
    // The kind, the normalised map when given, and the given length, else the
    // current one, else the kind's default.
    UndoName applyTransition(const UUID& segmentID, TransitionKind kind, std::optional<double> seconds,
                             const std::optional<TransitionParams>& params);
    // Every cut of the main track; nothing changes unless some cut gets a length above 0.
    UndoName applyTransitionOnAllCuts(TransitionKind kind, double seconds, const TransitionParams& params);
    // Sets (or, without a value, removes) one knob and normalises the map.
    UndoName setTransitionParam(const UUID& segmentID, const std::string& key, std::optional<double> value);
    std::optional<double> transitionLimit(const UUID& segmentID) const;
    // The length the media around the cut lets play (`outgoingTail` absent: unlimited).
    std::optional<double> effectiveTransitionSeconds(const UUID& segmentID, std::optional<double> outgoingTail) const;
    // The main-track cut nearest `time` within the tolerance; the earlier of two equal distances.
    std::optional<CutPoint> nearestCut(double time,
                                       double tolerance = std::numeric_limits<double>::infinity()) const;
    // A knob map as it is stored: non-finite values dropped, intensity and
    // blur clamped to 0…1, easing, direction and tint rounded, easing 0 removed.
    static TransitionParams cleaned(const TransitionParams& params);

    // Zoom edits of one shot (core/picture/zoom_primitives.cpp). A smooth ramp
    // from `at` over `over` seconds to `to`, or back to 1 when already there.
    UndoName punchInSmooth(double at, double to, double over);
    // Splits the main track at `at` and sets the later piece's scale (back to
    // 1 when it was zoomed); nothing changes when no shot starts there.
    UndoName cutIn(double at, double scale);
    UndoName removeZoom(const UUID& segmentID);
    // How the editor names a shot's zoom; none inside a split screen or when unzoomed.
    static std::optional<std::string> zoomLabel(const TimelineSegment& segment);
    // One-click zoom moves (core/picture/shot_zoom_edits.cpp); the document
    // changes only when the outcome is done.
    ShotZoom::Outcome applyShotZoom(ShotZoom::Move move, ShotZoom::Strength strength, const UUID& segmentID,
                                    double playhead);
    // The selected shot when exactly one is selected, else the shot under the playhead.
    std::optional<ShotZoom::Target> shotZoomTarget(const std::set<UUID>& selection, double playhead) const;

    // Split screen (core/picture/split_screen.cpp): an insert on an overlay
    // row beside the main picture; each shot placed in a cell keeps its former
    // geometry in `splitPrior` until the layout is cleared.
    static constexpr const char* splitDividerLabel = "เส้นแบ่งจอ";
    // Cuts the main track at the insert's edges and places the shots inside,
    // the insert (and for threeUp the clip of another overlay row covering
    // half of it) in the layout's cells; a divider picture when given.
    UndoName applySplitLayout(SplitLayout layout, const UUID& insertID, const std::optional<std::string>& divider);
    UndoName clearSplitLayout(const UUID& insertID);
    bool hasSplitLayout(const UUID& insertID) const;

    // Video effects (video_effect_edits.cpp).
    struct AddedEffect {
        std::string name; // the undo name
        UUID id;
    };
    // The effects whose footage is not cut away, in stored order.
    std::vector<VideoEffect> placedEffects() const;
    // What is drawn: none while effects are hidden, else the placed ones
    // without those on a hidden overlay row.
    std::vector<VideoEffect> shownLaneEffects() const;
    // The shown effects that change the picture's pixels.
    std::vector<VideoEffect> pixelEffects() const;
    bool drawsPixelEffects() const;
    // Starts inside the timeline (at least 0.2 s long), lasts at least 0.1 s
    // and at most to its end; strength 0…1; a speed only for kinds that have
    // one and only when it differs from 1, clamped to 0.5…2.
    AddedEffect addEffect(VideoEffectKind kind, double at, std::optional<double> duration,
                          std::optional<double> intensity, std::optional<double> speed);
    UndoName removeEffect(const UUID& effectID);

    // Main-track segment edits.
    UndoName trim(const UUID& segmentID, Edge edge, double to, std::optional<double> assetDuration);
    UndoName split(double at, const std::optional<std::set<UUID>>& trackIDs);
    UndoName splitOnTrack(double at, const std::optional<UUID>& trackID);
    UndoName slip(const UUID& segmentID, double by, std::optional<double> assetDuration);
    UndoName moveToTime(const UUID& segmentID, double time);
    UndoName moveToIndex(const UUID& segmentID, std::int64_t index);
    UndoName setSpeed(const UUID& segmentID, double requested);
    // Sets or clears a shot's speed ramp, keeping the footage it plays;
    // clearing plays that footage at normal speed (at least 0.1 s long).
    UndoName setSpeedCurve(const UUID& segmentID, const std::optional<SpeedCurve>& curve);
    UndoName deleteSegment(const UUID& segmentID, bool ripple);
    UndoName setState(const UUID& segmentID, SegmentState state);
    UndoName restoreAll(double lower, double upper);
    static std::pair<TimelineSegment, TimelineSegment> splitHalves(const TimelineSegment& segment, double at);
    std::set<UUID> playheadSplitTrackIDs(double at, const std::set<UUID>& selection) const;


    // Proposals and markers.
    UndoName propose(const std::set<UUID>& cuts);
    UndoName proposeDropRange(std::int64_t trackIndex, double start, double end);
    UndoName proposeDropTimeline(double start, double end);
    UndoName proposeDrop(const std::string& clipName, double sourceStart, double sourceEnd);
    UndoName resolveProposal(const UUID& segmentID, bool accept);
    UndoName resolveAllProposals(bool accept);
    std::size_t proposedCount() const;
    UndoName demote(const UUID& segmentID);
    UndoName addMarker(double start, double end);
    UndoName removeMarker(const UUID& markerID);
    UndoName clearMarkers();

    // Groups.
    std::set<UUID> groupableItemIDs() const;
    void pruneGroups();
    std::optional<UUID> makeGroup(const std::set<UUID>& ids, const std::optional<std::string>& name);
    bool ungroup(const UUID& groupID);
    bool renameGroup(const UUID& groupID, const std::string& name);
    void adoptIntoGroup(const UUID& source, const std::vector<UUID>& ids);
    std::optional<UUID> groupID(const UUID& itemID) const;
    std::optional<TimelineGroup> group(const UUID& groupID) const;
    std::string nextGroupName() const;
    std::optional<std::pair<double, double>> groupTimeRange(const UUID& groupID) const;
    std::vector<std::string> groupParts(const std::set<UUID>& ids) const;
    std::vector<std::string> groupBriefLines() const;
    std::set<UUID> expandedToGroups(const std::set<UUID>& ids) const;

    // Overlays, inserts and captions (core/layers/overlay_edits.cpp): row choice is the layer rows'.
    std::vector<OverlayItem> placedOverlays() const;
    std::vector<OverlayItem> visibleOverlays() const;
    std::set<MatteKey> neededMattes() const;
    std::vector<MatteKey> pendingMattes(const std::map<MatteKey, std::string>& ready) const;
    // The stabilised renders the shown picture tracks still need: one key per
    // source and level of a present shot, leaving out those in `ready`.
    std::vector<StabilizeKey> pendingStabilizations(const std::map<StabilizeKey, std::string>& ready) const;
    // Every key of a playing stabilised shot on a picture track, hidden tracks included.
    std::set<StabilizeKey> neededStabilizations() const;
    // The stabilised render of the shot when the map holds it, else its source.
    static std::string pictureURL(const TimelineSegment& segment, const std::map<StabilizeKey, std::string>& stabilized);
    // Sets (or removes) the level on the listed picture-track shots, gap clips left out.
    UndoName setStabilize(std::optional<StabilizeLevel> level, const std::set<UUID>& segmentIDs);
    // A picture over the frame, at least 1 s long.
    UndoName addOverlay(const std::string& url, double at, double duration);
    // A video insert from a source position (on a row like the other inserts).
    UndoName addOverlayWithSourceStart(const std::string& url, double sourceStart, double at, double duration,
                                       const std::string& label);
    // A video insert placed by the user, from the start of its file.
    UndoName addOverlayVideo(const std::string& url, double at, double duration, const std::string& label);
    UndoName moveOverlay(const UUID& itemID, double to);
    UndoName resizeOverlay(const UUID& itemID, double duration);
    UndoName removeOverlay(const UUID& itemID);
    UndoName editCaption(double near, const std::optional<std::string>& text, std::optional<double> start,
                         std::optional<double> end);
    // Puts a b-roll clip at a time, replacing the insert already there.
    UndoName setInsert(double at, const std::string& url, double sourceStart, double duration,
                       const std::string& label);
    void placeOnOverlay(TimelineSegment segment);
    UndoName liftToOverlay(const UUID& segmentID, double at);
    UndoName copyToOverlay(const UUID& segmentID, double at);
    UndoName lowerToMain(const UUID& segmentID, double at);
    std::optional<UUID> insertOnMain(const std::string& url, double sourceStart, double duration, double at,
                                     const std::string& label);
    // The segment with the document's default inset frame when it has none of its own.
    TimelineSegment withDefaultInsertFrame(TimelineSegment segment) const;

    // Sound lanes and the background track.
    static constexpr const char* voiceOverLaneName = "เสียงพากย์";
    static constexpr const char* footageSoundLaneName = "เสียงจากคลิป";
    static constexpr const char* ambienceLaneName = "บรรยากาศ";
    static constexpr const char* effectLaneName = "เสียงประกอบ";
    static constexpr double effectMaxSeconds = 8.0;
    // The most pieces addBackgroundLoop places; a longer fill stops there.
    static constexpr std::size_t kMaxLoopPieces = 10000;
    bool isVoiceOverLane(std::size_t trackIndex) const;
    bool isFootageSoundLane(std::size_t trackIndex) const;
    bool isAmbienceLane(std::size_t trackIndex) const;
    std::optional<std::int64_t> speakerOfLane(std::size_t trackIndex) const;
    bool hasVoiceOver() const;
    std::optional<std::string> voiceAudioURL(const std::string& clipURL) const;
    UndoName addAudio(const std::string& url, double at, double duration, const std::string& label, double volume);
    std::vector<UUID> detachableAudio(const std::set<UUID>& ids) const;
    UndoName detachAudio(const std::set<UUID>& segmentIDs);
    std::optional<UUID> addVoiceOver(const std::string& url, double at, double duration);
    UndoName setAudioMuted(const std::set<UUID>& segmentIDs, bool muted);
    std::optional<std::size_t> backgroundIndex() const;
    std::size_t ensureBackgroundTrack();
    void dropUnusedBackgroundTrack();
    std::optional<UUID> addBackgroundVideo(const std::string& url, double at, double duration, const std::string& label);
    std::optional<UUID> addBackgroundLoop(const std::string& url, double at, double fileLength, double length,
                                          const std::string& label);

    // The sound mix (core/soundmix/): music-bed clips, their levels, music-lane
    // styles and where speech plays on the timeline.
    static constexpr double musicMinSeconds = 6.0;   // shortest clip that counts as a music bed
    static constexpr double musicBelowVoiceLU = 6.0; // a bed's level under the voice before ducking
    static constexpr double musicDuckDB = -6.0;      // duck depth written on music lanes
    static constexpr double musicUnderSpeechLU = 12.0;
    // Long enough playing clips of unmuted audio lanes that are neither
    // voice-over nor clip-sound lanes, in track and clip order.
    std::vector<TimelineSegment> musicBedClips() const;
    // 10^((voice + level − music) ÷ 20) held in 0…10; a non-finite result is 1.
    static double musicBedGain(double voiceLUFS, double musicLUFS, double levelLU);
    // Linear gains of the music-bed clips whose file (by source URL) has a usable loudness.
    std::map<UUID, double> musicFitGains(double voiceLUFS, const std::map<std::string, double>& fileLUFS,
                                         std::optional<MusicStyle> style) const;
    UndoName setMusicLevels(const std::map<UUID, double>& gains, std::optional<MusicStyle> style);
    // The music's level while someone speaks, in LU against the voice.
    double musicUnderSpeechTargetLU() const;
    UndoName nudgeMusic(double dB);
    // The lane's music-bed clip ids, in lane order; `trackIndex` must be valid.
    std::vector<UUID> musicClipIDs(std::size_t trackIndex) const;
    UndoName setMusicStyle(const UUID& trackID, MusicStyle style);
    // Absent (or non-finite) values keep the current setting.
    UndoName setForwardDuck(const UUID& trackID, std::optional<double> loudLU, std::optional<double> dipDB,
                            std::optional<DuckSpeed> speed);
    // Timeline ranges where speech plays, sorted and merged.
    std::vector<TimeRange> spokenRanges() const;
    // The source URLs whose sound is speech, each path once, in order of first appearance.
    std::vector<std::string> speechSources() const;
    // Some unmuted audio lane plays forward music.
    bool hasForwardMusic() const;
    // Range edits of the sound: the longest fade given to a neighbour of a muted clip.
    static constexpr double soundRangeFade = 0.01;
    // The visible sound lanes a range edit touches, in track order; a lane id
    // picks that lane whatever the target.
    std::vector<std::size_t> soundRangeTracks(SoundRangeTarget target, const std::optional<UUID>& laneID) const;
    // Mutes (no `gainDB`) or moves by `gainDB` the clips inside from…to on the
    // chosen lanes, cutting the clips that cross its edges first.
    UndoName soundRange(double from, double to, std::optional<double> gainDB, SoundRangeTarget target,
                        const std::optional<UUID>& laneID);
    // A lane's fader level, mute, ducking and duck depth; absent values stay.
    UndoName setLaneLevel(const UUID& laneID, std::optional<double> volumeDB, std::optional<bool> muted,
                          std::optional<bool> ducked, std::optional<double> duckDB);
    // Music to lengthen (core/soundmix/music_room.cpp). Music lanes are audio
    // lanes named "เพลงประกอบ…".
    static constexpr const char* musicLaneName = "เพลงประกอบ";
    // The playing clips of the music lanes, else the music-bed clips.
    std::vector<TimelineSegment> replaceableMusic() const;
    // How far a clip may run: the picture's end or the next clip of its lane.
    std::optional<double> musicRoomEnd(const UUID& clipID) const;
    // The music clip a fit or extend job works on (the one that ends last
    // when no id is given), or nothing when no music needs it.
    std::optional<TimelineSegment> musicToFit(const std::optional<UUID>& clipID) const;
    // Voice and ambience stems (core/soundmix/sound_stems.cpp): the clips of
    // `ids` on audio lanes that are taken from the footage, not yet split and
    // playing, in track and clip order.
    std::vector<UUID> splittableStems(const std::set<UUID>& ids) const;
    static constexpr double ambienceLaneDB = -6.0;
    static constexpr double ambienceDuckDB = -10.0;
    // Turns each splittable clip whose source path has a (voice, ambience)
    // file pair into its voice stem and places an ambience stem on an ambience lane.
    UndoName splitStems(const std::set<UUID>& segmentIDs,
                        const std::map<std::string, std::pair<std::string, std::string>>& files);
    // The voice stems of the given stems (an ambience stem names its partner).
    std::vector<UUID> mergeableStems(const std::set<UUID>& ids) const;
    // Plays the voice stems' own sound again and removes their ambience partners.
    UndoName mergeStems(const std::set<UUID>& segmentIDs);
    // Speaker lanes (core/soundmix/speaker_split.cpp): the clips of `ids` on
    // audio lanes taken from the footage, not ambience, without a speaker yet
    // and playing, in track and clip order.
    static constexpr const char* speakerLaneName = "ผู้พูด";
    std::vector<UUID> splittableBySpeaker(const std::set<UUID>& ids) const;
    // Cuts each splittable clip at the speaker changes of its source's turns
    // (keyed by source path) and puts every piece on its speaker's lane.
    UndoName splitBySpeaker(const std::set<UUID>& segmentIDs,
                            const std::map<std::string, std::vector<SpeakerTurn>>& turns);
    // The runs of speaker pieces that continue one another in source and
    // timeline time (one clip before a split), those touching `ids`.
    std::vector<std::vector<TimelineSegment>> speakerChains(const std::set<UUID>& ids) const;
    // Joins each chain touching the ids back into one clip on a clip-sound lane.
    UndoName mergeSpeakers(const std::set<UUID>& segmentIDs);
    // Effect lanes (core/soundmix/effect_lanes.cpp): unducked audio lanes of
    // no voice or clip sound whose clips are all short ("เสียงประกอบ" when empty).
    bool isEffectLane(std::size_t trackIndex) const;
    std::set<UUID> effectClipIDs() const;
    // Puts an effect on the first unlocked effect lane where it fits, or on a
    // new effect lane after the last audio lane; the new clip's id, or nothing
    // for an effect of 0.02 s or less.
    std::optional<UUID> addSoundEffect(const std::string& url, double at, const SFXPolicy::Shape& shape,
                                       const std::string& label);
    // One effect with the built-in shape rule for its label's category;
    // `centred` moves it earlier by half its length, at most 0.3 s.
    std::optional<UUID> addOneShot(const std::string& url, double at, double fileSeconds, const std::string& label,
                                   std::optional<double> accentLevel, double voiceLUFS,
                                   std::optional<double> asked, bool centred = false);

    // Free rows (core/layers/free_layers.cpp): the base row of a kind, placing a
    // clip on a free row, the spans taken on a row, insertion by time.
    std::optional<std::size_t> baseLayer(TrackKind kind) const;
    bool placeOnFreeLayer(TimelineSegment segment, TrackKind kind);
    std::vector<TimeRange> occupied(std::size_t trackIndex, const std::optional<UUID>& except) const;
    void insertByTime(TimelineSegment segment, std::size_t trackIndex);
    // The last step of reading a document: moves an old document onto layer
    // rows and gives every unplaced item a row (core/layers/layer_migration.cpp).
    void settleLayersAfterDecode();

    // Colour (color_edits.cpp, main_shots.cpp). Audio tracks never carry a
    // grade that counts; a grade counts when it is not neutral (isIdentity).
    // The stored non-neutral grades of every playing segment off audio tracks, hidden tracks included.
    std::map<UUID, ColorGrade> colorGrades() const;
    // Whether a visible, non-audio track has a playing segment with a non-neutral grade.
    bool drawsColorGrades() const;
    // Sets the grade (an empty grade clears it, others are clamped) on the
    // listed segments off audio tracks; the number of segments that changed.
    std::size_t setColor(const std::optional<ColorGrade>& grade, const std::set<UUID>& segmentIDs);
    std::size_t setColors(const std::map<UUID, std::optional<ColorGrade>>& grades);
    // The playing segments of the segment's own track (none for an audio track).
    std::set<UUID> colorSiblings(const UUID& segmentID) const;
    // Applies accepted colour changes: "ปรับสี", or "ปรับสี N ช็อต" for a list of several.
    UndoName applyColorChanges(const std::vector<ColorChange>& changes);
    // The main-track segments that now play a remembered shot, in track order.
    std::vector<UUID> mainShots(const SourcePiece& piece) const;
    // The pieces of main shots by number (from 1); none when any number names
    // no segment, an ignored one or a gap clip, the list is empty, or there is no main track.
    std::optional<std::vector<SourcePiece>> shotPieces(const std::vector<std::int64_t>& shots) const;

    // Structure edits of the main track (main_track_gaps.cpp). Gap clips hold
    // time without footage; the leave-gap edits keep later shots in place and
    // fall back on the plain edit off `primaryVideo` tracks.
    std::size_t mainGapCount() const;
    std::vector<UUID> mainGapIDs() const;
    // Drops playing gaps of one frame or less, merges runs of playing gaps and,
    // unless `keepTrailing`, removes trailing gap clips of any state. No relayout.
    void tidyGaps(std::size_t trackIndex, bool keepTrailing = false);
    UndoName deleteLeavingGap(const UUID& segmentID);
    UndoName trimLeavingGap(const UUID& segmentID, Edge edge, double to, std::optional<double> assetDuration);
    UndoName setSpeedLeavingGap(const UUID& segmentID, double speed);
    UndoName moveLeavingGap(const UUID& segmentID, double toTime);
    UndoName insertGap(double at, double duration);
    UndoName closeGap(const UUID& segmentID);
    UndoName closeAllMainGaps();

    // Where the picture ends: the latest end of a playing segment on a track
    // that is not audio; the document's duration when there is no such track.
    double pictureEnd() const;
    // Each timed word's place in a caption text, in word order: searched
    // literally from where the previous found word ended; an empty word or one
    // not found has none and leaves the search where it was.
    static std::vector<std::optional<ByteRange>> wordRanges(const std::vector<OverlayWordTime>& words,
                                                             std::string_view text);

    // Source stretches the main track leaves out and puts back
    // (dropped_source_ranges.cpp, restore_ranges.cpp). Main track only; no
    // main track gives empty answers. A non-finite asset length counts as not given.
    // Half a frame, at least 0.004 s.
    double restoreEpsilon() const;
    // The merged source windows of one file played by the main track.
    std::vector<SourceWindow> keptSourceWindows(const std::string& url) const;
    std::vector<DroppedSourceRange> droppedSourceRangesOf(const std::string& url,
                                                          std::optional<double> assetDuration) const;
    // Per main-track file (gap clips skipped), then per further clip: the files with dropped ranges.
    std::vector<DroppedSourceGroup> droppedSourceRanges(const std::map<std::string, double>& assetDurations = {},
                                                        const std::vector<std::string>& alsoClips = {}) const;
    // The dropped ranges of a main-track shot's file: the one just before its
    // source, the one just after, then (when asked) the others.
    std::vector<DroppedSourceRange> restorableRanges(const UUID& segmentID, std::optional<double> assetDuration,
                                                     bool includeElsewhere = true) const;
    // The range cut out between a shot and the next playing one of the same file.
    std::optional<DroppedSourceRange> droppedRangeAtJoin(const UUID& segmentID,
                                                         std::optional<double> assetDuration) const;
    // Timeline spans playing footage that `older` did not play, in track order.
    std::vector<TimeRange> newlyPlayedSpans(const TimelineDocument& older) const;
    // Puts source from…to of the file back on the main track ("คืนช่วงที่ตัดออก"):
    // re-enables, lengthens the neighbour shot or inserts a shot at `at`.
    UndoName restoreSource(const std::string& url, double from, double to, std::optional<double> at,
                           std::optional<double> assetDuration);
    // Adds the caption candidates whose middle lies in a span and that overlap
    // no existing caption by more than 0.05 s, in the look of the earliest
    // caption; the number added (caption_filling.cpp).
    std::size_t fillCaptions(const std::vector<TimeRange>& spans, const std::vector<OverlayItem>& candidates);
    // fillCaptions over newlyPlayedSpans(older) while captions follow speech.
    std::size_t fillCaptionsForRestoredFootage(const TimelineDocument& older, const std::vector<OverlayItem>& candidates);

    // Times of an older version of this document moved onto this one by the
    // footage they show (core/overlays/proposal_time_map.cpp). Each answers its
    // input unchanged when both documents show the same picture, when either has
    // no main track or when the input covers no footage; nothing when the
    // footage was cut away.
    // Same main-track segments: id, source, state, starts, lengths, speed and curve.
    bool samePicture(const TimelineDocument& other) const;
    std::optional<double> timelineTime(double t, const TimelineDocument& before) const;
    // A cut keeps its place at the end of the frame before it.
    std::optional<double> cutTime(double c, const TimelineDocument& before) const;
    std::optional<TimeRange> timelineRange(double a, double b, const TimelineDocument& before) const;
    // Segments in the proposed-cut state, in track and segment order.
    std::vector<UUID> proposedCutIDs() const;

    // Find and replace in titles and captions (text_find_document.cpp; the
    // replacement, which skips locked rows, in core/layers/text_replace.cpp).
    // The placed title whose start is nearest the time, when less than 0.35 s
    // away or running at that time.
    std::optional<std::size_t> titleIndex(double near) const;
    // Every occurrence in placed titles and captions of the scope, by start
    // (captions first at a tie), then by place in the text.
    std::vector<TextFindMatch> findText(std::string_view query, TextFindScope scope = TextFindScope::all,
                                        bool wholeWord = false) const;
    // Replaces every occurrence, or those listed in `only`; items left empty go.
    TextReplaceResult replaceText(std::string_view query, std::string_view replacement,
                                  TextFindScope scope = TextFindScope::all, bool wholeWord = false,
                                  const std::optional<std::vector<TextFindMatch>>& only = std::nullopt);
};

// Reading a document ends with its layer settle unless this flag is true.
inline constexpr std::string_view redivSkipLayerSettle = "rediv.skipLayerSettle";

} // namespace rediv
