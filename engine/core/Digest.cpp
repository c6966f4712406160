// Abracadino — SHA-1 (FIPS 180-4) and Base64 (RFC 4648), small enough to keep here: a crypto
// library for one digest would map megabytes into the game for good.
#include "engine/core/Digest.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

// Computes the SHA-1 digest of a byte string and returns it as Base64 text. Sha1Of feeds the input
// to Block in pieces of 64 bytes, then one or two padded blocks, and reads the digest from the
// state; Sha1Base64 turns those 20 bytes into 28 characters. The rotation helper needs n between 1
// and 31, since a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Holds the running state of one message. Blocks must be given in order, and each message needs a
// fresh object.
struct Sha1 {
    std::array<uint32_t, 5> h{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

    // Reads exactly 64 bytes from p, so the caller must supply a full block.
    void Block(const unsigned char* p)
    {
        uint32_t w[80];
        // Bytes are joined highest first, whatever the machine's own order: 61 62 63 80 becomes
        // 0x61626380.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(p[i * 4]) << 24 | uint32_t(p[i * 4 + 1]) << 16 | uint32_t(p[i * 4 + 2]) << 8 | p[i * 4 + 3];
        for (int i = 16; i < 80; ++i)
            w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20)
                f = (b & c) | (~b & d), k = 0x5A827999u;
            else if (i < 40)
                f = b ^ c ^ d, k = 0x6ED9EBA1u;
            else if (i < 60)
                f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDCu;
            else
                f = b ^ c ^ d, k = 0xCA62C1D6u;
            const uint32_t t = Rotl(a, 5) + f + e + k + w[i];
            // Assigned from e backwards, so each variable takes its neighbour's old value before
            // that is overwritten.
            e = d, d = c, c = Rotl(b, 30), b = a, a = t;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
};

std::array<unsigned char, 20> Sha1Of(std::string_view bytes)
{
    Sha1 sha;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64)
        sha.Block(data + at);
    // The rest, a one bit, zeros, and the length in bits as the last 8 bytes of a block.
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - whole;
    for (std::size_t i = 0; i < rest; ++i)
        tail[i] = data[whole + i];
    tail[rest] = 0x80;
    // The marker and the length need 9 bytes: a rest of 55 still fits one block, 56 takes two.
    // Empty input gives a single block of padding.
    const std::size_t blocks = rest + 9 <= 64 ? 1 : 2;
    const uint64_t bits = uint64_t(bytes.size()) * 8;
    // Filled from the last byte backwards, which puts the length highest byte first: 3 input bytes
    // are 24 bits, so the last byte is 0x18.
    for (int i = 0; i < 8; ++i)
        tail[blocks * 64 - 1 - std::size_t(i)] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t b = 0; b < blocks; ++b)
        sha.Block(tail + b * 64);
    std::array<unsigned char, 20> digest{};
    for (int i = 0; i < 20; ++i)
        digest[std::size_t(i)] = static_cast<unsigned char>(sha.h[std::size_t(i / 4)] >> (24 - 8 * (i % 4)));
    return digest;
}

} // namespace

std::string Sha1Base64(std::string_view bytes)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto digest = Sha1Of(bytes);
    std::string text;
    // Six full groups of 3 bytes give 24 characters; the 2 bytes left give 3 more and one '='.
    text.reserve(28);
    for (std::size_t i = 0; i < digest.size(); i += 3) {
        // Bytes past the end count as zero here, and '=' replaces the characters that would hold
        // nothing else.
        const uint32_t n = uint32_t(digest[i]) << 16 | (i + 1 < digest.size() ? uint32_t(digest[i + 1]) << 8 : 0) |
                           (i + 2 < digest.size() ? digest[i + 2] : 0);
        text += Alphabet[(n >> 18) & 63];
        text += Alphabet[(n >> 12) & 63];
        text += i + 1 < digest.size() ? Alphabet[(n >> 6) & 63] : '=';
        text += i + 2 < digest.size() ? Alphabet[n & 63] : '=';
    }
    return text;
}

} // namespace engine
