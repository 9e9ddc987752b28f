#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/json_coding.h"

namespace rediv {

// The JSON form of the edit unions (pending-edit kinds, sound jobs, item
// edits …): one member named after the case, whose value is an object of the
// case's values; an unnamed value sits under "_0", a case without values is
// the empty object, and absent optionals are left out (null reads as absent).
//
// A case record declares
//   static constexpr std::string_view caseName = "caption";
//   template <typename F> static void fields(F&& f) { f("near", &Caption::near); … }
// and the union is a std::variant of such records.

template <typename T> struct IsOptionalValue : std::false_type {};
template <typename T> struct IsOptionalValue<std::optional<T>> : std::true_type {};

template <typename Case> JSONValue encodeCasePayload(const Case& value) {
    JSONValue::Object object;
    Case::fields([&](std::string_view key, auto member) {
        using T = std::remove_cvref_t<decltype(value.*member)>;
        if constexpr (IsOptionalValue<T>::value)
            encodeFieldIfPresent(object, key, value.*member);
        else
            encodeField(object, key, value.*member);
    });
    return object;
}

// Every required value must be there with its own JSON type; members the case
// does not know are ignored.
template <typename Case> Result<Case> decodeCasePayload(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return Error::invalidInput(std::string(Case::caseName) + ": " + typeMismatch("Dictionary", json).message);
    Case out;
    std::optional<Error> failure;
    Case::fields([&](std::string_view key, auto member) {
        if (failure)
            return;
        using T = std::remove_cvref_t<decltype(out.*member)>;
        if constexpr (IsOptionalValue<T>::value) {
            auto read = decodeFieldIfPresent<typename T::value_type>(json, key, decoder);
            if (read)
                out.*member = std::move(*read);
            else
                failure = read.error();
        } else {
            auto read = decodeField<T>(json, key, decoder);
            if (read)
                out.*member = std::move(*read);
            else
                failure = read.error();
        }
    });
    if (failure)
        return Error::invalidInput(std::string(Case::caseName) + ": " + failure->message);
    return out;
}

template <typename Variant> struct CaseUnion;

template <typename... Cases> struct CaseUnion<std::variant<Cases...>> {
    using Variant = std::variant<Cases...>;
    static constexpr std::array<std::string_view, sizeof...(Cases)> names{Cases::caseName...};

    static JSONValue encode(const Variant& value) {
        return std::visit(
            [](const auto& chosen) {
                using C = std::decay_t<decltype(chosen)>;
                JSONValue::Object object;
                object.emplace(std::string(C::caseName), encodeCasePayload(chosen));
                return JSONValue(std::move(object));
            },
            value);
    }

    static Result<Variant> decode(const JSONValue& json, const JSONDecoder& decoder) {
        Result<OneCaseMember> member = findOneCase(json, names);
        if (!member)
            return member.error();
        return decodeAt(member->index, *member->value, decoder, std::index_sequence_for<Cases...>());
    }

private:
    template <std::size_t... I>
    static Result<Variant> decodeAt(std::size_t index, const JSONValue& payload, const JSONDecoder& decoder,
                                    std::index_sequence<I...>) {
        using Reader = Result<Variant> (*)(const JSONValue&, const JSONDecoder&);
        static constexpr Reader readers[] = {[](const JSONValue& json, const JSONDecoder& d) -> Result<Variant> {
            using C = std::variant_alternative_t<I, Variant>;
            Result<C> read = decodeCasePayload<C>(json, d);
            if (!read)
                return read.error();
            return Variant(std::in_place_index<I>, std::move(*read));
        }...};
        return readers[index](payload, decoder);
    }
};

} // namespace rediv
