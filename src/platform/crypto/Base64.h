// Base64 in the standard alphabet (RFC 4648, with "=" padding) and the URL-safe form used by JWT segments.
//
//   Base64::Encode(bytes)      standard alphabet, padded to a multiple of 4 characters
//   Base64::Decode(text)       strict: only the standard alphabet, length a multiple of 4, "=" only as the last
//                              one or two characters; anything else (also whitespace) is refused with an error
//   Base64::EncodeUrl(bytes)   the standard text cut at its first "=", with "+" as "-" and "/" as "_"
//   Base64::DecodeUrl(text)    "-" back to "+", "_" back to "/", then "==" appended when the length modulo 4
//                              is 2 and "=" when it is 3, then Decode; a length of 1 modulo 4 is refused
//
// Bytes are passed as std::string (any byte value). Stateless and safe on any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace qb {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    static Result<std::string> Decode(std::string_view text);
    static std::string EncodeUrl(std::string_view bytes);
    static Result<std::string> DecodeUrl(std::string_view text);
};

}  // namespace qb
