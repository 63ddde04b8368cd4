/*
 * Checks parseJson, which reads text into a Json value and names it, with the caller's label, in
 * its error messages. Each result is compared with a fixed compact dump and with the library's own
 * Json::parse, so the two readers must agree value for value and in member order. Malformed text
 * and text nested past maxJsonNesting must fail as format errors. A large object must keep its
 * members in input order.
 */
#include "domain/json_text.h"

#include "tests/domain/failure_expectations.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlane {
namespace {

using test::Failure;
using test::failsWith;

// Wraps a single 0 in the given opening and closing text, levels times over. For example,
// nested(2, "[", "]") gives "[[0]]", and levels 0 gives "0".
std::string nested(std::size_t levels, const char *open, const char *close)
{
    std::string text;
    for (std::size_t level = 0; level < levels; ++level)
        text += open;
    text += "0";
    for (std::size_t level = 0; level < levels; ++level)
        text += close;
    return text;
}

TEST(ParseJsonTest, ReadsWhatTheLibraryReadsMemberForMember)
{
    struct Case {
        const char *text;
        const char *written; // the compact form of what was read
    };
    // The cases cover member order kept rather than sorted, integers at both 64-bit extremes, and
    // floats written with a decimal point. They also cover non-ASCII text and escapes, whitespace
    // around tokens, a bare string, and a number in exponent form: -0.5e2 is read as the double
    // -50 and written as -50.0.
    const Case cases[] = {
        {R"({"z":1,"a":2.0,"m":[1,2.5,"x",null,true,{"b":{}}],"big":18446744073709551615,"min":-9223372036854775808})",
         R"({"z":1,"a":2.0,"m":[1,2.5,"x",null,true,{"b":{}}],"big":18446744073709551615,"min":-9223372036854775808})"},
        {R"( { "é" : "“α”\n" , "e" : [ ] } )", "{\"é\":\"“α”\\n\",\"e\":[]}"},
        {R"({"a":1,"b":{"c":2},"a":{"d":3}})", R"({"a":{"d":3},"b":{"c":2}})"}, // first place, last value
        {R"([{"y":1,"x":2},[],{}])", R"([{"y":1,"x":2},[],{}])"},
        {R"("text")", R"("text")"},
        {"-0.5e2", "-50.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Json read = parseJson(c.text, "The text");
        EXPECT_EQ(read.dump(), c.written);
        // This check ties parseJson to the library parser, so a wrapper that read a value
        // differently fails here even if its dump happened to match.
        EXPECT_EQ(read, Json::parse(c.text));
    }
}

TEST(ParseJsonTest, TextThatIsNotJsonIsAFormatError)
{
    // Covers empty and blank input, unclosed containers, trailing commas, two top-level values, a
    // truncated literal, a bad escape, a missing colon, single quotes and 1e999, which no double
    // can hold. Each must give the message built from the label passed in.
    for (const char *text : {"", "   ", "{", R"({"a":})", "[1,]", "{} {}", "nul", R"("\x")", R"({"a" 1})", "1e999",
                             R"({"a":1,})", "'a'"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(failsWith([&] { parseJson(text, "The phone's reply"); }, Failure::format,
                              "The phone's reply is not valid JSON."));
    }
}

TEST(ParseJsonTest, NestingIsBoundedAtItsLimit)
{
    const std::string tooDeep = "The reply nests arrays and objects more than 128 levels deep.";
    struct Case {
        std::string text;
        bool readable;
    };
    // Exactly maxJsonNesting levels read and one more fails. The fourth case opens an object and
    // an array per step, so it nests 2 × (maxJsonNesting / 2 + 1) deep, which passes the limit
    // whether the limit is odd or even.
    const Case cases[] = {
        {nested(maxJsonNesting, "[", "]"), true},
        {nested(maxJsonNesting, R"({"a":)", "}"), true},
        {nested(maxJsonNesting + 1, "[", "]"), false},
        {nested(maxJsonNesting / 2 + 1, R"({"a":[)", "]}"), false},
        {nested(100'000, "[", "]"), false}, // far too deep for a recursive copy: refused before anything is built
    };
    for (const Case &c : cases) {
        // Traces the length rather than the text, since the deepest case is 200,001 characters
        // long.
        SCOPED_TRACE(c.text.size());
        if (c.readable)
            EXPECT_NO_THROW(parseJson(c.text, "The reply"));
        else
            EXPECT_TRUE(failsWith([&] { parseJson(c.text, "The reply"); }, Failure::format, tooDeep));
    }
}

TEST(ParseJsonTest, ObjectOfAHundredThousandMembersKeepsTheirOrder)
{
    constexpr int members = 100'000;
    std::string text = "{";
    // Keys run from k100000 down to k1, an order unlike sorted order, so a reader that sorted
    // members fails the walk below. Only the last member has no trailing comma, and it closes the
    // object.
    for (int index = members; index > 0; --index)
        text += "\"k" + std::to_string(index) + "\":" + std::to_string(index) + (index > 1 ? "," : "}");
    const Json read = parseJson(text, "The reply");
    ASSERT_EQ(read.size(), static_cast<std::size_t>(members));
    int expected = members;
    for (const auto &[key, value] : read.items()) {
        ASSERT_EQ(key, "k" + std::to_string(expected));
        ASSERT_EQ(value, expected);
        --expected;
    }
    // Lookup by key must still work on an object that keeps insertion order.
    EXPECT_EQ(read.find("k1")->get<int>(), 1);
}

} // namespace
} // namespace vorlane
