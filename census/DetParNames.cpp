// The detail-parameter names file: <add-on name>.txt next to the add-on, 8-bit text read as bytes.
//
//   file   = { line LF } [ line ] [ NUL { any } ]     a zero byte ends the text
//   line   = shorter than two bytes                    skipped
//          | { SEP } key [ SEP values ]                one entry: key -> values
//   SEP    = space | tab
//   key    = one or more bytes up to the next SEP or the line's end; "#..." makes a comment line
//   values = { other | '"' text ( '"' | end of line ) }
//            every quoted text is a value (empty quotes give an empty one); bytes outside the
//            quotes are ignored; there is no escape; CR is an ordinary byte
//
// A line needs two values: with fewer it is kept as it is and message 130 is shown; with exactly
// two they stand for levels 0 and 2, so an empty text goes between them. A key followed by nothing,
// or by a single space or tab, gives no entry and no message; anything more after the separator
// (even spaces) counts as values text. A line of spaces and tabs only gives nothing. Entries with
// one key keep file order.
//
// Beyond the lines' own message, the file as a whole is judged once per reading, so that no file
// leaves every level gray unsaid: a zero byte (message 136, at its line: the text ends there),
// else bytes that are no text, control bytes other than tab and CR (137, at the first such line),
// else a file that gives no entry at all (135). Every message the file raises names it, and its
// line where there is one, in the dialog's title; the reading itself stays as above.
#include "DetParNames.h"

#include "gs/IOLocation.h"
#include "host/ACAPI.h"
#include "host/Dlg_ErrorMessage.h"

#include <string>

std::multimap<OGSString, GS::Array<GS::String>> detParNames;
bool detParNamesRead = true;

namespace {

constexpr Int16 MsgTooFewValues = 130;
constexpr Int16 MsgNoNamesFile = 131;
constexpr Int16 MsgNoEntries = 135;
constexpr Int16 MsgZeroByte = 136;
constexpr Int16 MsgNotText = 137;

// Shows message `msgId` with the names file (and its line, from 1; 0: none) in the title.
void ShowMessage (Int16 msgId, const IO::Location& file, UInt32 line = 0)
{
    Dlg_ErrorMessage dialog (msgId, false);
    std::string place = file.ToPath ().ToStd ();
    if (line > 0)
        place += ":" + std::to_string (line);
    dialog.SetTitle (GS::String (dialog.GetTitle ().ToStd () + " - " + place));
    dialog.Invoke ();
}

// The line (from 1) that byte `at` of `bytes` lies on.
UInt32 LineOf (const std::string& bytes, size_t at)
{
    UInt32 line = 1;
    for (size_t i = 0; i < at && i < bytes.size (); ++i)
        if (bytes[i] == '\n')
            ++line;
    return line;
}

// What the file's bytes say of it as a whole: the message it deserves and its line; 0 when none.
Int16 JudgeBytes (const std::string& bytes, UInt32* line)
{
    const size_t zero = bytes.find ('\0');
    if (zero != std::string::npos) {
        *line = LineOf (bytes, zero);
        return MsgZeroByte;
    }
    for (size_t i = 0; i < bytes.size (); ++i) {
        const unsigned char c = static_cast<unsigned char> (bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
            *line = LineOf (bytes, i);
            return MsgNotText;
        }
    }
    return 0;
}

GS::String UpperCase (const GS::String& text)
{
    std::string upper = text.ToStd ();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char> (c - 'a' + 'A');
    return GS::String (upper);
}

// The names file's location: the add-on's own file with the extension apx (any case) or none,
// turned into txt. False when there is none to be had; nothing is then read.
bool NamesFileLocation (IO::Location* location)
{
    if (ACAPI_GetOwnLocation (location) != NoError)
        return false;
    IO::Name name;
    if (location->GetLastLocalName (&name) != NoError)
        return false;
    if (name.HasExtension ()) {
        if (UpperCase (name.GetExtension ()) != GS::String ("APX"))
            return false;
        name.DeleteExtension ();
    }
    name.AppendExtension ("txt");
    return location->SetLastLocalName (name) == NoError;
}

// The file's bytes; false when it cannot be opened or read. The length the file reports is only
// trusted as far as bytes really come (a folder reports a huge one).
bool ReadBytes (const IO::Location& location, std::string* text)
{
    IO::File file (location);
    if (file.Open (IO::File::ReadMode) != NoError)
        return false;
    UInt64 left = 0;
    if (file.GetDataLength (&left) != NoError)
        return false;
    std::string bytes;
    char chunk[64 * 1024];
    while (left > 0) {
        const UInt64 want = left < sizeof chunk ? left : sizeof chunk;
        UInt64 got = 0;
        if (file.ReadBin (chunk, want, &got) != NoError)
            return false;
        bytes.append (chunk, static_cast<size_t> (got));
        if (got < want)
            break;
        left -= got;
    }
    file.Close ();
    *text = std::move (bytes);
    return true;
}

// Reads one line (the text without its line feed) into detParNames. `key` is kept from line to
// line as the reader's one key variable. False when the line's entry has too few values.
bool ReadLine (GS::String& line, OGSString& key)
{
    const UInt32 end = line.GetLength ();
    if (end < 2)
        return true;

    UInt32 pos = 0;
    while (pos < end) {
        const UInt32 space = FindFirst (line, pos, ' ');
        const UInt32 tab = FindFirst (line, pos, '\t');
        const UInt32 separator = space < tab ? space : tab;
        if (separator > pos) {
            key = GetSubstring (line, pos, separator);
            pos = separator + 1;
            break;
        }
        pos = separator + 1;
    }
    // A line of spaces and tabs only names no key: when no key was read before either, the key is
    // still empty, and an entry under an empty name would never match a parameter. Skipped.
    if (key.IsEmpty () || key[0] == '#' || pos >= end)
        return true;

    GS::Array<GS::String> values;
    while (pos < end) {
        const UInt32 open = FindFirst (line, pos, '"');
        const UInt32 close = FindFirst (line, open + 1, '"');
        if (close > open)
            values.Push (GetSubstring (line, open + 1, close));
        pos = close + 1;
    }
    const bool enough = values.GetSize () >= 2;
    if (values.GetSize () == 2)
        values.Insert (1, GS::String ());
    detParNames.emplace (key, values);
    return enough;
}

}   // namespace

