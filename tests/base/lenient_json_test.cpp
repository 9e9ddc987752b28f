#include "base/lenient_json.h"

#include "support/test_support.h"

namespace rediv {
namespace {

// A small record element for the list tests: {"n": <integer>}.
struct Element {
    std::int64_t n = 0;
    friend bool operator==(const Element&, const Element&) = default;
};

} // namespace

template <> struct JSONCoding<Element> {
    static std::string typeName() { return "Element"; }
    static Result<Element> decode(const JSONValue& json, const JSONDecoder& decoder) {
        if (!json.isObject())
            return typeMismatch("Element", json);
        Result<std::int64_t> n = decodeField<std::int64_t>(json, "n", decoder);
        if (!n)
            return n.error();
        return Element{*n};
    }
    static JSONValue encode(const Element& e) {
        JSONValue::Object out;
        encodeField(out, "n", e.n);
        return out;
    }
};

namespace {

JSONValue parse(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    EXPECT_TRUE(json.ok()) << text;
    return json.ok() ? *json : JSONValue();
}

std::string compact(const JSONValue& value) { return writeJSON(value).valueOr("<unwritable>"); }

struct Decoding {
    std::shared_ptr<DecodeIssues> issues = std::make_shared<DecodeIssues>();
    JSONDecoder decoder{issues};
    UnreadableJSON unreadable;
};

TEST(LenientJSON, MissingOrNullListReadsAsNothingWithoutIssue) {
    for (const char* text : {R"({})", R"({"list":null})"}) {
        Decoding d;
        auto list = decodeLossyArray<Element>(parse(text), "list", d.unreadable, d.decoder);
        EXPECT_FALSE(list.has_value()) << text;
        EXPECT_TRUE(d.issues->messages.empty());
        EXPECT_TRUE(d.unreadable.isEmpty());
    }
}

TEST(LenientJSON, NonListIsKeptAndReadsAsEmptyList) {
    Decoding d;
    auto list = decodeLossyArray<Element>(parse(R"({"list":"text"})"), "list", d.unreadable, d.decoder);
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(d.unreadable.values.at("list"), JSONValue("text"));
    EXPECT_EQ(d.issues->messages, std::vector<std::string>{"list: not a list — kept as-is"});
}

TEST(LenientJSON, BadElementIsSetAsideAndWrittenBackInPlace) {
    Decoding d;
    auto list = decodeLossyArray<Element>(parse(R"({"list":[{"n":1},{"n":"bad"},{"n":2}]})"), "list", d.unreadable,
                                          d.decoder);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, (std::vector<Element>{{1}, {2}}));
    ASSERT_NE(d.unreadable.preserved("list"), nullptr);
    EXPECT_EQ(*d.unreadable.preserved("list"), (std::vector<PreservedItem>{{1, parse(R"({"n":"bad"})")}}));
    EXPECT_EQ(d.issues->messages, std::vector<std::string>{"list[1]: unreadable Element — kept as-is, not shown"});

