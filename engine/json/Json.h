// Abracadino — a small JSON reader and writer: flat objects (settings, event lines) and whole documents.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct JsonValue {
    // Nested objects and arrays are checked for well-formedness and skipped: their contents
    // are not kept.
    enum class Kind { Null, Bool, Number, String, Nested };
    Kind kind = Kind::Null;
    bool boolean = false;
    // A string's decoded UTF-8 text, or a number exactly as written ("12", "-3.5e2").
    std::string text;
};

// One value of a whole document: nested objects and arrays are kept.
struct JsonNode {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    // A named member; a pair holding a still incomplete JsonNode would not be allowed here.
    struct Named;

    Kind kind = Kind::Null;
    bool boolean = false;
    // A string's decoded UTF-8 text, or a number exactly as written ("12", "-3.5e2").
    std::string text;
    std::vector<JsonNode> items;  // an array's values
    std::vector<Named> members;   // an object's members, in file order

    // The member of that name (the last one when a name is repeated); null when absent or not an object.
    const JsonNode* Member(std::string_view name) const;
    // A number's value; nothing for other kinds or a number too large for a double ("1e999").
    std::optional<double> AsNumber() const;
};

struct JsonNode::Named {
    std::string name;
    JsonNode value;
};

struct JsonError {
    std::size_t offset = 0;
    int line = 1;    // counted from 1
    int column = 1;  // in bytes, counted from 1
    std::string message;
};

class Json {
public:
    using Members = std::vector<std::pair<std::string, JsonValue>>;

    // Reads a document whose top level is one object, members in file order (a repeated name
    // appears twice; readers take the last). Nothing on malformed text; the error, when asked
    // for, says where and why.
    static std::optional<Members> ParseObject(std::string_view text, JsonError* error = nullptr);

    // Reads a whole document of any top-level value, nested objects and arrays kept, with the same
    // strict grammar, depth limit and errors as ParseObject.
    static std::optional<JsonNode> Parse(std::string_view text, JsonError* error = nullptr);

    // Appends text as a quoted JSON string. Quotes, backslashes and control characters are
    // escaped; bytes that are not valid UTF-8 become U+FFFD so every line written stays valid.
    static void AppendString(std::string& out, std::string_view text);
    static std::string Quote(std::string_view text);

    // One-line object of the members; a Nested value is written as null (its contents are gone).
    static std::string WriteObject(const Members& members);
};

} // namespace engine
