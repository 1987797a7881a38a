/*
 * Counts characters by skipping UTF-8 continuation bytes; PadChars pads a line to a character
 * width with that count and one-byte fill.
 */
#include "census/TextWidth.h"

UInt32 CharCount (const GS::String& text)
{
    UInt32 count = 0;
    for (const char c : text.View ())
        if ((static_cast<unsigned char> (c) & 0xC0) != 0x80)
            ++count;
    return count;
}

OGSString& PadChars (OGSString& line, UInt32 chars, char fill)
{
    const UInt32 current = CharCount (line);
    if (current < chars)
        line.Append (static_cast<USize> (chars - current), fill);
    return line;
}
