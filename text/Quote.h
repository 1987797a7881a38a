// Text::Shown: a piece of outside text (a file name, a word or line of input) as a one-line
// message quotes it. Printable ASCII and whole, printable UTF-8 characters stay as they are; every
// other byte (controls such as a newline or ESC, DEL, a backslash, bytes that are no valid UTF-8,
// and invisible or reordering characters such as U+202E or U+FEFF) is written as \xNN, so a message
// stays on one line and shows what is really there. A cut never falls inside a character.
// Used by tessera-host, tessera-import, tessera-compare and the readers of their input (the
// lowest floor of the programs: it needs nothing but the standard library). Never fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Text {

// `text` shown; when longer than `maxBytes` bytes of input, cut before the character that would
// pass it, followed by "... (N bytes)".
std::string Shown (std::string_view text, size_t maxBytes = SIZE_MAX);

// A message that starts with `path` (as readers name the file they refuse) with that path shown;
// other messages as they are.
std::string WithShownPath (const std::string& message, const std::string& path);

}   // namespace Text
