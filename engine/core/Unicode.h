// Abracadino — Unicode helpers on UTF-8 strings: normal forms, marks, case, code points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Every function takes and returns UTF-8. Bytes that are not valid UTF-8 become U+FFFD, so what
// comes out is always valid, whatever came in.
class Unicode {
public:
    // Canonical decomposition (normal form D) and canonical composition (normal form C).
    static std::string Nfd(std::string_view text);
    static std::string Nfc(std::string_view text);
    // Drops the non-spacing marks (general category Mn) as they stand; decompose first to reach
    // the accents of precomposed letters.
    static std::string RemoveNonSpacingMarks(std::string_view text);
    // Lower case by the Unicode simple case mapping: Latin, Greek, Cyrillic and the rest alike.
    static std::string ToLower(std::string_view text);
    // Upper case by the same simple mapping (ß and the like keep their one code point).
    static std::string ToUpper(std::string_view text);
    // The first code point as its UTF-8 bytes; empty for an empty text.
    static std::string FirstCodePoint(std::string_view text);
    // Each code point as its own UTF-8 string, in order.
    static std::vector<std::string> CodePoints(std::string_view text);
    // Whether part occurs in text, byte for byte (UTF-8 never matches inside another code point).
    // An empty part is always contained.
    static bool Contains(std::string_view text, std::string_view part);
    // Whether the bytes are valid UTF-8.
    static bool IsValid(std::string_view text);
};

} // namespace engine
