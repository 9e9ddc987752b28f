#include "base/json_parse_reference.h"

#include <nlohmann/json.hpp>

namespace rediv {
namespace {

// Builds a JSONValue from the library's SAX events, so the library's own DOM
// (and its template weight) never appears outside this file.
class Builder final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Builder(std::size_t maxDepth) : m_maxDepth(maxDepth) {}

    bool null() override { return put(JSONValue()); }
    bool boolean(bool value) override { return put(JSONValue(value)); }
    bool number_integer(number_integer_t value) override { return put(JSONValue(static_cast<std::int64_t>(value))); }
    bool number_unsigned(number_unsigned_t value) override { return put(JSONValue(static_cast<std::uint64_t>(value))); }
    bool number_float(number_float_t value, const string_t&) override { return put(JSONValue(value)); }
    bool string(string_t& value) override { return put(JSONValue(std::move(value))); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& value) override {
        m_keys.push_back(std::move(value));
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& error) override {
        std::string what = error.what();
        // The library prefixes "[json.exception.parse_error.101] parse error at line 1, column 2: ".
        if (auto colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        return fail("invalid JSON at byte " + std::to_string(position) + ": " + what);
    }

    JSONValue takeRoot() { return std::move(m_root); }
    const std::string& failure() const { return m_failure; }

private:
    // One open container: an array's elements, or an object's members in
    // text order (sorted, last repeated key kept, when it closes).
    struct Frame {
        bool isObject = false;
        JSONValue::Array elements;
        JSONObject::Members members;
    };

    bool fail(std::string message) {
        if (m_failure.empty())
            m_failure = std::move(message);
        return false;
    }

    // Places a finished value into its parent, or makes it the root.
    bool put(JSONValue value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return true;
        }
        Frame& parent = m_stack.back();
        if (parent.isObject) {
            parent.members.emplace_back(std::move(m_keys.back()), std::move(value));
            m_keys.pop_back();
        } else {
            parent.elements.push_back(std::move(value));
        }
        return true;
    }

    bool open(bool isObject) {
        if (m_stack.size() >= m_maxDepth)
            return fail("JSON nested deeper than " + std::to_string(m_maxDepth) + " levels");
        m_stack.push_back(Frame{isObject, {}, {}});
        return true;
    }

    bool close() {
        Frame done = std::move(m_stack.back());
        m_stack.pop_back();
        if (done.isObject)
            return put(JSONObject::fromMembers(std::move(done.members)));
        return put(std::move(done.elements));
    }

    std::size_t m_maxDepth;
    std::vector<Frame> m_stack;
    std::vector<std::string> m_keys;
    JSONValue m_root;
    std::string m_failure;
};

} // namespace

Result<JSONValue> parseJSONReference(std::string_view text, JSONReadOptions options) {
    Builder builder(options.maxDepth);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                       /*strict=*/true);
    } catch (const std::exception& e) {
        return Error::invalidInput(std::string("invalid JSON: ") + e.what());
    }
    if (!ok) {
        std::string failure = builder.failure().empty() ? "invalid JSON" : builder.failure();
        return Error::invalidInput(std::move(failure));
    }
    return builder.takeRoot();
}

} // namespace rediv
