#include "base/json_value.h"

#include <mutex>

#include <simdjson.h>

#include "base/json_parse_reference.h"

namespace rediv {
namespace {

// Texts up to this size reuse one parser per thread. Larger texts share one
// parser for the process: its buffers (about ten times the text) are made
// once, not on every load, and held once, not per thread. A thread that finds
// it busy takes a parser of its own for that text.
constexpr std::size_t kKeptParserCapacity = std::size_t{256} << 10;

// Copies simdjson's validated tape into our value. Nothing here can meet bad
// JSON; only the nesting cap is ours to check.
class TapeReader {
public:
    explicit TapeReader(std::size_t maxDepth) : m_maxDepth(maxDepth) {}

    bool tooDeep() const { return m_tooDeep; }

    // `depth` counts the containers around `element`.
    JSONValue read(simdjson::dom::element element, std::size_t depth) {
        switch (element.type()) {
        case simdjson::dom::element_type::ARRAY:
            return readArray(element.get_array().value_unsafe(), depth);
        case simdjson::dom::element_type::OBJECT:
            return readObject(element.get_object().value_unsafe(), depth);
        case simdjson::dom::element_type::INT64:
            return JSONValue(element.get_int64().value_unsafe());
        case simdjson::dom::element_type::UINT64:
            return JSONValue(element.get_uint64().value_unsafe());
        case simdjson::dom::element_type::DOUBLE:
            return JSONValue(element.get_double().value_unsafe());
        case simdjson::dom::element_type::STRING:
            return JSONValue(element.get_string().value_unsafe());
        case simdjson::dom::element_type::BOOL:
            return JSONValue(element.get_bool().value_unsafe());
        case simdjson::dom::element_type::NULL_VALUE:
            return JSONValue();
        }
        return JSONValue();
    }

private:
    bool enter(std::size_t depth) {
        if (depth >= m_maxDepth)
            m_tooDeep = true;
        return !m_tooDeep;
    }

    JSONValue readArray(simdjson::dom::array array, std::size_t depth) {
        if (!enter(depth))
            return JSONValue();
        JSONValue::Array elements;
        elements.reserve(array.size());
        for (simdjson::dom::element element : array)
            elements.push_back(read(element, depth + 1));
        return JSONValue(std::move(elements));
    }

    JSONValue readObject(simdjson::dom::object object, std::size_t depth) {
        if (!enter(depth))
            return JSONValue();
        JSONObject::Members members;
        members.reserve(object.size());
        for (simdjson::dom::key_value_pair field : object)
            members.emplace_back(std::string(field.key), read(field.value, depth + 1));
        return JSONValue(JSONObject::fromMembers(std::move(members)));
    }

    std::size_t m_maxDepth;
    bool m_tooDeep = false;
};

// The value of a text simdjson accepts, or nothing: an error of any kind, an
// integer beyond 64 bits (simdjson refuses it) or nesting past the cap all go
// to the stepwise reader, which gives the value or the error text.
std::optional<JSONValue> parseFast(simdjson::dom::parser& parser, std::string_view text, std::size_t maxDepth) {
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    TapeReader reader(maxDepth);
    JSONValue value = reader.read(root, 0);
    if (reader.tooDeep())
        return std::nullopt;
    return value;
}

} // namespace

Result<JSONValue> parseJSON(std::string_view text, JSONReadOptions options) {
    std::optional<JSONValue> value;
    if (text.size() <= kKeptParserCapacity) {
        thread_local simdjson::dom::parser kept;
        value = parseFast(kept, text, options.maxDepth);
    } else {
        static std::mutex sharedInUse;
        static simdjson::dom::parser shared;
        std::unique_lock<std::mutex> lock(sharedInUse, std::try_to_lock);
        if (lock.owns_lock()) {
            value = parseFast(shared, text, options.maxDepth);
        } else {
            simdjson::dom::parser once;
            value = parseFast(once, text, options.maxDepth);
        }
    }
    if (value)
        return std::move(*value);
    return parseJSONReference(text, options);
}

} // namespace rediv
