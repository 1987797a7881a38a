// Widths of report text in characters, not bytes: a name or a number may hold several-byte UTF-8
// characters (a French or Swiss grouping separator is three bytes), and report columns line up by
// what a reader sees. A stray byte counts as one character. Pure functions.
#pragma once

#include "census/OGSString.h"

// Characters in `text`: every byte that does not continue a UTF-8 sequence starts one.
UInt32 CharCount (const GS::String& text);

// Appends `fill` until `line` is `chars` characters long; nothing when it already is or longer.
OGSString& PadChars (OGSString& line, UInt32 chars, char fill);
