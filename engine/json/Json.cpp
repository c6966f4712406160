// Abracadino — a small JSON reader and writer: flat objects and whole documents.
#include "engine/json/Json.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace engine {
namespace {

// Deep enough for any hand-written file; shallow enough that hostile input cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Encodes one code point as one to four bytes, with the lead byte giving the length and each later
// byte carrying six bits: U+20AC becomes E2 82 AC. No range check is made here; String() has
// already replaced lone surrogates, and the highest pair it can join gives U+10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms of ASCII, and 80 to BF only continue a sequence,
    // so these leads reach the final else and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // overlong
        if (lead == 0xED)
            high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads below: a sequence cut off by the end of the text would otherwise
    // be read past its last byte.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    // The second byte has been held to its narrower range above; the third and fourth may be
    // anything from 80 to BF.
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// A recursive-descent reader used for one document: Document() calls Value(), which calls
// Container() for nesting, which calls Value() again for each item. All share _pos, and each
// method leaves it just past what it read. A failure is recorded by Fail() and travels up as false
// or nullopt. The text is only viewed, so the caller's buffer must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    // A whole document; with objectOnly its first character must open an object.
    std::optional<JsonNode> Document(bool objectOnly)
    {
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (_text.substr(0, 3) == "\xEF\xBB\xBF")
            _pos = 3;
        SkipSpace();
        if (objectOnly && (Peek() != '{' || _pos >= _text.size()))
            return Fail("expected '{' at the start of the object");
        JsonNode root;
        if (!Value(root, 0))
            return std::nullopt;
        SkipSpace();
        // One value is the whole document, so "{} x" is refused with the error placed at the x.
        if (_pos < _text.size())
            return Fail(objectOnly ? "unexpected text after the object" : "unexpected text after the document");
        return root;
    }

    JsonError Error() const
    {
        JsonError error;
        error.offset = _errorPos;
        error.message = _message;
        for (std::size_t i = 0; i < _errorPos && i < _text.size(); ++i) {
            if (_text[i] == '\n') {
                ++error.line;
                error.column = 1;
            } else {
                ++error.column;
            }
        }
        return error;
    }

private:
    // The '\0' at the end looks the same as a NUL byte in the text, so a caller that must tell
    // them apart compares _pos with the size as well.
    char Peek() const { return _pos < _text.size() ? _text[_pos] : '\0'; }

    // Only the first failure is kept, and an empty _message is the sign that none has happened, so
    // every message must be non-empty. The position is taken from _pos at the call: move _pos to
    // the place to report before calling. The nullopt result lets Document() return it directly.
    std::nullopt_t Fail(std::string message)
    {
        if (_message.empty()) {
            _message = std::move(message);
            _errorPos = _pos;
        }
        return std::nullopt;
    }

    bool Expect(char c, const char* message)
    {
        if (Peek() != c || _pos >= _text.size()) {
            Fail(message);
            return false;
        }
        ++_pos;
        return true;
    }

