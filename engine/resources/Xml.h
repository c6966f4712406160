// Abracadino — XML documents: read from text, walk, build and write (level and language files).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct XmlAttribute {
    std::string name;
    std::string value;
};

// An element as plain data: reading copies the whole tree out of the parser, so an element
// stays valid however long it is kept.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(std::string elementName) : name(std::move(elementName)) {}

    std::string name;
    std::vector<XmlAttribute> attributes;  // in document order, names unique
    std::vector<XmlElement> children;      // child elements in document order
    // Character data directly inside (CDATA included), pieces joined; written before the children.
    std::string text;
    std::size_t offset = 0;                // byte offset of the element's name in the text read

    const std::string* Attribute(std::string_view attributeName) const;
    std::string AttributeOr(std::string_view attributeName, std::string_view fallback) const;
    // Replaces the value of an attribute that is there, else appends the attribute.
    void SetAttribute(std::string_view attributeName, std::string_view value);

    // The first child element with that name; nullptr when none.
    const XmlElement* Child(std::string_view childName) const;
    XmlElement& AddChild(std::string childName);
    // Every element below this one with that name, in document order (parents before children).
    // The pointers stay valid while the tree is not changed.
    std::vector<const XmlElement*> Descendants(std::string_view elementName) const;
};

struct XmlError {
    std::size_t offset = 0;  // byte offset in the text where reading stopped
    int line = 1;            // counted from 1
    int column = 1;          // in bytes, counted from 1
    std::string message;

    // "<message> (byte <offset>, line <line>)", for log lines.
    std::string Describe() const;
};

class XmlDocument {
public:
    // Deeper documents are refused: no file of ours comes near it, and a tree this deep would
    // exhaust the stack when walked.
    static constexpr int MaxDepth = 256;

    XmlElement root;

    // Reads a UTF-8 document (a byte order mark is skipped) with exactly one root element. Only
    // the five predefined entities and character references are expanded; a document type
    // declaration is skipped and its entities are never expanded or fetched (an unknown "&x;"
    // stays as written). Attribute values are normalised as XML says: a literal line break
    // becomes a space, "&#10;" a line break. Nothing on malformed text; the error says where.
    static std::optional<XmlDocument> Parse(std::string_view text, XmlError* error = nullptr);

    // The root when it has that name, then its descendants with that name, in document order.
    std::vector<const XmlElement*> FindAll(std::string_view elementName) const;

    // The document with an XML declaration, indented by two spaces, in UTF-8.
    std::string ToString() const;
    // Writes ToString() to a file, replacing it only once the whole text is written.
    bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

    // The line (from 1) of a byte offset in a text, for messages that name an element.
    static int LineAt(std::string_view text, std::size_t offset);
};

} // namespace engine
