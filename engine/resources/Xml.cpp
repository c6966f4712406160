// Abracadino — XML documents over pugixml (the one file that includes it).
#include "engine/resources/Xml.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <unordered_set>
#include <utility>

#include <pugixml.hpp>

namespace engine {

namespace {

// Reads XML text into a plain tree of XmlElement values, searches and edits that tree, and writes
// it back out. Parsing goes through a temporary pugixml document, which is checked and copied, so
// the result keeps no tie to the parser. Writing goes the other way: the tree is rebuilt as a
// pugixml document, serialised to a string and, when saving, put in place through a temporary
// file. Parse failures carry a byte offset, from which line and column are derived.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::size_t NodeOffset(const pugi::xml_node& node)
{
    // pugixml gives a negative offset when it has none; that becomes the start of the text.
    auto at = node.offset_debug();
    return at < 0 ? 0 : std::size_t(at);
}

XmlError MakeError(std::string_view text, std::size_t offset, std::string message)
{
    XmlError e;
    e.offset = std::min(offset, text.size());
    e.line = XmlDocument::LineAt(text, e.offset);
    // The search starts one byte before the offset, so a newline at the offset still belongs to
    // the line it ends. In "a\nbc" with offset 3 the newline is found at 1, the line starts at 2
    // and the column is 2. Columns count bytes, not characters.
    std::size_t lineStart = text.rfind('\n', e.offset == 0 ? 0 : e.offset - 1);
    lineStart = (lineStart == std::string_view::npos || e.offset == 0) ? 0 : lineStart + 1;
    e.column = int(e.offset - lineStart) + 1;
    e.message = std::move(message);
    return e;
}

// Well-formed XML names each attribute of an element once; the parser does not check it.
std::optional<std::string> DuplicateAttribute(const pugi::xml_node& node)
{
    // The views point at names held by the pugixml document, which outlives this call.
    std::unordered_set<std::string_view> seen;
    for (auto a : node.attributes())
        if (!seen.insert(a.name()).second)
            return std::string(a.name());
    return std::nullopt;
}

// Copies the parsed tree without recursion: each element is filled completely (so its children
// vector no longer grows) before its children are queued.
std::optional<XmlError> CopyTree(std::string_view text, const pugi::xml_node& from, XmlElement& to)
{
    struct Pending {
        pugi::xml_node node;
        XmlElement* target;
        int depth;
    };
    std::vector<Pending> stack{{from, &to, 1}};
    while (!stack.empty()) {
        // Taken by value: the pushes below may reallocate the stack and would leave a reference
        // dangling.
        Pending p = stack.back();
        stack.pop_back();
        // The root has depth 1, so an element at exactly MaxDepth is still accepted. On failure
        // the target is left half filled, and Parse discards it.
        if (p.depth > XmlDocument::MaxDepth)
            return MakeError(text, NodeOffset(p.node),
                             "elements nested deeper than " + std::to_string(XmlDocument::MaxDepth));
        if (auto dup = DuplicateAttribute(p.node))
            return MakeError(text, NodeOffset(p.node), "attribute \"" + *dup + "\" given twice");
        XmlElement& e = *p.target;
        e.name = p.node.name();
        e.offset = NodeOffset(p.node);
        for (auto a : p.node.attributes())
            e.attributes.push_back({a.name(), a.value()});
        std::vector<pugi::xml_node> kids;
        for (auto c : p.node.children()) {
            // Only direct text is joined, and its place among the children is lost: <a>x<b/>y</a>
            // gives the text "xy" and one child b.
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                e.text += c.value();
            else if (c.type() == pugi::node_element)
                kids.push_back(c);
        }
        e.children.resize(kids.size());
        // Last child pushed first, so children are filled in document order.
        for (size_t i = kids.size(); i-- > 0;)
            stack.push_back({kids[i], &e.children[i], p.depth + 1});
    }
    return std::nullopt;
}

// Recurses once per level of nesting. Text goes before the children, so an element read as x<b/>y
// is written as xy<b/>.
void Build(const XmlElement& from, pugi::xml_node to)
{
    for (auto& a : from.attributes)
        to.append_attribute(a.name.c_str()).set_value(a.value.c_str());
    if (!from.text.empty())
        to.append_child(pugi::node_pcdata).set_value(from.text.c_str());
    for (auto& c : from.children)
        Build(c, to.append_child(c.name.c_str()));
}

} // namespace

// Null means absent, which differs from an attribute with an empty value. The pointer leads into
// the attributes list, so adding an attribute can invalidate it.
const std::string* XmlElement::Attribute(std::string_view attributeName) const
{
    for (auto& a : attributes)
        if (a.name == attributeName)
            return &a.value;
    return nullptr;
}

// The fallback is for a missing attribute only; one that is present but empty returns the empty
// string.
std::string XmlElement::AttributeOr(std::string_view attributeName, std::string_view fallback) const
{
    const std::string* v = Attribute(attributeName);
    return v ? *v : std::string(fallback);
}

// Replacing in place keeps the attribute order and avoids a second entry of the same name, which
// Parse would refuse on reading back.
void XmlElement::SetAttribute(std::string_view attributeName, std::string_view value)
{
    for (auto& a : attributes)
        if (a.name == attributeName) {
            a.value = std::string(value);
            return;
        }
    attributes.push_back({std::string(attributeName), std::string(value)});
}

const XmlElement* XmlElement::Child(std::string_view childName) const
{
    for (auto& c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

// The reference lasts until the next child is added to the same parent, since the vector may then
// move its elements.
XmlElement& XmlElement::AddChild(std::string childName) { return children.emplace_back(std::move(childName)); }

// Excludes the element itself. Matches are searched too, so nested elements of the same name are
// all found. The pointers refer into this tree and go stale when its child lists change.
std::vector<const XmlElement*> XmlElement::Descendants(std::string_view elementName) const
{
    std::vector<const XmlElement*> out;
    // Depth first without recursion; children pushed in reverse come out in document order.
    std::vector<const XmlElement*> stack;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.push_back(&*it);
    while (!stack.empty()) {
        const XmlElement* e = stack.back();
        stack.pop_back();
        if (e->name == elementName)
            out.push_back(e);
        for (auto it = e->children.rbegin(); it != e->children.rend(); ++it)
            stack.push_back(&*it);
    }
    return out;
}

std::string XmlError::Describe() const
{
    return message + " (byte " + std::to_string(offset) + ", line " + std::to_string(line) + ")";
}

std::optional<XmlDocument> XmlDocument::Parse(std::string_view text, XmlError* error)
{
    auto fail = [&](XmlError e) -> std::optional<XmlDocument> {
        if (error)
            *error = std::move(e);
        return std::nullopt;
    };
    pugi::xml_document doc;
    // parse_default expands only the predefined entities and character references; the
    // document type declaration is skipped, never read for entities.
    auto result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        return fail(MakeError(text, std::size_t(std::max<ptrdiff_t>(result.offset, 0)), result.description()));

    // The parser reads a run of elements as a fragment would; a document has one.
    pugi::xml_node rootNode;
    for (auto n : doc.children()) {
        if (n.type() != pugi::node_element)
            continue;
        if (rootNode)
            return fail(MakeError(text, NodeOffset(n), "more than one root element"));
        rootNode = n;
    }
    if (!rootNode)
        return fail(MakeError(text, text.size(), "no root element"));

    XmlDocument out;
    if (auto e = CopyTree(text, rootNode, out.root))
        return fail(std::move(*e));
    return out;
}

std::vector<const XmlElement*> XmlDocument::FindAll(std::string_view elementName) const
{
    std::vector<const XmlElement*> out;
    if (root.name == elementName)
        out.push_back(&root);
    auto below = root.Descendants(elementName);
    out.insert(out.end(), below.begin(), below.end());
    return out;
}

std::string XmlDocument::ToString() const
{
    pugi::xml_document doc;
    // The declaration has to be appended before the root, since nodes are written in order.
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    Build(root, doc.append_child(root.name.c_str()));
    StringWriter writer;
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    // A member of a local is not moved implicitly on return, so without std::move the whole text
    // would be copied.
    return std::move(writer.out);
}

bool XmlDocument::Save(const std::filesystem::path& path, std::string* error) const
{
    std::string text = ToString();
    // The temporary file sits beside the target (a.xml.tmp for a.xml), so the rename stays within
    // one folder and the old file keeps its content until the new one is complete.
    auto temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        // Closing flushes the buffer, so the one check after it covers failures to open, write and
        // flush.
        out.close();
        if (!out) {
            if (error)
                *error = "cannot write " + temp.string();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        if (error)
            *error = "cannot replace " + path.string() + ": " + ec.message();
        // This reuses ec, so the message above has to be built first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

int XmlDocument::LineAt(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

} // namespace engine
