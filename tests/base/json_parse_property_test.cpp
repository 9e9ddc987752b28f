// parseJSON against the stepwise reader, value for value, on seeded documents
// (Thai text, escapes, extreme doubles, big integers, nesting near the cap,
// repeated keys) and on damaged copies of them; and parse, write, parse again.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "base/json_parse_reference.h"
#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

// Same kind, same number form (exact integer or double, bit for bit), same
// text, same members in the same order.
::testing::AssertionResult identical(const JSONValue& a, const JSONValue& b, const std::string& path = "$") {
    if (a.kind() != b.kind())
        return ::testing::AssertionFailure() << path << ": kinds differ";
    switch (a.kind()) {
    case JSONValue::Kind::Number: {
        if (a.isInteger() != b.isInteger())
            return ::testing::AssertionFailure() << path << ": one number is an exact integer, the other not";
        if (a.isInteger()) {
            if (!(a == b))
                return ::testing::AssertionFailure() << path << ": integers differ";
            return ::testing::AssertionSuccess();
        }
        const double x = a.asNumber(), y = b.asNumber();
        if (std::signbit(x) != std::signbit(y) || !(x == y))
            return ::testing::AssertionFailure() << path << ": " << x << " != " << y;
        return ::testing::AssertionSuccess();
    }
    case JSONValue::Kind::Array: {
        const auto& x = a.asArray();
        const auto& y = b.asArray();
        if (x.size() != y.size())
            return ::testing::AssertionFailure() << path << ": lengths differ";
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (auto same = identical(x[i], y[i], path + "[" + std::to_string(i) + "]"); !same)
                return same;
        }
        return ::testing::AssertionSuccess();
    }
    case JSONValue::Kind::Object: {
        const auto& x = a.asObject();
        const auto& y = b.asObject();
        if (x.size() != y.size())
            return ::testing::AssertionFailure() << path << ": member counts differ";
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->first != j->first)
                return ::testing::AssertionFailure() << path << ": keys differ";
            if (auto same = identical(i->second, j->second, path + "." + i->first); !same)
                return same;
        }
        return ::testing::AssertionSuccess();
    }
    default:
        return a == b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << path << ": values differ";
    }
}

// Builds JSON text directly, so number spellings, escapes and repeated keys
// reach the readers as a file would hold them.
class DocumentMaker {
public:
    explicit DocumentMaker(std::uint64_t seed) : m_random(seed) {}

    std::string document() {
        std::string out;
        value(out, 0);
        return out;
    }

    // A chain of `levels` nested containers around a number.
    static std::string nested(std::size_t levels) {
        std::string out;
        for (std::size_t i = 0; i < levels; ++i)
            out += i % 2 == 0 ? "[" : "{\"k\":";
        out += "1";
        for (std::size_t i = levels; i-- > 0;)
            out += i % 2 == 0 ? "]" : "}";
        return out;
    }

private:
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random); }

    void value(std::string& out, int depth) {
        const std::size_t choice = pick(depth > 5 ? 6 : 9);
        switch (choice) {
        case 0: out += "null"; return;
        case 1: out += pick(2) ? "true" : "false"; return;
        case 2:
        case 3: number(out); return;
        case 4:
        case 5: string(out); return;
        case 6:
        case 7: object(out, depth); return;
        default: array(out, depth); return;
        }
    }

    void number(std::string& out) {
        static const char* const kSpellings[] = {
            "0", "-0", "0.0", "-0.0", "1", "-1", "1080", "1080.0", "1e3", "1E+3", "2.5e-3", "29.97",
            "0.1", "0.30000000000000004", "1.7976931348623157e308", "-1.7976931348623157e308", "5e-324",
            "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324", "1e-400",
            "123456789.123456789e-5", "9007199254740991", "9007199254740992", "9007199254740993",
            "-9007199254740993", "8999999999999999", "9000000000000000", "9223372036854775807",
            "-9223372036854775808", "9223372036854775808", "18446744073709551615", "18446744073709551616",
            "-9223372036854775809", "123456789012345678901234567890", "1.0e16", "12345678901234567",
            "0.1000000000000000055511151231257827", "1e308", "6.02214076e23", "-2.5E-10",
        };
        if (pick(3) == 0) {
            // Random digits, fraction and exponent.
            if (pick(4) == 0)
                out += '-';
            out += static_cast<char>('1' + pick(9));
            for (std::size_t i = pick(20); i > 0; --i)
                out += static_cast<char>('0' + pick(10));
            if (pick(2) != 0) {
                out += '.';
                for (std::size_t i = 1 + pick(18); i > 0; --i)
                    out += static_cast<char>('0' + pick(10));
            }
            if (pick(3) == 0)
                out += "e" + std::to_string(static_cast<int>(pick(600)) - 300);
            return;
        }
        out += kSpellings[pick(std::size(kSpellings))];
    }

    void string(std::string& out) {
        static const char* const kPieces[] = {
            "ลดราคา", " 50% ", "วันนี้เท่านั้น", "ก", "่", "ำ", "a", "Z", " ", "/", "\\/", "\\\"", "\\\\", "\\n", "\\t",
            "\\r", "\\b", "\\f", "\\u0000", "\\u0001", "\\u001f", "\\u0e01", "\\u0E01", "\\ud83d\\ude00", "😀",
            "\\u00e9", "é", "\\u2028", "\u2028", "\x7f", "key", "id",
        };
        out += '"';
        for (std::size_t i = pick(8); i > 0; --i)
            out += kPieces[pick(std::size(kPieces))];
        out += '"';
    }

    void key(std::string& out) {
        static const char* const kKeys[] = {"a", "b", "id", "ก", "", "aa", "B", "duration", "\\u0061", "key"};
        out += '"';
        out += kKeys[pick(std::size(kKeys))];
        out += '"';
    }

    void object(std::string& out, int depth) {
        out += '{';
        for (std::size_t i = pick(7); i > 0; --i) {
            key(out);
            out += pick(4) == 0 ? " : " : ":";
            value(out, depth + 1);
            if (i > 1)
                out += pick(4) == 0 ? " ,\n" : ",";
        }
        out += '}';
    }

    void array(std::string& out, int depth) {
        out += '[';
        for (std::size_t i = pick(7); i > 0; --i) {
            value(out, depth + 1);
            if (i > 1)
                out += ",";
        }
        out += ']';
    }

    std::mt19937_64 m_random;
};

