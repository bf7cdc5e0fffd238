// Input text as messages show it.
//
// A word taken from an input file may hold anything: a NUL byte would cut a
// C string short, and terminal control characters would reach the terminal
// raw. Messages therefore quote input words through these helpers, which
// write every byte that is not printable as an escape and keep valid UTF-8
// as it stands.
#ifndef COMMON_SHOWNTEXT_H
#define COMMON_SHOWNTEXT_H

#include <cstddef>
#include <string>
#include <string_view>

// text with every control character, DEL, C1 control and byte that is not
// part of a valid UTF-8 sequence written as an escape: "\0", "\t", "\n",
// "\r" for those four, "\\" for a backslash, "\xHH" for the rest.
std::string escaped_text(std::string_view text);

// Longest word a message shows in full; longer words are cut and end in "...".
constexpr std::size_t kShownWordLength = 40;

// The first limit bytes of word (whole UTF-8 characters only), escaped,
// followed by "..." when the word was cut.
std::string shown_word(std::string_view word, std::size_t limit = kShownWordLength);

#endif