void PopulateDetParams ()
{
    detParNames.clear ();
    detParNamesRead = false;

    IO::Location location;
    if (!NamesFileLocation (&location))
        return;
    std::string bytes;
    if (!ReadBytes (location, &bytes)) {
        ShowMessage (MsgNoNamesFile, location);
        return;
    }
    detParNamesRead = true;
    UInt32 badLine = 0;
    const Int16 judged = JudgeBytes (bytes, &badLine);
    if (judged != 0)
        ShowMessage (judged, location, badLine);

    GS::String text (bytes.c_str ());   // up to the first zero byte
    OGSString key;
    const UInt32 length = text.GetLength ();
    UInt32 lineNumber = 0;
    for (UInt32 pos = 0; pos < length;) {
        ++lineNumber;
        const UInt32 lineEnd = FindFirst (text, pos, '\n');
        GS::String line = GetSubstring (text, pos, lineEnd);
        if (!ReadLine (line, key))
            ShowMessage (MsgTooFewValues, location, lineNumber);
        pos = lineEnd + 1;
    }
    if (detParNames.empty () && judged == 0)
        ShowMessage (MsgNoEntries, location);
}

UInt32 FindFirst (GS::String& text, UInt32 from, char c)
{
    const UInt32 length = text.GetLength ();
    if (from >= length)
        return length;
    const auto at = text.View ().find (c, from);
    return at == std::string_view::npos ? length : static_cast<UInt32> (at);
}

GS::String GetSubstring (GS::String& text, UInt32 from, UInt32 to)
{
    const UInt32 length = text.GetLength ();
    if (from > length)
        from = length;
    if (to > length)
        to = length;
    if (to <= from)
        return GS::String ();
    return text.GetSubstring (from, to - from);
}
