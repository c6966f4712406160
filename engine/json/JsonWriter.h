// Abracadino — a small writer of one-line JSON, for the automation mode's dump.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Collects a line of JSON through chained calls, since the writing methods return the writer
// itself. Field() and Null() name an entry inside an object, Value() adds an unnamed one to an
// array, and str() gives the text written so far.
class JsonWriter {
public:
    JsonWriter& BeginObject(std::string_view key = {});
    JsonWriter& EndObject();
    JsonWriter& BeginArray(std::string_view key = {});
    JsonWriter& EndArray();
    JsonWriter& Field(std::string_view key, std::string_view value);
    // Without this overload a string literal would convert to bool rather than to string_view and
    // be written as true.
    JsonWriter& Field(std::string_view key, const char* value) { return Field(key, std::string_view(value)); }
    JsonWriter& Field(std::string_view key, const std::string& value) { return Field(key, std::string_view(value)); }
    JsonWriter& Field(std::string_view key, bool value);
    // Keeps a plain int from being ambiguous between the bool, long long and double overloads.
    JsonWriter& Field(std::string_view key, int value);
    JsonWriter& Field(std::string_view key, long long value);
    JsonWriter& Field(std::string_view key, double value);
    JsonWriter& Field(std::string_view key, float value) { return Field(key, double(value)); }
    JsonWriter& Value(std::string_view value);
    JsonWriter& Value(double value);
    JsonWriter& Null(std::string_view key);
    // An object whose members are already written JSON ("\"a\":1,\"b\":2").
    JsonWriter& RawObject(std::string_view key, std::string_view members);
    const std::string& str() const { return _out; }
    static std::string Quote(std::string_view text);

private:
    void Key(std::string_view key);
    std::string _out;
    // One flag per open container, innermost last: true until its first entry is written.
    std::vector<bool> _first;
};

} // namespace engine
