// Abracadino — one-line JSON writer.
#include "engine/json/JsonWriter.h"

#include <cmath>
#include <cstdio>

#include "engine/json/Json.h"

namespace engine {

// Builds JSON text by appending to _out, so entries must be written in their final order. Each
// entry, be it a container, a field or a bare value, first goes through Key(), which adds the
// comma and the name. _first is a stack with one flag per open container, pushed by the Begin
// methods and popped by the End methods; the calls must pair up, as nothing checks them.
std::string JsonWriter::Quote(std::string_view text) { return Json::Quote(text); }

void JsonWriter::Key(std::string_view key)
{
    // The stack is empty at the top level, where no comma belongs. Inside a container only the
    // first entry goes without one.
    if (!_first.empty()) {
        if (!_first.back())
            _out += ',';
        _first.back() = false;
    }
    // An empty key means an unnamed entry, as for array items and the outermost value.
    if (!key.empty()) {
        _out += Quote(key);
        _out += ':';
    }
}

JsonWriter& JsonWriter::BeginObject(std::string_view key)
{
    Key(key);
    _out += '{';
    // Pushed after Key(), which must still see the flag of the enclosing container.
    _first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    _out += '}';
    _first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray(std::string_view key)
{
    Key(key);
    _out += '[';
    _first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    _out += ']';
    _first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Field(std::string_view key, std::string_view value)
{
    Key(key);
    _out += Quote(value);
    return *this;
}

JsonWriter& JsonWriter::Field(std::string_view key, bool value)
{
    Key(key);
    _out += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Field(std::string_view key, int value) { return Field(key, (long long)value); }

JsonWriter& JsonWriter::Field(std::string_view key, long long value)
{
    Key(key);
    _out += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Field(std::string_view key, double value)
{
    Key(key);
    // JSON has no spelling for infinity or NaN.
    if (!std::isfinite(value)) {
        _out += "null";
        return *this;
    }
    char buf[32];
    // Six significant digits are kept: 1234567.0 is written as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", value);
    _out += buf;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view value)
{
    Key({});
    _out += Quote(value);
    return *this;
}

JsonWriter& JsonWriter::Value(double value)
{
    Key({});
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    _out += buf;
    return *this;
}

JsonWriter& JsonWriter::RawObject(std::string_view key, std::string_view members)
{
    Key(key);
    _out += '{';
    _out += members;
    _out += '}';
    return *this;
}

JsonWriter& JsonWriter::Null(std::string_view key)
{
    Key(key);
    _out += "null";
    return *this;
}

} // namespace engine
