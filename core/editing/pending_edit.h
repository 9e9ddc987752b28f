#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json_coding.h"
#include "base/url.h"
#include "base/uuid.h"
#include "editing/case_union_json.h"
#include "editing/edit_payloads.h"
#include "editing/item_edit.h"
#include "editing/sound_job.h"
#include "layers/layer_agent_ops.h"
#include "layers/layer_item.h"
#include "timeline/insert_frame.h"
#include "timeline/overlay_enums.h"
#include "timeline/source_piece.h"
#include "timeline/speed_curve.h"
#include "timeline/transition_kind.h"
#include "timeline/video_effect.h"

namespace rediv {

struct EditOpContext;
struct TimelineDocument;

// The values of each pending-edit kind, one record per kind.
namespace PendingEditKinds {

struct Caption {
    double near = 0;
    std::optional<std::string> text;
    std::optional<double> start;
    std::optional<double> end;
    static constexpr std::string_view caseName = "caption";
    template <typename F> static void fields(F&& f) {
        f("near", &Caption::near);
        f("text", &Caption::text);
        f("start", &Caption::start);
        f("end", &Caption::end);
    }
    friend bool operator==(const Caption&, const Caption&) = default;
};

struct Broll {
    double at = 0;
    std::string clip;
    double sourceStart = 0;
    double duration = 0;
    static constexpr std::string_view caseName = "broll";
    template <typename F> static void fields(F&& f) {
        f("at", &Broll::at);
        f("clip", &Broll::clip);
        f("sourceStart", &Broll::sourceStart);
        f("duration", &Broll::duration);
    }
    friend bool operator==(const Broll&, const Broll&) = default;
};

struct Sfx {
    double at = 0;
    URL url;
    std::optional<double> volume;
    bool oneShot = false;
    static constexpr std::string_view caseName = "sfx";
    template <typename F> static void fields(F&& f) {
        f("at", &Sfx::at);
        f("url", &Sfx::url);
        f("volume", &Sfx::volume);
        f("oneShot", &Sfx::oneShot);
    }
    friend bool operator==(const Sfx&, const Sfx&) = default;
};

struct Transition {
    std::optional<double> cut;
    TransitionKind kind = TransitionKind::dissolve;
    double seconds = 0;
    std::map<std::string, double> params;
    static constexpr std::string_view caseName = "transition";
    template <typename F> static void fields(F&& f) {
        f("cut", &Transition::cut);
        f("kind", &Transition::kind);
        f("seconds", &Transition::seconds);
        f("params", &Transition::params);
    }
    friend bool operator==(const Transition&, const Transition&) = default;
};

struct Zoom {
    double at = 0;
    bool cutIn = false;
    static constexpr std::string_view caseName = "zoom";
    template <typename F> static void fields(F&& f) {
        f("at", &Zoom::at);
        f("cutIn", &Zoom::cutIn);
    }
    friend bool operator==(const Zoom&, const Zoom&) = default;
};

struct TextMotion {
    TextMotionTarget target;
    std::optional<OverlayMotion> inMotion;
    std::optional<OverlayMotion> outMotion;
    std::optional<OverlayEmphasis> emphasis;
    static constexpr std::string_view caseName = "textMotion";
    template <typename F> static void fields(F&& f) {
        f("target", &TextMotion::target);
        f("inMotion", &TextMotion::inMotion);
        f("outMotion", &TextMotion::outMotion);
        f("emphasis", &TextMotion::emphasis);
    }
    friend bool operator==(const TextMotion&, const TextMotion&) = default;
};

struct Sticker {
    double at = 0;
    std::string emoji;
    double duration = 0;
    static constexpr std::string_view caseName = "sticker";
    template <typename F> static void fields(F&& f) {
        f("at", &Sticker::at);
        f("emoji", &Sticker::emoji);
        f("duration", &Sticker::duration);
    }
    friend bool operator==(const Sticker&, const Sticker&) = default;
};

struct PictureSticker {
    double at = 0;
    URL url;
    double duration = 0;
    static constexpr std::string_view caseName = "pictureSticker";
    template <typename F> static void fields(F&& f) {
        f("at", &PictureSticker::at);
        f("url", &PictureSticker::url);
        f("duration", &PictureSticker::duration);
    }
    friend bool operator==(const PictureSticker&, const PictureSticker&) = default;
};

struct OverlayMedia {
    double at = 0;
    URL url;
    std::optional<double> duration;
    static constexpr std::string_view caseName = "overlayMedia";
    template <typename F> static void fields(F&& f) {
        f("at", &OverlayMedia::at);
        f("url", &OverlayMedia::url);
        f("duration", &OverlayMedia::duration);
    }
    friend bool operator==(const OverlayMedia&, const OverlayMedia&) = default;
};

struct Effect {
    double at = 0;
    double duration = 0;
    VideoEffectKind kind = VideoEffectKind::shake;
    double intensity = 0;
    std::optional<double> speed;
    static constexpr std::string_view caseName = "effect";
    template <typename F> static void fields(F&& f) {
        f("at", &Effect::at);
        f("duration", &Effect::duration);
        f("kind", &Effect::kind);
        f("intensity", &Effect::intensity);
        f("speed", &Effect::speed);
    }
    friend bool operator==(const Effect&, const Effect&) = default;
};

struct Restore {
    std::string clip;
    double sourceStart = 0;
    double sourceEnd = 0;
    std::optional<double> at;
    static constexpr std::string_view caseName = "restore";
    template <typename F> static void fields(F&& f) {
        f("clip", &Restore::clip);
        f("sourceStart", &Restore::sourceStart);
        f("sourceEnd", &Restore::sourceEnd);
        f("at", &Restore::at);
    }
    friend bool operator==(const Restore&, const Restore&) = default;
};

struct Title {
    double at = 0;
    double duration = 0;
    std::string text;
    std::optional<TitleStyle> style;
    std::optional<double> verticalPct;
    static constexpr std::string_view caseName = "title";
    template <typename F> static void fields(F&& f) {
        f("at", &Title::at);
        f("duration", &Title::duration);
        f("text", &Title::text);
        f("style", &Title::style);
        f("verticalPct", &Title::verticalPct);
    }
    friend bool operator==(const Title&, const Title&) = default;
};

struct StockBroll {
    UUID request;
    double at = 0;
    URL url;
    double duration = 0;
    static constexpr std::string_view caseName = "stockBroll";
    template <typename F> static void fields(F&& f) {
        f("request", &StockBroll::request);
        f("at", &StockBroll::at);
        f("url", &StockBroll::url);
        f("duration", &StockBroll::duration);
    }
    friend bool operator==(const StockBroll&, const StockBroll&) = default;
};

struct LevelSpeech {
    static constexpr std::string_view caseName = "levelSpeech";
    template <typename F> static void fields(F&&) {}
    friend bool operator==(const LevelSpeech&, const LevelSpeech&) = default;
};

struct AudioClips {
    std::vector<UUID> ids;
    std::optional<double> volume;
    std::optional<double> fadeIn;
    std::optional<double> fadeOut;
    static constexpr std::string_view caseName = "audioClips";
    template <typename F> static void fields(F&& f) {
        f("ids", &AudioClips::ids);
        f("volume", &AudioClips::volume);
        f("fadeIn", &AudioClips::fadeIn);
        f("fadeOut", &AudioClips::fadeOut);
    }
    friend bool operator==(const AudioClips&, const AudioClips&) = default;
};

struct Reorder {
    std::vector<SourcePiece> order;
    static constexpr std::string_view caseName = "reorder";
    template <typename F> static void fields(F&& f) {
        f("order", &Reorder::order);
    }
    friend bool operator==(const Reorder&, const Reorder&) = default;
};

struct SetLayer {
    LayerItemRef item;
    LayerTarget target;
    double at = 0;
    static constexpr std::string_view caseName = "setLayer";
    template <typename F> static void fields(F&& f) {
        f("item", &SetLayer::item);
        f("target", &SetLayer::target);
        f("at", &SetLayer::at);
    }
    friend bool operator==(const SetLayer&, const SetLayer&) = default;
};

struct MoveLayer {
    UUID row;
    bool up = false;
    static constexpr std::string_view caseName = "moveLayer";
    template <typename F> static void fields(F&& f) {
        f("row", &MoveLayer::row);
        f("up", &MoveLayer::up);
    }
    friend bool operator==(const MoveLayer&, const MoveLayer&) = default;
};

struct RetypeText {
    UUID item;
    std::string text;
    double at = 0;
    static constexpr std::string_view caseName = "retypeText";
    template <typename F> static void fields(F&& f) {
        f("item", &RetypeText::item);
        f("text", &RetypeText::text);
        f("at", &RetypeText::at);
    }
    friend bool operator==(const RetypeText&, const RetypeText&) = default;
};

struct ReplaceText {
    std::string find;
    std::string replace;
    TextFindScope scope = TextFindScope::all;
    bool wholeWord = false;
    static constexpr std::string_view caseName = "replaceText";
    template <typename F> static void fields(F&& f) {
        f("find", &ReplaceText::find);
        f("replace", &ReplaceText::replace);
        f("scope", &ReplaceText::scope);
        f("wholeWord", &ReplaceText::wholeWord);
    }
    friend bool operator==(const ReplaceText&, const ReplaceText&) = default;
};

struct MuteRange {
    double start = 0;
    double end = 0;
    static constexpr std::string_view caseName = "muteRange";
    template <typename F> static void fields(F&& f) {
        f("start", &MuteRange::start);
        f("end", &MuteRange::end);
    }
    friend bool operator==(const MuteRange&, const MuteRange&) = default;
};

struct SoundRange {
    double start = 0;
    double end = 0;
    SoundRangeAction action;
    SoundRangeTarget target = SoundRangeTarget::all;
    std::optional<UUID> lane;
    static constexpr std::string_view caseName = "soundRange";
    template <typename F> static void fields(F&& f) {
        f("start", &SoundRange::start);
        f("end", &SoundRange::end);
        f("action", &SoundRange::action);
        f("target", &SoundRange::target);
        f("lane", &SoundRange::lane);
    }
    friend bool operator==(const SoundRange&, const SoundRange&) = default;
};

struct LaneLevel {
    UUID lane;
    std::optional<double> volumeDB;
    std::optional<bool> muted;
    std::optional<bool> ducked;
    std::optional<double> duckDB;
    static constexpr std::string_view caseName = "laneLevel";
    template <typename F> static void fields(F&& f) {
        f("lane", &LaneLevel::lane);
        f("volumeDB", &LaneLevel::volumeDB);
        f("muted", &LaneLevel::muted);
        f("ducked", &LaneLevel::ducked);
        f("duckDB", &LaneLevel::duckDB);
    }
    friend bool operator==(const LaneLevel&, const LaneLevel&) = default;
};

struct SoundJobKind {
    rediv::SoundJob value;
    static constexpr std::string_view caseName = "soundJob";
    template <typename F> static void fields(F&& f) {
        f("_0", &SoundJobKind::value);
    }
    friend bool operator==(const SoundJobKind&, const SoundJobKind&) = default;
};

struct Speed {
    SourcePiece shot;
    double at = 0;
    std::optional<double> speed;
    std::optional<SpeedCurve> curve;
    static constexpr std::string_view caseName = "speed";
    template <typename F> static void fields(F&& f) {
        f("shot", &Speed::shot);
        f("at", &Speed::at);
        f("speed", &Speed::speed);
        f("curve", &Speed::curve);
    }
    friend bool operator==(const Speed&, const Speed&) = default;
};

struct Color {
    std::vector<ColorChange> changes;
    std::optional<double> at;
    static constexpr std::string_view caseName = "color";
    template <typename F> static void fields(F&& f) {
        f("changes", &Color::changes);
        f("at", &Color::at);
    }
    friend bool operator==(const Color&, const Color&) = default;
};

struct Remove {
    std::vector<LayerItemRef> items;
    std::optional<double> at;
    static constexpr std::string_view caseName = "remove";
    template <typename F> static void fields(F&& f) {
        f("items", &Remove::items);
        f("at", &Remove::at);
    }
    friend bool operator==(const Remove&, const Remove&) = default;
};

struct Motion {
    MotionCommand value;
    static constexpr std::string_view caseName = "motion";
    template <typename F> static void fields(F&& f) {
        f("_0", &Motion::value);
    }
    friend bool operator==(const Motion&, const Motion&) = default;
};

struct InsertFrameKind {
    std::vector<LayerItemRef> items;
    std::optional<InsertFrame> frame;
    bool all = false;
    std::optional<double> at;
    static constexpr std::string_view caseName = "insertFrame";
    template <typename F> static void fields(F&& f) {
        f("items", &InsertFrameKind::items);
        f("frame", &InsertFrameKind::frame);
        f("all", &InsertFrameKind::all);
        f("at", &InsertFrameKind::at);
    }
    friend bool operator==(const InsertFrameKind&, const InsertFrameKind&) = default;
};

struct Stabilize {
    std::vector<SourcePiece> shots;
    std::optional<StabilizeLevel> level;
    std::optional<double> at;
    static constexpr std::string_view caseName = "stabilize";
    template <typename F> static void fields(F&& f) {
        f("shots", &Stabilize::shots);
        f("level", &Stabilize::level);
        f("at", &Stabilize::at);
    }
    friend bool operator==(const Stabilize&, const Stabilize&) = default;
};

struct VoiceOver {
    double at = 0;
    URL url;
    static constexpr std::string_view caseName = "voiceOver";
    template <typename F> static void fields(F&& f) {
        f("at", &VoiceOver::at);
        f("url", &VoiceOver::url);
    }
    friend bool operator==(const VoiceOver&, const VoiceOver&) = default;
};

struct Items {
    ItemEdit value;
    static constexpr std::string_view caseName = "items";
    template <typename F> static void fields(F&& f) {
        f("_0", &Items::value);
    }
    friend bool operator==(const Items&, const Items&) = default;
};

struct Look {
    LookEdit value;
    static constexpr std::string_view caseName = "look";
    template <typename F> static void fields(F&& f) {
        f("_0", &Look::value);
    }
    friend bool operator==(const Look&, const Look&) = default;
};

} // namespace PendingEditKinds

// One proposed change of a timeline that waits for the user to accept or
// refuse it. Its JSON form is exact: {"id", "kind", "title", "detail", "note"}
// with the kind an object of one member named after the kind (see
// case_union_json.h). Times are timeline seconds unless the name says source.
struct PendingEdit {
    // The 33 kinds, in their fixed order; each is a record of the kind's values.
    struct Kind {
        using Caption = PendingEditKinds::Caption;
        using Broll = PendingEditKinds::Broll;
        using Sfx = PendingEditKinds::Sfx;
        using Transition = PendingEditKinds::Transition;
        using Zoom = PendingEditKinds::Zoom;
        using TextMotion = PendingEditKinds::TextMotion;
        using Sticker = PendingEditKinds::Sticker;
        using PictureSticker = PendingEditKinds::PictureSticker;
        using OverlayMedia = PendingEditKinds::OverlayMedia;
        using Effect = PendingEditKinds::Effect;
        using Restore = PendingEditKinds::Restore;
        using Title = PendingEditKinds::Title;
        using StockBroll = PendingEditKinds::StockBroll;
        using LevelSpeech = PendingEditKinds::LevelSpeech;
        using AudioClips = PendingEditKinds::AudioClips;
        using Reorder = PendingEditKinds::Reorder;
        using SetLayer = PendingEditKinds::SetLayer;
        using MoveLayer = PendingEditKinds::MoveLayer;
        using RetypeText = PendingEditKinds::RetypeText;
        using ReplaceText = PendingEditKinds::ReplaceText;
        using MuteRange = PendingEditKinds::MuteRange;
        using SoundRange = PendingEditKinds::SoundRange;
        using LaneLevel = PendingEditKinds::LaneLevel;
        using SoundJobKind = PendingEditKinds::SoundJobKind;
        using Speed = PendingEditKinds::Speed;
        using Color = PendingEditKinds::Color;
        using Remove = PendingEditKinds::Remove;
        using Motion = PendingEditKinds::Motion;
        using InsertFrameKind = PendingEditKinds::InsertFrameKind;
        using Stabilize = PendingEditKinds::Stabilize;
        using VoiceOver = PendingEditKinds::VoiceOver;
        using Items = PendingEditKinds::Items;
        using Look = PendingEditKinds::Look;

