// Outside text shown in messages: a UTF-8 decoder that keeps whole printable characters.
#include "Quote.h"

namespace Text {

namespace {

// The length of the valid UTF-8 character at `text[at]` (2 to 4 bytes) and its code point, or 0.
size_t Utf8Character (std::string_view text, size_t at, uint32_t* code)
{
    const auto byte = [&] (size_t i) { return static_cast<unsigned char> (text[i]); };
    const unsigned char lead = byte (at);
    size_t length = 0;
    uint32_t value = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size ())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte (at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte (at + i) & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

// Characters a terminal shows as themselves: not controls, not invisible format characters (zero
// widths, directional marks and overrides, the byte-order mark), not noncharacters.
bool IsPrintable (uint32_t c)
{
    if (c < 0xA0)   // C1 controls (ASCII is handled by the caller)
        return false;
    if (c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
        c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB))
        return false;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return false;
    return true;
}

}   // namespace

std::string Shown (std::string_view text, size_t maxBytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    size_t at = 0;
    while (at < text.size ()) {
        const unsigned char c = static_cast<unsigned char> (text[at]);
        uint32_t code = 0;
        size_t length = 1;
        bool keep = c >= 0x20 && c < 0x7F && c != '\\';
        if (c >= 0x80) {
            const size_t n = Utf8Character (text, at, &code);
            if (n != 0) {
                length = n;
                keep = IsPrintable (code);
            }
        }
        if (at + length > maxBytes)
            break;
        if (keep) {
            out.append (text.substr (at, length));
        } else {
            for (size_t i = at; i < at + length; ++i) {
                const unsigned char b = static_cast<unsigned char> (text[i]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 0xF];
            }
        }
        at += length;
    }
    if (at < text.size ())
        out += "... (" + std::to_string (text.size ()) + " bytes)";
    return out;
}

std::string WithShownPath (const std::string& message, const std::string& path)
{
    if (path.empty () || message.compare (0, path.size (), path) != 0)
        return message;
    return Shown (path) + message.substr (path.size ());
}

}   // namespace Text
