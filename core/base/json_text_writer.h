#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// Writes JSON text into one growing buffer, either from a whole value or
// piece by piece, so a record can write itself without building a value tree
// first. Both roads give the bytes writeJSON gives for the same value: keys in
// byte order (an object's members may come in any order: at its end they are
// put in order, the last of repeated keys kept), the same number forms and
// escapes, the same indentation.
//
// Piece by piece: beginObject, then key and one value for each member, then
// endObject; beginArray, values, endArray. A value is a scalar call, value()
// of a whole JSONValue, or a nested begin/end pair. A NaN or infinity makes
// the text fail (finish answers the error) but writing goes on harmlessly.
class JSONTextWriter {
public:
    explicit JSONTextWriter(JSONWriteOptions options = {});

    void null();
    void boolean(bool value);
    void number(double value);
    void integer(std::int64_t value);
    void string(std::string_view text);
    void value(const JSONValue& value);

    void beginObject();
    void key(std::string_view name);
    void endObject();
    void beginArray();
    void endArray();

    bool failed() const { return m_failed; }
    // The text, or the error of a NaN or infinite number.
    Result<std::string> finish();

private:
    struct Frame {
        bool isObject = false;
        bool ordered = true;        // members came in strictly rising key order
        std::size_t count = 0;      // members or elements so far
        std::size_t bodyStart = 0;  // text offset just after the opening bracket
        std::size_t firstMember = 0; // index into m_members
        std::size_t keysStart = 0;  // offset into m_keys
    };
    // One member of an open object: its raw key (in m_keys) and its text
    // from the quoted key to the end of its value.
    struct Member {
        std::size_t keyAt = 0;
        std::size_t keyLength = 0;
        std::size_t textStart = 0;
        std::size_t textEnd = 0;
    };

    // Before a value: the element separator inside an array.
    void beforeValue();
    void writeTree(const JSONValue& value, std::size_t depth);
    void writeTreeArray(const JSONValue::Array& elements, std::size_t depth);
    void writeTreeObject(const JSONValue::Object& members, std::size_t depth);
    void writeString(std::string_view text);
    void writeDouble(double value);
    template <typename I> void writeInteger(I value);
    void newline(std::size_t depth);
    std::size_t nextEscape(std::string_view text, std::size_t from) const;
    std::string_view keyOf(const Member& member) const { return {m_keys.data() + member.keyAt, member.keyLength}; }
    // Rewrites the members of the closing object in key order.
    void putInOrder(const Frame& frame);

    JSONWriteOptions m_options;
    std::string m_out;
    std::vector<Frame> m_frames;
    std::vector<Member> m_members;
    std::string m_keys;
    std::string m_scratch;
    bool m_failed = false;
};

} // namespace rediv
