/*
 * Turns project text and numbers into the exact forms the CSV and HTML writers emit: quoted CSV
 * fields and CRLF-ended records, a leading apostrophe on text a spreadsheet could run as a
 * formula, HTML character references, fixed-point numbers with a dot, digit-grouped counts, and
 * text repaired to valid UTF-8. The functions share no state and can be called in any order. Two
 * pairs depend on each other. CsvText's apostrophe is one of the characters that make CsvField
 * quote a field, and Exported runs ValidUtf8 before VisibleText.
 */
#include "export/ExportText.h"

#include "gs/VisibleText.h"

#include <clocale>
#include <cstdio>

namespace ExportText {

std::string CsvField (const std::string& text)
{
    // A field is quoted when it holds a comma, quote, CR or LF, starts with a blank, tab or
    // apostrophe, or ends with a blank. For example, a,b comes back as "a,b", and a"b comes back
    // as "a""b". An empty text is never quoted.
    const bool quote = text.find_first_of (",\"\r\n") != std::string::npos ||
                       (!text.empty () && (text.front () == ' ' || text.front () == '\t' || text.front () == '\'' ||
                                           text.back () == ' '));
    if (!quote)
        return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvText (const std::string& text)
{
    // Only the first character is checked. The text "-5" becomes '-5, while "5-" and an empty text
    // come back unchanged.
    const bool formula = !text.empty () && std::string ("=+-@\t\r").find (text.front ()) != std::string::npos;
    return formula ? "'" + text : text;
}

std::string CsvRecord (const std::vector<std::string>& fields)
{
    std::string out;
    for (size_t i = 0; i < fields.size (); ++i) {
        if (i > 0)
            out += ',';
        out += CsvField (fields[i]);
    }
    out += "\r\n";
    return out;
}

std::string Html (const std::string& text)
{
    std::string out;
    out.reserve (text.size ());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Fixed (double value, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof buffer, "%.*f", decimals, value);
    // The C library follows LC_NUMERIC; an export always uses a dot.
    std::string out = buffer;
    // The locale's decimal point may be longer than one byte, so the replacement covers its whole
    // length. Only the first match is replaced, since the %.*f format writes at most one point.
    const char* point = std::localeconv ()->decimal_point;
    if (point != nullptr && std::string (point) != ".") {
        const auto at = out.find (point);
        if (at != std::string::npos)
            out.replace (at, std::string (point).size (), ".");
    }
    return out;
}

std::string Join (const std::vector<Int32>& numbers, const char* separator)
{
    std::string out;
    for (size_t i = 0; i < numbers.size (); ++i) {
        if (i > 0)
            out += separator;
        out += std::to_string (numbers[i]);
    }
    return out;
}

std::string Grouped (Int64 value)
{
    const std::string digits = std::to_string (value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size (); ++i) {
        // A separator goes before each digit whose count of remaining digits is a multiple of
        // three. For 1234567 (7 digits), separators go before index 1 (6 left) and index 4 (3
        // left), giving 1 234 567.
        if (i > 0 && (digits.size () - i) % 3 == 0)
            out += "\xE2\x80\xAF";   // U+202F narrow no-break space
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string ValidUtf8 (const std::string& text)
{
    std::string out;
    out.reserve (text.size ());
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.data ());
    const size_t n = text.size ();
    for (size_t i = 0; i < n;) {
        unsigned int code = 0;
        // A positive length means a whole valid sequence starts at i and is copied as is.
        // Otherwise one replacement character stands for the single byte at i, and decoding
        // resumes at the next byte.
        const size_t len = GS::Utf8Sequence (bytes, n, i, &code);
        if (len > 0) {
            out.append (text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            i += 1;
        }
    }
    return out;
}

// Repairing the bytes first means VisibleText is only given well-formed UTF-8.
std::string Exported (const std::string& text) { return GS::VisibleText (ValidUtf8 (text), GS::VisibleFor::File); }

}   // namespace ExportText
