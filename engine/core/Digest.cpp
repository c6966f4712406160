// Abracadino — SHA-1 and Base64 through OpenSSL's libcrypto.
#include "engine/core/Digest.h"

#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace engine {

std::string Sha1Base64(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr) != 1) {
        Log::Error("SHA-1 digest failed in libcrypto");
        return {};
    }
    // Base64 grows 3 bytes into 4 characters; EVP_EncodeBlock adds the terminating zero and no newlines.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), digest, int(length));
    text.resize(written > 0 ? std::size_t(written) : 0);
    return text;
}

} // namespace engine
