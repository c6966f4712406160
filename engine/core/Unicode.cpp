// Abracadino — Unicode helpers over utf8proc.
#include "engine/core/Unicode.h"

#include <cstdlib>

#include <utf8proc.h>

namespace engine {

namespace {

// Walks UTF-8 text one code point at a time and rebuilds it, so bad bytes turn into U+FFFD on the
// way. Decode and Append are the two halves of that walk, shared by the case, mark and code point
// functions. The normal forms go through Map instead, which hands whole, already repaired text to
// utf8proc.
constexpr utf8proc_int32_t Replacement = 0xFFFD;

// Decodes one code point at text[pos]; an invalid sequence yields U+FFFD for one byte, so the
// walk always moves on.
utf8proc_int32_t Decode(std::string_view text, size_t& pos)
{
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                              utf8proc_ssize_t(text.size() - pos), &cp);
    if (n <= 0 || cp < 0) {
        // Only one byte is skipped, so a sequence cut short to E2 82 gives two replacements.
        ++pos;
        return Replacement;
    }
    pos += size_t(n);
    return cp;
}

void Append(std::string& out, utf8proc_int32_t cp)
{
    // Four bytes is the longest UTF-8 form of a code point; only the n bytes written are appended.
    utf8proc_uint8_t buf[4];
    auto n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), size_t(n));
}

std::string Sanitised(std::string_view text)
{
    std::string out;
    // A first guess only: each bad byte grows to the three bytes EF BF BD.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        Append(out, Decode(text, pos));
    return out;
}

std::string Map(std::string_view text, int options)
{
    // utf8proc_map fails on invalid UTF-8, and the fallback below would then return the bad bytes
    // unchanged.
    std::string valid = Unicode::IsValid(text) ? std::string(text) : Sanitised(text);
    utf8proc_uint8_t* mapped = nullptr;
    // The length is passed explicitly, so zero bytes inside the text do not end it. The result is
    // allocated by utf8proc and must be freed here.
    auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()), utf8proc_ssize_t(valid.size()),
                          &mapped, utf8proc_option_t(UTF8PROC_STABLE | options));
    if (n < 0) {
        // Only an allocation failure is left once the text is valid: keep it as it was.
        std::free(mapped);
        return valid;
    }
    std::string out(reinterpret_cast<const char*>(mapped), size_t(n));
    std::free(mapped);
    return out;
}

} // namespace

bool Unicode::IsValid(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        utf8proc_int32_t cp = -1;
        auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                                  utf8proc_ssize_t(text.size() - pos), &cp);
        if (n <= 0 || cp < 0)
            return false;
        pos += size_t(n);
    }
    return true;
}

std::string Unicode::Nfd(std::string_view text) { return Map(text, UTF8PROC_DECOMPOSE); }

std::string Unicode::Nfc(std::string_view text) { return Map(text, UTF8PROC_COMPOSE); }

std::string Unicode::RemoveNonSpacingMarks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        auto cp = Decode(text, pos);
        // After Nfd, é is 65 CC 81; the mark CC 81 is dropped and 65 stays.
        if (utf8proc_category(cp) != UTF8PROC_CATEGORY_MN)
            Append(out, cp);
    }
    return out;
}

std::string Unicode::ToLower(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The byte length may change: U+023A takes two bytes, its lower case U+2C65 three.
    for (size_t pos = 0; pos < text.size();)
        Append(out, utf8proc_tolower(Decode(text, pos)));
    return out;
}

std::string Unicode::ToUpper(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        Append(out, utf8proc_toupper(Decode(text, pos)));
    return out;
}

std::string Unicode::FirstCodePoint(std::string_view text)
{
    std::string out;
    if (!text.empty()) {
        size_t pos = 0;
        Append(out, Decode(text, pos));
    }
    return out;
}

std::vector<std::string> Unicode::CodePoints(std::string_view text)
{
    std::vector<std::string> out;
    for (size_t pos = 0; pos < text.size();) {
        std::string one;
        Append(one, Decode(text, pos));
        out.push_back(std::move(one));
    }
    return out;
}

bool Unicode::Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

} // namespace engine
