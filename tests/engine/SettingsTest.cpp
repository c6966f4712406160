// Abracadino — tests of the settings file and the JSON reader and writer beneath it.
#include "engine/store/Settings.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Gives each test a folder of its own. The settings file is not created here, so a test that skips
// Write sees a missing file.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string. It
        // holds the real folder name afterwards.
        std::string pattern = ::testing::TempDir() + "abra-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _path = _dir + "/settings.json";
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // reads it. Binary mode leaves the bytes as given.
    void Write(const std::string& text) { std::ofstream(_path, std::ios::binary) << text; }

    std::string _dir;
    std::string _path;
    Settings _settings;
};

TEST_F(SettingsFileTest, ReadsIntegersStringsAndBooleansFromTheFile)
{
    // Starts with a UTF-8 byte order mark, which the reader has to skip. The values cover the
    // forms that still count as an integer, such as 4.0 and 2e3, plus a null and a repeated key.
    Write("\xEF\xBB\xBF{\n"
          "  \"MomentoDeOfrecerValorar\": 3,\n"
          "  \"SpanishCode\": \"es-MX\",\n"
          "  \"negativo\": -2147483648,\n"
          "  \"redondo\": 4.0,\n"
          "  \"exponente\": 2e3,\n"
          "  \"promocionintensiva\": true,\n"
          "  \"nada\": null,\n"
          "  \"texto\": \"5\",\n"
          "  \"repetido\": 1, \"repetido\": 2\n"
          "}\n");
    LogCapture log;
    ASSERT_TRUE(_settings.Load(_path));
    // None of these forms deserves a warning, not even the null or the repetition.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(_settings.GetInt("MomentoDeOfrecerValorar", -1), 3);
    EXPECT_EQ(_settings.GetString("SpanishCode", "es-ES"), "es-MX");
    // The lowest 32-bit value: its magnitude is one more than the largest positive int, so the
    // sign has to be taken into account before the range is checked.
    EXPECT_EQ(_settings.GetInt("negativo", 0), -2147483648);
    EXPECT_EQ(_settings.GetInt("redondo", 0), 4);
    EXPECT_EQ(_settings.GetInt("exponente", 0), 2000);
    EXPECT_EQ(_settings.GetInt("promocionintensiva", 0), 1);
    // A null counts as an absent key, so the caller's default applies.
    EXPECT_FALSE(_settings.Has("nada"));
    EXPECT_EQ(_settings.GetInt("nada", 9), 9);
    EXPECT_EQ(_settings.GetInt("texto", 0), 5);  // a service hands a numeric text out as a number
    // The conversion works both ways: a number is also handed out as its text.
    EXPECT_EQ(_settings.GetString("MomentoDeOfrecerValorar", ""), "3");
    // The last of two equal keys wins.
    EXPECT_EQ(_settings.GetInt("repetido", 0), 2);
    EXPECT_EQ(_settings.GetString("EnglishCode", "en-US"), "en-US");
    // Text that is not a number gives the default, not 0 or an error.
    EXPECT_EQ(_settings.GetInt("SpanishCode", -1), -1);
}

TEST_F(SettingsFileTest, NumbersThatAreNoIntegerFallBackWithAWarning)
{
    // 2147483648 is one past the largest 32-bit value. 1e400 is too big for a double, and 1e-400
    // is so small that a double turns it into 0, yet it must not be accepted as the integer 0.
    Write(R"({"fraccion": 2.5, "grande": 2147483648, "enorme": 1e400, "diminuto": 1e-400,
              "lista": [1, 2], "objeto": {"a": 1}, "bueno": 7})");
    LogCapture log;
    // One bad value does not spoil the file: Load succeeds, the bad keys are left out and "bueno"
    // is still read.
    ASSERT_TRUE(_settings.Load(_path));
    for (const char* key : {"fraccion", "grande", "enorme", "diminuto", "lista", "objeto"}) {
        EXPECT_FALSE(_settings.Has(key)) << key;
        EXPECT_EQ(_settings.GetInt(key, -7), -7) << key;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("\"") + key + "\" in " + _path)) << key;
    }
    EXPECT_TRUE(log.Contains("is not an integer (2.5)"));
    EXPECT_TRUE(log.Contains("out of the integer range (2147483648)"));
    EXPECT_EQ(_settings.GetInt("bueno", 0), 7);
}

TEST_F(SettingsFileTest, AMissingOrMalformedFileLeavesTheDefaults)
{
    // Set before the failing Load to show that loading starts from empty: values from earlier do
    // not survive it.
    _settings.SetInt("viejo", 1);
    LogCapture log;
    EXPECT_FALSE(_settings.Load(_path));
    // A missing file is only Info, since running on the defaults is normal; a malformed one is a
    // Warning.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "no settings file at " + _path));
    EXPECT_FALSE(_settings.Has("viejo"));

    Write("{\n  \"a\": 1,\n  \"b\": tru\n}");
    log.Clear();
    EXPECT_FALSE(_settings.Load(_path));
    // Both numbers count from 1. In the third line, two spaces, "b", the colon and a space fill
    // columns 1 to 7, so column 8 is where the bad word starts, not where it breaks off.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, _path + " is not valid JSON at line 3, column 8")) << log.Lines()[0].text;
    // Although "a" was read before the error, nothing from a malformed file is kept.
    EXPECT_FALSE(_settings.Has("a"));
    EXPECT_EQ(_settings.GetString("b", "porDefecto"), "porDefecto");
}

