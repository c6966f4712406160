// Abracadino — tests of the whole-document JSON reader.
#include "engine/json/Json.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Covers the reader's results on one document: nesting, a repeated name, escapes, the kinds of
// value and how a number is read from its text.
TEST(JsonTest, DocumentsKeepNestedObjectsAndArraysInFileOrder)
{
    auto doc = Json::Parse("\xEF\xBB\xBF"
                           R"( {"b": {"clips": [{"synth": "pop", "gain": -2.5e-1}, [], {}, null]},
                                "a": [true, false, "\ud83e\udd95", 0], "b": 7} )");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->kind, JsonNode::Kind::Object);
    ASSERT_EQ(doc->members.size(), 3u);
    EXPECT_EQ(doc->members[0].name, "b");
    EXPECT_EQ(doc->members[1].name, "a");
    // A repeated name: the member lookup takes the last, the list keeps both.
    EXPECT_EQ(doc->Member("b")->AsNumber(), 7.0);
    EXPECT_EQ(doc->Member("nada"), nullptr);

    const JsonNode* clips = doc->members[0].value.Member("clips");
    ASSERT_TRUE(clips);
    ASSERT_EQ(clips->kind, JsonNode::Kind::Array);
    ASSERT_EQ(clips->items.size(), 4u);
    EXPECT_EQ(clips->items[0].Member("synth")->text, "pop");
    // A number node keeps its spelling in text and is converted by AsNumber: "-2.5e-1" gives
    // -0.25.
    EXPECT_EQ(clips->items[0].Member("gain")->text, "-2.5e-1");
    EXPECT_EQ(clips->items[0].Member("gain")->AsNumber(), -0.25);
    EXPECT_EQ(clips->items[1].kind, JsonNode::Kind::Array);
    EXPECT_TRUE(clips->items[1].items.empty());
    EXPECT_EQ(clips->items[2].kind, JsonNode::Kind::Object);
    EXPECT_EQ(clips->items[3].kind, JsonNode::Kind::Null);
    // Member() on something that is not an object finds nothing.
    EXPECT_EQ(clips->Member("synth"), nullptr);

    const JsonNode& a = doc->members[1].value;
    ASSERT_EQ(a.items.size(), 4u);
    EXPECT_EQ(a.items[0].kind, JsonNode::Kind::Bool);
    EXPECT_TRUE(a.items[0].boolean);
    EXPECT_FALSE(a.items[1].boolean);
    EXPECT_EQ(a.items[2].text, "🦕");
    EXPECT_EQ(a.items[2].AsNumber(), std::nullopt);  // a string is no number
    EXPECT_EQ(a.items[3].AsNumber(), 0.0);

    // Any value may stand at the top; a number too large for a double reads but has no value.
    auto big = Json::Parse(" 1e999 ");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->kind, JsonNode::Kind::Number);
    EXPECT_EQ(big->AsNumber(), std::nullopt);
}

TEST(JsonTest, MalformedDocumentsAreRefusedWithWhereAndWhy)
{
    struct Case {
        const char* text;
        std::size_t offset;
        int line, column;
    };
    const Case cases[] = {
        {"", 0, 1, 1},
        {"  \n ", 4, 2, 2},
        {"[1, 2\n]x", 7, 2, 2},
        {"[1, 2\n", 6, 2, 1},
        {"{\"a\": [1, {\"b\": 2,}]}", 18, 1, 19},
        {"{\"a\":\n  [1 2]}", 11, 2, 6},
        {"[01]", 2, 1, 3},
        {"[-]", 2, 1, 3},
        {"[tru]", 1, 1, 2},
        {"{\"a\": {\"b\" 1}}", 11, 1, 12},
        {"[\"\\ud83e\\uZZ95\"]", 10, 1, 11},
        {"{\"s\": \"line\nbreak\"}", 11, 1, 12},
        {"[1,]", 3, 1, 4},
        {"{\"a\": 1}}", 8, 1, 9},
    };
    for (auto& c : cases) {
        // Made afresh for each case, so a message or position left by the case before cannot
        // satisfy the checks.
        JsonError error;
        EXPECT_FALSE(Json::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.offset, c.offset) << c.text << ": " << error.message;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.column, c.column) << c.text;
        EXPECT_FALSE(error.message.empty()) << c.text;
    }
}

TEST(JsonTest, NestingIsLimitedBeforeTheStackIs)
{
    // nested(3) is "[[[]]]": valid at any depth, so only the limit can refuse it.
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    EXPECT_TRUE(Json::Parse(nested(64)));
    JsonError error;
    EXPECT_FALSE(Json::Parse(nested(65), &error));
    // Brackets start at offset 0, so the 65th, the first one past the limit, is at 64.
    EXPECT_EQ(error.offset, 64u);
    EXPECT_NE(error.message.find("too deeply"), std::string::npos);
    EXPECT_FALSE(Json::Parse(nested(100000), &error));
}

} // namespace
} // namespace engine
