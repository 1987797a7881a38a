// Columns of a table printed on the terminal: numbers grouped as the user's locale groups them
// (LC_ALL, LC_NUMERIC or LANG; the root locale for C, POSIX or none), and texts cut and padded to
// a width in characters, their control characters and bidirectional overrides shown as escapes
// first (a name must not drive the terminal). Pure functions; nothing fails.
#pragma once

#include <cstddef>
#include <string>

namespace HostSim {

// A number with the user's digit grouping and `fractionDigits` decimals.
std::string GroupedForUser (double value, int fractionDigits);

// Characters (not bytes) of UTF-8 text.
size_t TextWidth (const std::string& text);

// `text` shown safely, cut to `width` characters (the last one an ellipsis when cut) and padded to
// it: to the right of it when `right`, else to the left.
std::string Column (std::string text, size_t width, bool right = false);

}   // namespace HostSim
