#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// A JSON value whose objects keep their members in the order they were added,
// for files whose field order is part of their form. Leaves are plain
// `JSONValue`s (an object leaf keeps byte order).
class OrderedJSON {
public:
    using Members = std::vector<std::pair<std::string, OrderedJSON>>;
    using Elements = std::vector<OrderedJSON>;

    OrderedJSON() = default;
    template <typename T>
        requires std::constructible_from<JSONValue, T>
    OrderedJSON(T value) : m_value(JSONValue(std::move(value))) {}

    static OrderedJSON object() { return OrderedJSON(Members{}); }
    static OrderedJSON array() { return OrderedJSON(Elements{}); }

    // Appends a member (an object) or an element (an array); the caller made
    // the value with `object()` or `array()`.
    OrderedJSON& add(std::string key, OrderedJSON value);
    OrderedJSON& push(OrderedJSON value);

    // Pretty output matches `writeJSON`'s (2-space indentation, "key": value).
    // A NaN or infinity anywhere fails.
    Result<std::string> write(JSONWriteOptions options = {}) const;

private:
    explicit OrderedJSON(Members members) : m_value(std::move(members)) {}
    explicit OrderedJSON(Elements elements) : m_value(std::move(elements)) {}
    bool writeTo(std::string& out, JSONWriteOptions options, int depth) const;

    std::variant<JSONValue, Members, Elements> m_value;
};

} // namespace rediv