    void SkipSpace()
    {
        while (_pos < _text.size()
               && (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }

    // depth counts the objects and arrays around the value.
    bool Value(JsonNode& value, int depth)
    {
        SkipSpace();
        if (_pos >= _text.size()) {
            Fail("unexpected end of the text, expected a value");
            return false;
        }
        char c = Peek();
        if (c == '"') {
            value.kind = JsonNode::Kind::String;
            return String(value.text);
        }
        // The first character is only looked at, not consumed: Number(), String() and Container()
        // each expect _pos to be still on it.
        if (c == '-' || (c >= '0' && c <= '9')) {
            value.kind = JsonNode::Kind::Number;
            return Number(value.text);
        }
        // The top value has depth 0, so an outermost array is number 1; 64 levels are read and the
        // 65th is refused.
        if (c == '{' || c == '[')
            return Container(value, depth + 1);
        for (auto [word, kind, flag] : {std::tuple{"true", JsonNode::Kind::Bool, true},
                                        std::tuple{"false", JsonNode::Kind::Bool, false},
                                        std::tuple{"null", JsonNode::Kind::Null, false}}) {
            std::string_view w = word;
            // Only the word itself is compared, so "truex" is taken as true here and then fails in
            // the caller, which finds x where a comma, a closing bracket or the end should be.
            if (_text.substr(_pos, w.size()) == w) {
                _pos += w.size();
                value.kind = kind;
                value.boolean = flag;
                return true;
            }
        }
        Fail("expected a value");
        return false;
    }

    // An object or an array, the depth-th one counting itself and those around it.
    bool Container(JsonNode& value, int depth)
    {
        // Checked before the bracket is consumed, so the error points at the bracket that goes too
        // deep, and before any further recursion.
        if (depth > kMaxDepth) {
            Fail("objects and arrays are nested too deeply");
            return false;
        }
        const bool object = _text[_pos++] == '{';
        const char close = object ? '}' : ']';
        value.kind = object ? JsonNode::Kind::Object : JsonNode::Kind::Array;
        SkipSpace();
        // The empty container is settled here so that the loop can demand an item on every pass.
        // That is also what refuses a trailing comma: in "[1,]" the second pass asks Value() for
        // an item and finds the bracket.
        if (Peek() == close) {
            ++_pos;
            return true;
        }
        while (true) {
            SkipSpace();
            std::string name;
            if (object) {
                if (Peek() != '"') {
                    Fail("expected a member name in quotes");
                    return false;
                }
                if (!String(name))
                    return false;
                SkipSpace();
                if (!Expect(':', "expected ':' after the member name"))
                    return false;
            }
            JsonNode item;
            // depth already counts this container, and Value() adds the one for a container inside
            // it, so it is passed on unchanged.
            if (!Value(item, depth))
                return false;
            // A repeated name is appended like any other; choosing between the copies is left to
            // the lookup.
            if (object)
                value.members.push_back({std::move(name), std::move(item)});
            else
                value.items.push_back(std::move(item));
            SkipSpace();
            if (Peek() == ',' && _pos < _text.size()) {
                ++_pos;
                continue;
            }
            return Expect(close, object ? "expected ',' or '}' after a member" : "expected ',' or ']'");
        }
    }

    // Checks a number against the JSON grammar and keeps its spelling, so no digits are lost to
    // rounding: "-3.5e2" is stored as those six characters. Reading stops at the first character
    // that cannot belong to it, which the caller then judges.
    bool Number(std::string& out)
    {
        std::size_t start = _pos;
        auto digits = [&] {
            std::size_t from = _pos;
            while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9')
                ++_pos;
            return _pos - from;
        };
        if (Peek() == '-')
            ++_pos;
        // A leading 0 must stand alone before the point or exponent: "0.5" and "-0" pass, while
        // "01" fails at the 1. A lone "-" ends in the branch below, with no digits found.
        if (Peek() == '0') {
            ++_pos;
            if (Peek() >= '0' && Peek() <= '9') {
                Fail("a number may not start with 0");
                return false;
            }
        } else if (digits() == 0) {
            Fail("expected digits");
            return false;
        }
        if (Peek() == '.') {
            ++_pos;
            if (digits() == 0) {
                Fail("expected digits after '.'");
                return false;
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++_pos;
            if (Peek() == '+' || Peek() == '-')
                ++_pos;
            if (digits() == 0) {
                Fail("expected digits in the exponent");
                return false;
            }
        }
        out.assign(_text.substr(start, _pos - start));
        return true;
    }

    bool Hex4(std::uint32_t& out)
    {
        // Guarantees that the loop below can index four characters without testing for the end
        // each time.
        if (_pos + 4 > _text.size()) {
            Fail("expected four hex digits after \\u");
            return false;
        }
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = _text[_pos];
            int digit = (c >= '0' && c <= '9') ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) {
                Fail("expected four hex digits after \\u");
                return false;
            }
            out = out * 16 + std::uint32_t(digit);
            ++_pos;
        }
        return true;
    }

    // Enters with _pos on the opening quote and leaves it after the closing one, with the escapes
    // decoded into out. Member names and string values both come through here. On failure out may
    // hold a partial text.
    bool String(std::string& out)
    {
        ++_pos;  // opening quote
        out.clear();
        while (true) {
            if (_pos >= _text.size()) {
                Fail("the string is not closed");
                return false;
            }
            char c = _text[_pos];
            if (c == '"') {
                ++_pos;
                return true;
            }
            // The cast matters: where char is signed, bytes from 0x80 up are negative and would be
            // refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("a control character inside a string must be escaped");
                return false;
            }
            if (c != '\\') {
                out += c;
                ++_pos;
                continue;
            }
            ++_pos;
            // A backslash at the very end gives '\0' here, which falls to the default case, and
            // the step back there brings _pos within the text again.
            char e = Peek();
            ++_pos;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp;
                if (!Hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF && _text.substr(_pos, 2) == "\\u") {
                    std::size_t back = _pos;
                    _pos += 2;
                    std::uint32_t low;
                    if (!Hex4(low))
                        return false;
                    if (low >= 0xDC00 && low <= 0xDFFF)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        _pos = back;  // the next escape is read on its own
                }
                // A surrogate without its partner is no character; keep the text readable.
                if (cp >= 0xD800 && cp <= 0xDFFF)
                    cp = 0xFFFD;
                AppendUtf8(out, cp);
                break;
            }
            default:
                // Back to the backslash, so that the error offset marks the start of the escape.
                _pos -= 2;
                Fail("unknown escape in a string");
                return false;
            }
        }
    }

    std::string_view _text;
    std::size_t _pos = 0;
    // Meaningful only once _message is set.
    std::size_t _errorPos = 0;
    std::string _message;
};

} // namespace

