// Small text helpers shared by the export writers: CSV fields (RFC 4180), HTML escaping, texts made
// safe to export, and plain numbers (no grouping, a dot for decimals, whatever the user's locale).
// Pure functions.
#pragma once

#include "gs/GSTypes.h"

#include <string>
#include <vector>

namespace ExportText {

// The field as RFC 4180 wants it: quoted (quotes doubled) when it holds a comma, a quote, a
// carriage return or a line feed, starts or ends with a blank, or starts with a tab or an
// apostrophe (CsvText's mark); as is otherwise.
std::string CsvField (const std::string& text);
// Fields joined by commas, ended by CRLF.
std::string CsvRecord (const std::vector<std::string>& fields);
// A text (a name, a unique ID: anything not a number) that a spreadsheet will not run as a
// formula: one beginning with = + - @ tab or carriage return gets a leading apostrophe (CsvField
// then quotes it), as OWASP recommends. Numbers are not passed through it.
std::string CsvText (const std::string& text);

// & < > " ' as character references.
std::string Html (const std::string& text);

// A number with `decimals` fraction digits, a dot as separator ("12.345").
std::string Fixed (double value, int decimals);
// Numbers joined by `separator`.
std::string Join (const std::vector<Int32>& numbers, const char* separator);
// A whole number with thin groups for people (HTML, terminal): "1 234 567" with U+202F.
std::string Grouped (Int64 value);

// Valid UTF-8 as is; every byte of an invalid sequence replaced by U+FFFD.
std::string ValidUtf8 (const std::string& text);
// A text from the project for a file: valid UTF-8, its control characters other than tab, CR and
// LF shown as escapes (\x1B, \u009B: gs/VisibleText).
std::string Exported (const std::string& text);

}   // namespace ExportText
