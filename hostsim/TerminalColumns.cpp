/*
 * Formats table cells for the terminal. GroupedForUser formats a number through an ICU
 * NumberFormat for a locale read from the environment, and falls back to printf's fixed notation
 * when ICU cannot make a formatter. Column escapes a text, cuts it by UTF-8 code points as counted
 * by TextWidth, and pads it with spaces. No state is shared between calls: each number builds its
 * own formatter.
 */
#include "TerminalColumns.h"

#include "gs/VisibleText.h"

#include <unicode/numfmt.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace HostSim {

namespace {

icu::Locale NumberLocale ()
{
    std::string id;
    // LC_ALL wins over LC_NUMERIC, which wins over LANG; a variable that is set but empty is
    // passed over.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv (name);
        if (value != nullptr && value[0] != '\0') {
            id = value;
            break;
        }
    }
    // Drops the codeset and the modifier, so "de_DE.UTF-8@euro" becomes "de_DE", a locale id ICU
    // reads.
    id = id.substr (0, id.find_first_of (".@"));
    return icu::Locale (id.empty () || id == "C" || id == "POSIX" ? "root" : id.c_str ());
}

}   // namespace

std::string GroupedForUser (double value, int fractionDigits)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format (icu::NumberFormat::createInstance (NumberLocale (), status));
    if (U_FAILURE (status) || format == nullptr) {
        char text[64];
        std::snprintf (text, sizeof text, "%.*f", fractionDigits, value);
        return text;
    }
    format->setMinimumFractionDigits (fractionDigits);
    format->setMaximumFractionDigits (fractionDigits);
    icu::UnicodeString text;
    format->format (value, text);
    std::string out;
    text.toUTF8String (out);
    return out;
}

size_t TextWidth (const std::string& text)
{
    size_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" (C3 A9) counts as
    // one.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string Column (std::string text, size_t width, bool right)
{
    text = GS::VisibleText (text, GS::VisibleFor::Terminal);
    if (TextWidth (text) > width) {
        size_t keep = 0, chars = 0;
        // Keeps width - 1 code points and steps over continuation bytes so that no character is
        // split; the last column goes to the three-byte ellipsis U+2026.
        while (keep < text.size () && chars < width - 1) {
            ++keep;
            while (keep < text.size () && (static_cast<unsigned char> (text[keep]) & 0xC0) == 0x80)
                ++keep;
            ++chars;
        }
        text = text.substr (0, keep) + "\xE2\x80\xA6";
    }
    const std::string pad (width - TextWidth (text), ' ');
    return right ? pad + text : text + pad;
}

}   // namespace HostSim