        using Value = std::variant<Caption, Broll, Sfx, Transition, Zoom, TextMotion, Sticker, PictureSticker, OverlayMedia, Effect, Restore, Title, StockBroll, LevelSpeech, AudioClips, Reorder, SetLayer, MoveLayer, RetypeText, ReplaceText, MuteRange, SoundRange, LaneLevel, SoundJobKind, Speed, Color, Remove, Motion, InsertFrameKind, Stabilize, VoiceOver, Items, Look>;
        Value value;

        // The kind's key in JSON ("caption", "soundJob" …).
        std::string_view name() const;
        friend bool operator==(const Kind&, const Kind&) = default;
    };

    UUID id;
    Kind kind;
    std::string title;
    std::string detail;
    std::optional<std::string> note;

    // A new proposal: a fresh random id and no note.
    static PendingEdit make(Kind kind, std::string title, std::string detail);

    // The timeline second at which the edit acts; absent for kinds without one.
    std::optional<double> time() const;

    // Applies the edit to the document in place (pending_edit_apply.cpp): its
    // Thai undo name, or nothing when it did not apply (the document unchanged).
    // FIXME: only colour changes, restores and text replacements apply here
    // until the edit-op applier carries the other kinds.
    std::optional<std::string> apply(TimelineDocument& doc, const EditOpContext& context) const;
    // The edit with its times moved from `before` onto `after` (proposal_rebase.cpp);
    // nothing when a time it needs was cut away.
    std::optional<PendingEdit> rebased(const TimelineDocument& before, const TimelineDocument& after) const;
    // "ข้อเสนอ “<title>” ถูกทิ้ง — ช่วงที่อ้างถึงถูกตัดออกไปแล้ว"
    std::string cutAwayNote() const;
    bool isRestore() const { return std::holds_alternative<Kind::Restore>(kind.value); }

    friend bool operator==(const PendingEdit&, const PendingEdit&) = default;
};

template <> struct JSONCoding<PendingEdit::Kind> {
    static std::string typeName() { return "PendingEdit.Kind"; }
    static Result<PendingEdit::Kind> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const PendingEdit::Kind& kind) { return CaseUnion<PendingEdit::Kind::Value>::encode(kind.value); }
};

// Every key but "note" is required; a failure anywhere inside the kind fails
// the whole record.
template <> struct JSONCoding<PendingEdit> {
    static std::string typeName() { return "PendingEdit"; }
    static Result<PendingEdit> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const PendingEdit& edit);
};

} // namespace rediv
