// Abracadino — SHA-1 digests in Base64, for the integrity companions of saved values.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The standard Base64 text (with "=" padding, 28 characters) of the SHA-1 digest of the bytes.
std::string Sha1Base64(std::string_view bytes);

} // namespace engine