TEST(JsonTest, MalformedTextIsRefusedWithItsPosition)
{
    struct Case {
        const char* text;
        std::size_t offset;
    };
    // Offsets count bytes from 0 and point at what cannot be accepted. In {"a": 01} the 0 at 6 is
    // a complete number, so the 1 at 7 is refused. An unknown escape is reported at its backslash,
    // a bad hex digit at the digit itself, and an unclosed string at the end of the text. "[1]"
    // fails at 0 because the top level must be an object.
    const Case cases[] = {
        {"", 0},
        {"[1]", 0},
        {"{\"a\" 1}", 5},
        {"{\"a\": 1,}", 8},
        {"{\"a\": 01}", 7},
        {"{\"a\": +1}", 6},
        {"{\"a\": 1.}", 8},
        {"{\"a\": NaN}", 6},
        {"{\"a\": \"open", 11},
        {"{\"a\": \"tab\there\"}", 10},
        {"{\"a\": \"\\x\"}", 7},
        {"{\"a\": \"\\u12G4\"}", 11},
        {"{\"a\": [1, }", 10},
        {"{\"a\": 1} x", 9},
        {"{a: 1}", 1},
    };
    for (auto& c : cases) {
        JsonError error;
        EXPECT_FALSE(Json::ParseObject(c.text, &error)) << c.text;
        EXPECT_EQ(error.offset, c.offset) << c.text << ": " << error.message;
        EXPECT_FALSE(error.message.empty());
    }
    // The brackets balance, so only a limit on depth can refuse this text. A parser that recursed
    // without one could run out of stack.
    std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    JsonError error;
    EXPECT_FALSE(Json::ParseObject(deep, &error));
    EXPECT_NE(error.message.find("too deeply"), std::string::npos);
}

TEST(JsonTest, StringEscapesDecodeToUtf8)
{
    // A raw literal, so the backslashes reach the parser. The pair decodes as 0x10000 + (0x3E <<
    // 10) + 0x195 = U+1F995, while a half without its partner has no character of its own.
    auto members = Json::ParseObject(R"({"s": "a\"b\\c\/d\b\f\n\r\t", "u": "\u00f1\u0416\u20ac",
                                        "pair": "\ud83e\udd95", "lone": "\ud83e!", "low": "\udd95",
                                        "nul": "x\u0000y", "raw": "ñ🦕"})");
    ASSERT_TRUE(members);
    // Returns a marker for an absent key, so a lost member shows up as a failed comparison.
    auto get = [&](const std::string& name) {
        for (auto& [key, value] : *members)
            if (key == name)
                return value.text;
        return std::string("<missing>");
    };
    EXPECT_EQ(get("s"), "a\"b\\c/d\b\f\n\r\t");
    EXPECT_EQ(get("u"), "ñЖ€");
    EXPECT_EQ(get("pair"), "🦕");
    // A lone half becomes U+FFFD, bytes EF BF BD, and the "!" after it is kept, not swallowed as
    // part of a pair.
    EXPECT_EQ(get("lone"), "\xEF\xBF\xBD!");
    EXPECT_EQ(get("low"), "\xEF\xBF\xBD");
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_EQ(get("nul"), std::string("x\0y", 3));
    EXPECT_EQ(get("raw"), "ñ🦕");
}

TEST(JsonTest, WrittenObjectsReadBackTheSame)
{
    // Members is an ordered list of pairs, so the result can be compared by position. The texts
    // hold what a writer has to escape: quotes, backslashes, control characters and a zero byte,
    // in a key as well as in values.
    Json::Members members = {
        {"texto", {JsonValue::Kind::String, false, "comillas \" barra \\ salto\n tab\t ctrl\x01 del\x7f ñ 🦕"}},
        {"clave \"rara\"", {JsonValue::Kind::String, false, std::string("nul\0", 4)}},
        {"numero", {JsonValue::Kind::Number, false, "-12"}},
        {"si", {JsonValue::Kind::Bool, true, ""}},
        {"nada", {JsonValue::Kind::Null, false, ""}},
    };
    std::string text = Json::WriteObject(members);
    // The newline inside "texto" must be written as an escape, so the whole object stays on one
    // line.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    auto back = Json::ParseObject(text);
    ASSERT_TRUE(back) << text;
    ASSERT_EQ(back->size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ((*back)[i].first, members[i].first);
        EXPECT_EQ((*back)[i].second.kind, members[i].second.kind);
        EXPECT_EQ((*back)[i].second.text, members[i].second.text);
        EXPECT_EQ((*back)[i].second.boolean, members[i].second.boolean);
    }
}

TEST(JsonTest, InvalidUtf8IsWrittenAsReplacementCharacters)
{
    // Truncated sequence, stray continuation, overlong form, an encoded surrogate, past U+10FFFF.
    EXPECT_EQ(Json::Quote("a\xC3"), "\"a\\ufffd\"");
    EXPECT_EQ(Json::Quote("\x80z"), "\"\\ufffdz\"");
    // Each bad byte gets its own replacement. C0 AF would be an overlong form of "/", so neither
    // byte can be kept.
    EXPECT_EQ(Json::Quote("\xC0\xAF"), "\"\\ufffd\\ufffd\"");
    // These three bytes would decode to U+D800, a surrogate, which UTF-8 does not allow.
    EXPECT_EQ(Json::Quote("\xED\xA0\x80"), "\"\\ufffd\\ufffd\\ufffd\"");
    // Would decode to 0x110000, one past the last code point.
    EXPECT_EQ(Json::Quote("\xF4\x90\x80\x80"), "\"\\ufffd\\ufffd\\ufffd\\ufffd\"");
    // A valid four-byte sequence passes through as it is, not as an escape.
    EXPECT_EQ(Json::Quote("\xF0\x9F\xA6\x95"), "\"\xF0\x9F\xA6\x95\"");
}

} // namespace
} // namespace engine
