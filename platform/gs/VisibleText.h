// Text with its invisible control characters shown as escapes, so that a name cannot drive the
// terminal (ESC[2J clears it, ESC]0;...BEL retitles it) or hide in an exported file. Shown:
// C0 controls and DEL as \xNN (\x1B), C1 controls (U+0080..U+009F) as \uNNNN (\u009B), and
// bytes that are not valid UTF-8 as \xNN. A backslash stays as it is.
//
// ForTerminal: a line feed stays (the text may be a block of lines); tab and carriage return are
// shown, and so are the bidirectional overrides, embeddings and isolates (U+202A..U+202E,
// U+2066..U+2069), which would reorder the rest of the line.
// ForFile: tab, carriage return and line feed stay (a quoted CSV field and HTML text hold them),
// and so do bidirectional characters (the HTML page isolates each name instead). Pure functions.
#pragma once

#include <cstddef>
#include <string>

namespace GS {

enum class VisibleFor { Terminal, File };

std::string VisibleText (const std::string& text, VisibleFor where);

// The length of the valid UTF-8 sequence at `bytes[i]` (of `n`) and its code point in `*code`; 0
// when it is not one (a bad lead or continuation byte, cut short, overlong, a surrogate, past
// U+10FFFF).
size_t Utf8Sequence (const unsigned char* bytes, size_t n, size_t i, unsigned int* code);

}   // namespace GS
