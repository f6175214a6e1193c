// Guards every reader of outside input (save files, preferences, the store, settings, backend answers,
// content) applies before it looks inside, and the form in which a log line may quote such input.
//
//   MaxJsonDepth                     the deepest nesting of arrays and objects any reader accepts; a real
//                                    file of the game nests about a dozen levels
//   JsonNestsDeeperThan(text, n)     whether the text's arrays and objects nest deeper than n levels (the
//                                    top-level value is level 1); a flat scan that skips strings, no parse
//   QuoteForLog(text, maxBytes)      at most maxBytes of the text, each byte outside printable ASCII as
//                                    \xNN, "..." when cut: safe in a log line whatever the text holds
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qb {

inline constexpr int MaxJsonDepth = 128;

bool JsonNestsDeeperThan(std::string_view text, int limit);

std::string QuoteForLog(std::string_view text, std::size_t maxBytes = 60);

}  // namespace qb
