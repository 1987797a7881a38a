/*
 * Escapes control characters and invalid UTF-8 and copies valid sequences unchanged. VisibleText
 * walks the text with Utf8Sequence. A byte that does not start a valid sequence becomes \xNN and
 * the walk moves on by one byte, so decoding picks up again at the next byte.
 */
#include "VisibleText.h"

#include <cstdio>

namespace GS {

namespace {

void AppendCode (std::string& out, const char* format, unsigned int code)
{
    char text[16];
    std::snprintf (text, sizeof text, format, code);
    out += text;
}

bool IsBidiControl (unsigned int code)
{
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}   // namespace

size_t Utf8Sequence (const unsigned char* bytes, size_t n, size_t i, unsigned int* code)
{
    const unsigned char b = bytes[i];
    size_t len = 0;
    unsigned int min = 0;
    if (b < 0x80)
        len = 1;
    else if ((b & 0xE0) == 0xC0)
        len = 2, min = 0x80;
    else if ((b & 0xF0) == 0xE0)
        len = 3, min = 0x800;
    else if ((b & 0xF8) == 0xF0)
        len = 4, min = 0x10000;
    // A sequence whose length runs past n counts as cut short and is rejected before any
    // continuation byte is read.
    if (len == 0 || i + len > n)
        return 0;
    // 0xFF >> (len + 1) keeps the lead byte's payload bits. For C3 A9 the mask is 0x1F, so 0x03 <<
    // 6 | 0x29 gives U+00E9.
    unsigned int c = len == 1 ? b : (b & (0xFFu >> (len + 1)));
    for (size_t k = 1; k < len; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms decode below their length's minimum: C0 80 gives 0, which is below 0x80, so
    // it is rejected.
    if ((len > 1 && c < min) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return len;
}

std::string VisibleText (const std::string& text, VisibleFor where)
{
    const bool terminal = where == VisibleFor::Terminal;
    std::string out;
    out.reserve (text.size ());
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.data ());
    for (size_t i = 0; i < text.size ();) {
        unsigned int code = 0;
        const size_t len = Utf8Sequence (bytes, text.size (), i, &code);
        if (len == 0) {
            AppendCode (out, "\\x%02X", bytes[i]);
            ++i;
            continue;
        }
        // Line feed is always kept, and tab and carriage return are kept only for files. Every
        // other code below 0x20 is escaped.
        const bool layout = code == '\n' || (!terminal && (code == '\t' || code == '\r'));
        if ((code < 0x20 && !layout) || code == 0x7F)
            AppendCode (out, "\\x%02X", code);
        else if ((code >= 0x80 && code <= 0x9F) || (terminal && IsBidiControl (code)))
            AppendCode (out, "\\u%04X", code);
        else
            out.append (text, i, len);
        i += len;
    }
    return out;
}

}   // namespace GS
