// Abracadino — the game's own SHA-1 in Base64, against the published test vectors and libcrypto.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <random>
#include <string>

#include "engine/core/Digest.h"

namespace {

std::string LibcryptoSha1Base64(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    text.resize(std::size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), digest, int(length))));
    return text;
}

} // namespace

TEST(Digest, Sha1Base64MatchesTheStandardVectors)
{
    struct Case {
        std::string bytes;
        const char* base64;
    };
    const Case cases[] = {
        {"", "2jmj7l5rSw0yVb/vlWAYkK/YBwk="},
        {"abc", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "hJg+RBw70m66rkqh+VEp5eVGcPE="},
        {std::string(1000000, 'a'), "NKqXPNTE2qT2Husr260nMWU0AW8="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::Sha1Base64(c.bytes), c.base64) << c.bytes.size() << " bytes";
}

// Every length round the block and padding boundaries, and bytes of every value (UTF-8 names).
TEST(Digest, Sha1Base64AgreesWithLibcryptoAtEveryLengthRoundTheBlocks)
{
    std::mt19937 random(7);
    for (std::size_t length = 0; length <= 200; ++length) {
        std::string bytes(length, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random() & 0xff);
        EXPECT_EQ(engine::Sha1Base64(bytes), LibcryptoSha1Base64(bytes)) << length << " bytes";
    }
}
