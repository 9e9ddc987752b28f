#include "editing/item_edit.h"

namespace rediv {

namespace {

template <typename Owner>
Result<Owner> decodeUnionOf(const JSONValue& json, const JSONDecoder& decoder) {
    auto value = CaseUnion<typename Owner::Value>::decode(json, decoder);
    if (!value)
        return value.error();
    return Owner{std::move(*value)};
}

} // namespace

Result<TextMotionTarget> JSONCoding<TextMotionTarget>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    return decodeUnionOf<TextMotionTarget>(json, decoder);
}

Result<ItemEdit> JSONCoding<ItemEdit>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    return decodeUnionOf<ItemEdit>(json, decoder);
}

std::optional<double> ItemEdit::time() const {
    struct Visitor {
        std::optional<double> operator()(const Timing& e) const { return e.at; }
        std::optional<double> operator()(const Split& e) const { return e.at; }
        std::optional<double> operator()(const Effect& e) const { return e.at; }
        std::optional<double> operator()(const NoTransition& e) const { return e.cut; }
        std::optional<double> operator()(const InsertSpeed& e) const { return e.at; }
        std::optional<double> operator()(const Row&) const { return std::nullopt; }
        std::optional<double> operator()(const Group& e) const { return e.at; }
        std::optional<double> operator()(const Ungroup&) const { return std::nullopt; }
        std::optional<double> operator()(const RenameGroup&) const { return std::nullopt; }
        std::optional<double> operator()(const MoveGroup& e) const { return e.at; }
    };
    return std::visit(Visitor{}, value);
}

std::string_view ItemEdit::symbol() const {
    struct Visitor {
        std::string_view operator()(const Timing&) const { return "arrow.left.and.right"; }
        std::string_view operator()(const Split&) const { return "scissors"; }
        std::string_view operator()(const Effect&) const { return "sparkles"; }
        std::string_view operator()(const NoTransition&) const { return "rectangle.split.2x1"; }
        std::string_view operator()(const InsertSpeed&) const { return "speedometer"; }
        std::string_view operator()(const Row& e) const { return e.locked ? "lock" : "eye"; }
        std::string_view operator()(const Group&) const { return "square.on.square.dashed"; }
        std::string_view operator()(const Ungroup&) const { return "square.on.square.dashed"; }
        std::string_view operator()(const RenameGroup&) const { return "square.on.square.dashed"; }
        std::string_view operator()(const MoveGroup&) const { return "square.on.square.dashed"; }
    };
    return std::visit(Visitor{}, value);
}

} // namespace rediv