// Both readers accept or both refuse; accepted values are identical and
// refusals carry the same text.
void expectSameAsReference(const std::string& text, JSONReadOptions options = {}) {
    Result<JSONValue> fast = parseJSON(text, options);
    Result<JSONValue> reference = parseJSONReference(text, options);
    ASSERT_EQ(fast.ok(), reference.ok()) << text.substr(0, 300)
                                         << (fast.ok() ? "" : "\nfast: " + fast.error().message)
                                         << (reference.ok() ? "" : "\nreference: " + reference.error().message);
    if (!fast.ok()) {
        EXPECT_EQ(fast.error().message, reference.error().message);
        return;
    }
    EXPECT_TRUE(identical(*fast, *reference)) << text.substr(0, 300);
}

TEST(JSONParseProperty, SeededDocumentsReadAsTheReferenceReadsThem) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        DocumentMaker maker(seed);
        const std::string text = maker.document();
        SCOPED_TRACE("seed " + std::to_string(seed));
        expectSameAsReference(text);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(JSONParseProperty, DamagedDocumentsFailOrReadAsTheReferenceDoes) {
    std::mt19937_64 random(2024);
    const char kNoise[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '0', '-', 'e', '.', ' ', '\x01', '\xff', '\xe0',
                           '\x80', 'u', 'n', 't'};
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        std::string text = DocumentMaker(seed).document();
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        switch (seed % 4) {
        case 0: text.erase(at(random), 1); break;
        case 1: text.insert(at(random), 1, kNoise[random() % std::size(kNoise)]); break;
        case 2: text[at(random)] = kNoise[random() % std::size(kNoise)]; break;
        default: text.resize(at(random)); break;
        }
        SCOPED_TRACE("seed " + std::to_string(seed));
        expectSameAsReference(text);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(JSONParseProperty, NestingAroundTheCapReadsAsTheReferenceReadsIt) {
    for (std::size_t levels : {1, 511, 512, 513, 1024, 1025, 2100}) {
        SCOPED_TRACE("levels " + std::to_string(levels));
        expectSameAsReference(DocumentMaker::nested(levels));
        expectSameAsReference(DocumentMaker::nested(levels), {.maxDepth = 2000});
    }
    EXPECT_OK(parseJSON(DocumentMaker::nested(512)));
    EXPECT_ERROR(parseJSON(DocumentMaker::nested(513)), ErrorCode::InvalidInput);
}

TEST(JSONParseProperty, WrittenTextReadsBackAsTheSameValue) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Result<JSONValue> first = parseJSON(DocumentMaker(seed).document());
        ASSERT_OK(first);
        for (bool pretty : {false, true}) {
            Result<std::string> text = writeJSON(*first, {.pretty = pretty});
            ASSERT_OK(text);
            Result<JSONValue> again = parseJSON(*text);
            ASSERT_OK(again);
            // Same values; a whole double may come back as an exact integer.
            EXPECT_EQ(*again, *first) << *text;
            EXPECT_EQ(*writeJSON(*again, {.pretty = pretty}), *text);
        }
    }
}

} // namespace
} // namespace rediv