    const auto* kept = d.unreadable.preserved("list");
    struct Case {
        std::vector<Element> values;
        const char* written;
    };
    const Case cases[] = {
        {{{1}, {2}}, R"({"list":[{"n":1},{"n":"bad"},{"n":2}]})"},
        {{{2}}, R"({"list":[{"n":2},{"n":"bad"}]})"},
        {{}, R"({"list":[{"n":"bad"}]})"},
    };
    for (const Case& c : cases) {
        JSONValue::Object out;
        encodeMerged(out, "list", c.values, kept);
        EXPECT_EQ(compact(out), c.written);
    }
}

TEST(LenientJSON, MergeOrdersPreservedByIndexAndPutsOverflowAtTheEnd) {
    struct Case {
        const char* name;
        std::vector<PreservedItem> preserved;
        const char* written;
    };
    const Case cases[] = {
        {"BeyondTheEnd", {{5, "five"}, {2, "two"}}, R"({"l":[{"n":1},{"n":2},"two","five"]})"},
        {"EqualIndexKeepsStoredOrder", {{0, "a"}, {0, "b"}}, R"({"l":["a","b",{"n":1},{"n":2}]})"},
        {"NoneIsAPlainList", {}, R"({"l":[{"n":1},{"n":2}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JSONValue::Object out;
        encodeMerged(out, "l", std::vector<Element>{{1}, {2}}, &c.preserved);
        EXPECT_EQ(compact(out), c.written);
    }
}

TEST(LenientJSON, ForgivingKeepsTheBadValueAndNotesTheDefaultLine) {
    Decoding d;
    double value = decodeForgiving<double>(parse(R"({"rate":[1,2]})"), "rate", 30.0, d.unreadable, d.decoder);
    EXPECT_EQ(value, 30.0);
    EXPECT_EQ(d.unreadable.values.at("rate"), parse("[1,2]"));
    EXPECT_EQ(d.issues->messages,
              std::vector<std::string>{"rate: unreadable Double — using the default, original kept"});
}

TEST(LenientJSON, DecodeOrDropsTheBadValueAndNamesTheFallback) {
    struct Case {
        const char* json;
        std::string line;
    };
    Decoding d;
    EXPECT_EQ(decodeOr<double>(parse(R"({"k":[1]})"), "k", 30.0, d.decoder), 30.0);
    EXPECT_EQ(decodeOr<bool>(parse(R"({"k":1})"), "k", false, d.decoder), false);
    EXPECT_EQ(decodeOr<std::optional<double>>(parse(R"({"k":"x"})"), "k", std::nullopt, d.decoder), std::nullopt);
    EXPECT_EQ(decodeOr<double>(parse(R"({"k":null})"), "k", 0.5, d.decoder), 0.5);
    EXPECT_EQ(decodeOr<double>(parse(R"({"k":2})"), "k", 0.5, d.decoder), 2.0);
    EXPECT_TRUE(d.unreadable.isEmpty());
    EXPECT_EQ(d.issues->messages, (std::vector<std::string>{"k: unreadable Double — using 30.0",
                                                            "k: unreadable Bool — using false",
                                                            "k: unreadable Optional<Double> — using nil"}));
}

TEST(LenientJSON, UnknownKeysAreKeptButNeverOverwriteKnownOnes) {
    const std::string_view known[] = {"a"};
    const std::string_view learned[] = {"a", "b"};
    auto unknown = unknownKeys(parse(R"({"a":1,"b":{"x":[1,2]},"c":3})"), known);
    EXPECT_EQ(unknown.size(), 2u);
    JSONValue::Object out;
    out["a"] = 9;
    encodeUnknownKeys(out, unknown, known);
    EXPECT_EQ(compact(out), R"({"a":9,"b":{"x":[1,2]},"c":3})");

    JSONValue::Object later;
    later["b"] = "mine";
    encodeUnknownKeys(later, unknown, learned);
    EXPECT_EQ(compact(later), R"({"b":"mine","c":3})");
}

TEST(LenientJSON, WithoutCollectorReadingBehavesTheSame) {
    JSONDecoder quiet;
    UnreadableJSON unreadable;
    auto list = decodeLossyArray<Element>(parse(R"({"l":[1,{"n":2}]})"), "l", unreadable, quiet);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->size(), 1u);
    EXPECT_EQ(unreadable.preserved("l")->size(), 1u);
}

TEST(LenientJSON, EmptyItemListCountsAsEmpty) {
    UnreadableJSON unreadable;
    unreadable.items["tracks"] = {};
    EXPECT_TRUE(unreadable.isEmpty());
    unreadable.unknownKeys["x"] = 1;
    EXPECT_FALSE(unreadable.isEmpty());
}

TEST(LenientJSON, RawValuesKeepTheirKind) {
    JSONDecoder decoder;
    EXPECT_EQ(compact(*JSONCoding<RawJSON>::decode(parse("[3,true,\"3\"]"), decoder)), "[3,true,\"3\"]");
    EXPECT_FALSE(JSONCoding<double>::decode(parse("true"), decoder).ok());
    EXPECT_FALSE(JSONCoding<double>::decode(parse("\"3\""), decoder).ok());
}

TEST(LenientJSON, IntegersReadOnlyFromWholeNumbersThatFit) {
    JSONDecoder decoder;
    EXPECT_EQ(*JSONCoding<std::int64_t>::decode(3.0, decoder), 3);
    EXPECT_FALSE(JSONCoding<std::int64_t>::decode(3.5, decoder).ok());
    EXPECT_FALSE(JSONCoding<std::int64_t>::decode(1e300, decoder).ok());
    EXPECT_FALSE(JSONCoding<int>::decode(1e12, decoder).ok());
}

TEST(LenientJSON, DoublesPrintAsTheIssueLinesShowThem) {
    const std::pair<double, const char*> cases[] = {
        {30, "30.0"}, {0.5, "0.5"}, {-2, "-2.0"}, {0, "0.0"}, {1e-5, "1e-05"}, {1e16, "1e+16"}, {29.97, "29.97"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(describeDouble(value), text);
}

} // namespace
} // namespace rediv