// Walks the members from the back, which makes the last repeat win, at a cost that grows with
// their number. The pointer leads into this node's own vector, so it lasts only while the node and
// its members stay unchanged.
const JsonNode* JsonNode::Member(std::string_view name) const
{
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->name == name)
            return &it->value;
    return nullptr;
}

std::optional<double> JsonNode::AsNumber() const
{
    if (kind != Kind::Number)
        return std::nullopt;
    // The reader checked the grammar, so strtod takes the whole text.
    double value = std::strtod(text.c_str(), nullptr);
    // strtod gives infinity when the value is too large. One too small for a double comes out as
    // zero or nearly so and is still returned.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// The error is written only on failure; after a success it still holds whatever the caller had in
// it.
std::optional<JsonNode> Json::Parse(std::string_view text, JsonError* error)
{
    Parser parser(text);
    auto root = parser.Document(false);
    if (!root && error)
        *error = parser.Error();
    return root;
}

// Reads the full tree first and then flattens its top level, so nested values are held to the same
// grammar before they are dropped.
std::optional<Json::Members> Json::ParseObject(std::string_view text, JsonError* error)
{
    Parser parser(text);
    auto root = parser.Document(true);
    if (!root) {
        if (error)
            *error = parser.Error();
        return std::nullopt;
    }
    Members members;
    members.reserve(root->members.size());
    // Bound by reference so that names and texts can be moved out of the tree, which is local and
    // discarded afterwards.
    for (auto& [name, node] : root->members) {
        JsonValue value;
        switch (node.kind) {
        case JsonNode::Kind::Null: value.kind = JsonValue::Kind::Null; break;
        case JsonNode::Kind::Bool: value.kind = JsonValue::Kind::Bool; break;
        case JsonNode::Kind::Number: value.kind = JsonValue::Kind::Number; break;
        case JsonNode::Kind::String: value.kind = JsonValue::Kind::String; break;
        case JsonNode::Kind::Array:
        case JsonNode::Kind::Object: value.kind = JsonValue::Kind::Nested; break;
        }
        value.boolean = node.boolean;
        value.text = std::move(node.text);
        members.emplace_back(std::move(name), std::move(value));
    }
    return members;
}

void Json::AppendString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t length = Utf8SequenceLength(text, i);
            // Only one byte is given up, and reading resumes at the next. The bytes E2 82 followed
            // by A therefore give two replacement characters and then an intact A.
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    out += '"';
}

std::string Json::Quote(std::string_view text)
{
    std::string out;
    AppendString(out, text);
    return out;
}

std::string Json::WriteObject(const Members& members)
{
    std::string out = "{";
    for (auto& [name, value] : members) {
        // out starts as the single brace, so a greater length means a member has already been
        // written.
        if (out.size() > 1)
            out += ',';
        AppendString(out, name);
        out += ':';
        switch (value.kind) {
        case JsonValue::Kind::String: AppendString(out, value.text); break;
        // Written without quotes or checks: the text must already be a valid JSON number, as the
        // ones from ParseObject() are.
        case JsonValue::Kind::Number: out += value.text; break;
        case JsonValue::Kind::Bool: out += value.boolean ? "true" : "false"; break;
        case JsonValue::Kind::Null:
        case JsonValue::Kind::Nested: out += "null"; break;
        }
    }
    out += '}';
    return out;
}

} // namespace engine
