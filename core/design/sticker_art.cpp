#include "design/sticker_art.h"

#include "base/graphemes.h"
#include "base/hash_mix.h"

#include <algorithm>
#include <type_traits>

namespace rediv::StickerArt {

namespace {

double clamped(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}

double characters(std::string_view text) {
    return static_cast<double>(Graphemes::count(text));
}

double chatAspect(const Chat& chat) {
    const double n = characters(chat.text);
    switch (chat.kind) {
    case ChatKind::message:
        return clamped(0.24 * n + 1.0, 1.6, 3.0);
    case ChatKind::comic:
    case ChatKind::think:
        return clamped(0.26 * n + 0.8, 1.4, 2.6);
    case ChatKind::typing:
        return 1.5;
    }
    return 1.5;
}

double doodleAspect(DoodleKind kind) {
    switch (kind) {
    case DoodleKind::arrow:
    case DoodleKind::circle:
        return 1.4;
    case DoodleKind::underline:
    case DoodleKind::squiggle:
        return 2.4;
    case DoodleKind::lines:
        return 1.0;
    }
    return 1.0;
}

double letteringAspect(const Lettering& lettering) {
    double longest = 4; // a lettering without lines measures as four characters
    if (!lettering.lines.empty()) {
        longest = 0;
        for (const Line& line : lettering.lines)
            longest = std::max(longest, characters(line.text));
    }
    return clamped(0.2 * longest + 0.4, 1.3, 2.4);
}

// Every payload field in order.
struct PayloadHash {
    std::size_t seed;

    void operator()(const std::string& text) { hashMix(seed, hashText(text)); }
    void operator()(Color color) { hashMix(seed, std::hash<Color>()(color)); }
    void operator()(bool flag) { hashMix(seed, std::hash<bool>()(flag)); }
    template <typename E>
    requires std::is_enum_v<E>
    void operator()(E value) {
        hashMix(seed, std::hash<std::underlying_type_t<E>>()(static_cast<std::underlying_type_t<E>>(value)));
    }
    void operator()(const Line& line) {
        (*this)(line.text);
        (*this)(line.color);
        (*this)(line.face);
    }
    template <typename T> void operator()(const std::vector<T>& list) {
        hashMix(seed, list.size());
        for (const T& element : list)
            (*this)(element);
    }
};

} // namespace

std::string_view rawValue(Face face) {
    switch (face) {
    case Face::kanit:
        return "Kanit-Black";
    case Face::chonburi:
        return "Chonburi-Regular";
    case Face::sriracha:
        return "Sriracha-Regular";
    case Face::pattaya:
        return "Pattaya-Regular";
    case Face::itim:
        return "Itim-Regular";
    case Face::mitr:
        return "Mitr-Bold";
    case Face::prompt:
        return "Prompt-Black";
    }
    return "";
}

double aspect(const Art& art) {
    struct Measure {
        double operator()(const Emoji&) const { return 1.0; }
        double operator()(const Badge& a) const { return clamped(0.36 * characters(a.text) + 0.5, 1.5, 3.4); }
        double operator()(const Burst&) const { return 1.25; }
        double operator()(const Word& a) const { return clamped(0.36 * characters(a.text) + 0.5, 1.5, 3.4); }
        double operator()(const DieCut&) const { return 1.0; }
        double operator()(const NameTag&) const { return 1.3; }
        double operator()(const RoadSign&) const { return 1.05; }
        double operator()(const Signpost&) const { return 1.15; }
        double operator()(const Hashtag& a) const {
            return clamped(0.34 * characters(a.text) + 0.7, 1.5, 3.4);
        }
        double operator()(const Chunky& a) const {
            return clamped(0.34 * characters(a.text) + 0.7, 1.5, 3.4);
        }
        double operator()(const Chat& a) const { return chatAspect(a); }
        double operator()(const Tap& a) const {
            return a.kind == TapKind::like ? 1.1 : clamped(0.22 * characters(a.text) + 1.2, 2.0, 3.0);
        }
        double operator()(const Pointer&) const { return 1.0; }
        double operator()(const Stamp&) const { return 0.9; }
        double operator()(const Seal&) const { return 1.0; }
        double operator()(const Ticket& a) const {
            return clamped(0.24 * characters(a.text) + 0.9, 1.7, 3.2);
        }
        double operator()(const Rubber& a) const { return clamped(0.2 * characters(a.text) + 0.7, 1.6, 2.8); }
        double operator()(const Doodle& a) const { return doodleAspect(a.kind); }
        double operator()(const Tape& a) const { return clamped(0.24 * characters(a.text) + 0.9, 1.7, 3.2); }
        double operator()(const Lettering& a) const { return letteringAspect(a); }
        double operator()(const Calendar&) const { return 0.9; }
        double operator()(const Price&) const { return 1.6; }
        double operator()(const Loading&) const { return 2.4; }
        double operator()(const Rec&) const { return 1.6; }
        double operator()(const Live&) const { return 2.0; }
        double operator()(const Rating&) const { return 2.2; }
        double operator()(const Countdown&) const { return 1.0; }
        double operator()(const Drawn&) const { return 1.0; }
    };
    return std::visit(Measure{}, art);
}

std::size_t hash(const Art& art) {
    PayloadHash h{0};
    hashMix(h.seed, art.index());
    std::visit(
        [&h](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Emoji> || std::is_same_v<T, DieCut>) {
                h(payload.emoji);
            } else if constexpr (std::is_same_v<T, Badge>) {
                h(payload.text), h(payload.first), h(payload.second), h(payload.third);
            } else if constexpr (std::is_same_v<T, Burst> || std::is_same_v<T, Hashtag> ||
                                 std::is_same_v<T, Seal> || std::is_same_v<T, Ticket>) {
                h(payload.text), h(payload.first), h(payload.second);
            } else if constexpr (std::is_same_v<T, Word> || std::is_same_v<T, NameTag> ||
                                 std::is_same_v<T, Rubber> || std::is_same_v<T, Tape>) {
                h(payload.text), h(payload.color);
            } else if constexpr (std::is_same_v<T, RoadSign>) {
                h(payload.heading), h(payload.message);
            } else if constexpr (std::is_same_v<T, Signpost>) {
                h(payload.oneArm), h(payload.otherArm);
            } else if constexpr (std::is_same_v<T, Chunky>) {
                h(payload.text), h(payload.first), h(payload.second), h(payload.face);
            } else if constexpr (std::is_same_v<T, Chat> || std::is_same_v<T, Tap>) {
                h(payload.text), h(payload.kind);
            } else if constexpr (std::is_same_v<T, Pointer> || std::is_same_v<T, Drawn>) {
                h(payload.kind);
            } else if constexpr (std::is_same_v<T, Stamp>) {
                h(payload.emoji), h(payload.caption), h(payload.color);
            } else if constexpr (std::is_same_v<T, Doodle>) {
                h(payload.kind), h(payload.color);
            } else if constexpr (std::is_same_v<T, Lettering>) {
                h(payload.lines), h(payload.flag);
            } else if constexpr (std::is_same_v<T, Calendar>) {
                h(payload.month), h(payload.day), h(payload.color);
            } else if constexpr (std::is_same_v<T, Price>) {
                h(payload.now), h(payload.before);
            } else if constexpr (std::is_same_v<T, Loading>) {
                h(payload.text);
            } else if constexpr (std::is_same_v<T, Countdown>) {
                h(payload.texts);
            } else {
                static_assert(std::is_same_v<T, Rec> || std::is_same_v<T, Live> || std::is_same_v<T, Rating>);
            }
        },
        art);
    return h.seed;
}

} // namespace rediv::StickerArt
