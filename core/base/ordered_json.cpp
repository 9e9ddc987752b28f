#include "base/ordered_json.h"

#include "base/assert.h"

namespace rediv {
namespace {

void newline(std::string& out, JSONWriteOptions options, int depth) {
    if (!options.pretty)
        return;
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// A leaf nested at `depth`: the plain writer's text, its line breaks indented
// to the depth.
bool writeLeaf(std::string& out, const JSONValue& value, JSONWriteOptions options, int depth) {
    Result<std::string> text = writeJSON(value, options);
    if (!text)
        return false;
    if (!options.pretty || depth == 0) {
        out += *text;
        return true;
    }
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    for (char c : *text) {
        out += c;
        if (c == '\n')
            out += indent;
    }
    return true;
}

} // namespace

OrderedJSON& OrderedJSON::add(std::string key, OrderedJSON value) {
    auto* members = std::get_if<Members>(&m_value);
    REDIV_ASSERT(members, "add on an ordered JSON value that is not an object");
    members->emplace_back(std::move(key), std::move(value));
    return *this;
}

OrderedJSON& OrderedJSON::push(OrderedJSON value) {
    auto* elements = std::get_if<Elements>(&m_value);
    REDIV_ASSERT(elements, "push on an ordered JSON value that is not an array");
    elements->push_back(std::move(value));
    return *this;
}

Result<std::string> OrderedJSON::write(JSONWriteOptions options) const {
    std::string out;
    if (!writeTo(out, options, 0))
        return Error::invalidInput("JSON cannot hold a NaN or infinite number");
    return out;
}

bool OrderedJSON::writeTo(std::string& out, JSONWriteOptions options, int depth) const {
    if (const auto* leaf = std::get_if<JSONValue>(&m_value))
        return writeLeaf(out, *leaf, options, depth);
    if (const auto* members = std::get_if<Members>(&m_value)) {
        if (members->empty()) {
            out += "{}";
            return true;
        }
        out += '{';
        for (std::size_t i = 0; i < members->size(); ++i) {
            if (i > 0)
                out += ',';
            newline(out, options, depth + 1);
            if (!writeLeaf(out, JSONValue((*members)[i].first), options, 0))
                return false;
            out += options.pretty ? ": " : ":";
            if (!(*members)[i].second.writeTo(out, options, depth + 1))
                return false;
        }
        newline(out, options, depth);
        out += '}';
        return true;
    }
    const auto& elements = std::get<Elements>(m_value);
    if (elements.empty()) {
        out += "[]";
        return true;
    }
    out += '[';
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += ',';
        newline(out, options, depth + 1);
        if (!elements[i].writeTo(out, options, depth + 1))
            return false;
    }
    newline(out, options, depth);
    out += ']';
    return true;
}

} // namespace rediv
