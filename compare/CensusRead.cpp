// Sections: the file's bytes; places and messages; values; the export's members.
#include "compare/CensusRead.h"

#include "hostsim/JsonValueText.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Compare {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Int64 copies of the Int32 limits, so story numbers and indices can be range-checked by Integer,
// which works in Int64.
constexpr Int64 Int32Min = INT32_MIN, Int32Max = INT32_MAX;
// 2^53 (9007199254740992); CountMember and the parts' placement and polygon counts reject anything
// larger as out of range.
constexpr Int64 MaxCount = Int64 (1) << 53;   // counts beyond are no census's

// Appended to the file-level messages, so a user who passed the wrong file learns what was wanted.
const char* const WhatAnExportIs =
    "a census export (JSON with \"format\": \"tessera-census\", written by Export Census)";

// Thrown by Reader::Fail, Reader::Expected and CheckFormat, and caught only in ReadPadded, which
// moves the message into *error.
struct ReadFault {
    std::string message;
};

// ---- the file's bytes --------------------------------------------------------------------------

// The whole file, or false with the reason. Only a regular file is read (a pipe or a device could
// hold the reader forever), and only up to MaxExportBytes.
bool LoadBytes (const std::string& path, simdjson::padded_string* bytes, std::string* error)
{
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; the fstat below
    // then turns such a file away before any read.
    const int fd = ::open (path.c_str (), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = path + ": cannot read: " + std::strerror (errno) + "; expected " + WhatAnExportIs;
        return false;
    }
    struct stat st {};
    // fstat on the opened descriptor checks the very file that is read, not whatever the path
    // names by then.
    if (::fstat (fd, &st) != 0 || !S_ISREG (st.st_mode)) {
        ::close (fd);
        *error = path + ": not a regular file; expected " + WhatAnExportIs;
        return false;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<UInt64> (st.st_size) > MaxExportBytes) {
        ::close (fd);
        *error = path + ": " + std::to_string (st.st_size) + " bytes, more than a census export holds (at most " +
                 std::to_string (MaxExportBytes) + "); expected " + WhatAnExportIs;
        return false;
    }
    // simdjson's padded_string adds the padding its parser needs past the end; the file's bytes
    // fill exactly st_size of it.
    simdjson::padded_string buffer (static_cast<size_t> (st.st_size));
    size_t got = 0;
    // read may return fewer bytes than asked, so it loops until the buffer is full; bytes added
    // after fstat are never read.
    while (got < buffer.size ()) {
        const ssize_t n = ::read (fd, buffer.data () + got, buffer.size () - got);
        // A read interrupted by a signal is retried, not reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // errno is saved before close, which may change it; n == 0 means end of file came
            // before st_size bytes, so the file shrank after fstat.
            const int cause = n < 0 ? errno : 0;
            ::close (fd);
            *error = path + ": cannot read: " + (cause != 0 ? std::strerror (cause) : "the file got shorter") +
                     "; expected " + WhatAnExportIs;
            return false;
        }
        got += static_cast<size_t> (n);
    }
    ::close (fd);
    *bytes = std::move (buffer);
    return true;
}

// ---- places and messages -----------------------------------------------------------------------

// A place in the file as a JSON path; joined into text only for a message.
struct Place {
    // Places are built on the stack as a chain to the parent, so each must outlive the calls made
    // with it; top, then {&top, "parts"}, then {&at, nullptr, 3}, then {&item, "name"} reads
    // "$.parts[3].name".
    const Place* parent = nullptr;
    // A non-null member gives ".member"; a null one makes item the index, giving "[item]".
    const char* member = nullptr;   // a member of the parent, or
    size_t item = 0;                // an item of it

    std::string Text () const
    {
        if (parent == nullptr)
            return "$";
        // Recursion writes the root first, so the path reads from "$" outward.
        return parent->Text () + (member != nullptr ? std::string (".") + member : "[" + std::to_string (item) + "]");
    }
};

// Turns simdjson elements into checked values; any mismatch throws a ReadFault with "file: path:
// what", so the first fault ends the whole read.
class Reader {
public:
    // Keeps a reference, so the caller's string must outlive the Reader; ReadPadded passes its own
    // path argument, which does.
    explicit Reader (const std::string& file) : file (file) {}

    // Marked noreturn so callers such as ObjectAt may return their value after the check without a
    // value for the failing case.
    [[noreturn]] void Fail (const Place& at, const std::string& what) const
    {
        throw ReadFault{file + ": " + at.Text () + ": " + what};
    }
    // The message names both what was wanted and, through DescribeJsonValue, the value actually
    // found.
    [[noreturn]] void Expected (const Place& at, const std::string& expected, element found) const
    {
        Fail (at, "expected " + expected + ", found " + HostSim::DescribeJsonValue (found));
    }

    // ---- values ----------------------------------------------------------------------------

    object ObjectAt (element v, const Place& at, const char* expected) const
    {
        object o;
        // A failed get leaves o unset, but Expected throws, so only a real object is ever
        // returned.
        if (v.get_object ().get (o) != simdjson::SUCCESS)
            Expected (at, expected, v);
        return o;
    }

    simdjson::dom::array ArrayAt (element v, const Place& at, const char* expected) const
    {
        simdjson::dom::array a;
        if (v.get_array ().get (a) != simdjson::SUCCESS)
            Expected (at, expected, v);
        return a;
    }

    // The member `name` of `o`; a missing one fails naming what was expected.
    element Member (object o, const Place& at, const char* name, const char* expected) const
    {
        element v;
        // A missing member is reported at its own place, for example "$.total.elements: missing;
        // expected a number of elements (0 or more)".
        if (o.at_key (name).get (v) != simdjson::SUCCESS)
            Fail (Place{&at, name}, std::string ("missing; expected ") + expected);
        return v;
    }

    bool Optional (object o, const char* name, element* v) const
    {
        // An explicit null counts as absent, the same as a missing member.
        return o.at_key (name).get (*v) == simdjson::SUCCESS && !v->is_null ();
    }

    Int64 Integer (element v, const Place& at, Int64 min, Int64 max, const char* expected) const
    {
        Int64 n = 0;
        // Only a signed 64-bit integer passes: 3.0, a text, or an unsigned value above INT64_MAX
        // all fail as not what was expected.
        if (v.type () != element_type::INT64)
            Expected (at, expected, v);
        // value_unsafe is sound here because the type was checked just above.
        n = v.get_int64 ().value_unsafe ();
        // Both bounds are inclusive: for a census type 0 and 1000 pass, 1001 fails.
        if (n < min || n > max)
            Expected (at, expected, v);
        return n;
    }

    Int64 IntegerMember (object o, const Place& at, const char* name, Int64 min, Int64 max, const char* expected) const
    {
        return Integer (Member (o, at, name, expected), Place{&at, name}, min, max, expected);
    }

    Int64 CountMember (object o, const Place& at, const char* name, const char* expected) const
    {
        // Counts are 0 to MaxCount inclusive; a negative count fails like a non-integer.
        return IntegerMember (o, at, name, 0, MaxCount, expected);
    }

    std::string Text (element v, const Place& at, const char* expected) const
    {
        std::string_view s;
        // The view points into the parser's memory, so it is copied into a std::string that
        // outlives the parser.
        if (v.get_string ().get (s) != simdjson::SUCCESS)
            Expected (at, expected, v);
        return std::string (s);
    }

    std::string TextMember (object o, const Place& at, const char* name, const char* expected) const
    {
        return Text (Member (o, at, name, expected), Place{&at, name}, expected);
    }

    // A text or null; empty when absent or null.
    std::string OptionalText (object o, const Place& at, const char* name, const char* expected) const
    {
        element v;
        // Absent or null gives an empty text, but a present value of another type, such as a
        // number, still fails.
        return Optional (o, name, &v) ? Text (v, Place{&at, name}, expected) : std::string ();
    }

    // ---- the export's members --------------------------------------------------------------

    void CheckFormat (object root, const Place& top) const
    {
        // A missing "format" with a "version" present is taken as a project file and named as
        // such; with neither, "format" is reported missing.
        element format;
        if (root.at_key ("format").get (format) != simdjson::SUCCESS) {
            element version;
            if (root.at_key ("version").get (version) == simdjson::SUCCESS)
                throw ReadFault{file +
                                ": a project file (\"version\" without \"format\"), not a census export; expected " +
                                WhatAnExportIs};
            Fail (Place{&top, "format"}, std::string ("missing; expected \"tessera-census\": ") + WhatAnExportIs);
        }
        // name stays empty when "format" is not a text, so the check below reports the found
        // value.
        std::string_view name;
        // A comparison file is named for what it is rather than reported as a wrong format value.
        if (format.get_string ().get (name) == simdjson::SUCCESS && name == "tessera-compare")
            throw ReadFault{file +
                            ": a comparison (\"format\": \"tessera-compare\", written by tessera-compare), not a "
                            "census export; expected " +
                            WhatAnExportIs};
        if (name != "tessera-census")
            Expected (Place{&top, "format"}, "\"tessera-census\": " + std::string (WhatAnExportIs), format);
        const Place at{&top, "version"};
        const element version = Member (root, top, "version", "the census export's version 1");
        // A non-integer version fails as unexpected; an unsigned one passes here only to be
        // reported below as a version this program does not read.
        if (version.type () != element_type::INT64 && version.type () != element_type::UINT64)
            Expected (at, "the census export's version 1", version);
        // Any version other than CensusJsonVersionRead fails with the version found, so a newer or
        // older export is told apart from a broken one.
        if (version.type () != element_type::INT64 || version.get_int64 ().value_unsafe () != CensusJsonVersionRead)
            Fail (at, "version " + HostSim::DescribeJsonValue (version).substr (7) +
                          " of the census export is not read by this program, which reads version 1; compare exports "
                          "written by the same version of Tessera");
    }

    // Builds the scope as a person reads it: counted "selection" with stories {"kind": "range",
    // "from": 2, "to": 5} gives "the selection, stories 2 to 5".
    std::string Scope (object root, const Place& top) const
    {
        const Place at{&top, "scope"};
        const object scope =
            ObjectAt (Member (root, top, "scope", "the scope counted"), at, "the scope counted (an object)");
        // Any text other than "selection", not only "whole-model", gives "the whole model"; a
        // non-text still fails.
        const std::string counted = TextMember (scope, at, "counted", "\"whole-model\" or \"selection\"") == "selection"
                                        ? "the selection"
                                        : "the whole model";
        const Place storiesAt{&at, "stories"};
        const object stories = ObjectAt (Member (scope, at, "stories", "the stories counted"), storiesAt,
                                         "the stories counted (an object with \"kind\")");
        const std::string kind = TextMember (stories, storiesAt, "kind", "\"all\", \"range\" or \"current\"");
        const char* const number = "a story number";
        if (kind == "all")
            return counted + ", all stories";
        if (kind == "range")
            return counted + ", stories " +
                   std::to_string (IntegerMember (stories, storiesAt, "from", Int32Min, Int32Max, number)) + " to " +
                   std::to_string (IntegerMember (stories, storiesAt, "to", Int32Min, Int32Max, number));
        if (kind == "current")
            return counted + ", story " +
                   std::to_string (IntegerMember (stories, storiesAt, "story", Int32Min, Int32Max, number)) + " only";
        // Reached only for an unknown kind; Member fetches the kind again so the message shows the
        // text found, and Expected throws, so no return follows.
        Expected (Place{&storiesAt, "kind"}, "\"all\", \"range\" or \"current\"",
                  Member (stories, storiesAt, "kind", ""));
    }

    void Kinds (object root, const Place& top, CensusData& d) const
    {
        const Place at{&top, "kinds"};
        // i numbers the items so a fault names its index, such as "$.kinds[2].polygons".
        size_t i = 0;
        for (element v : ArrayAt (Member (root, top, "kinds", "the element kinds (an array)"), at,
                                  "the element kinds (an array)")) {
            const Place item{&at, nullptr, i++};
            const object o = ObjectAt (v, item, "an element kind (an object)");
            CensusKind k;
            // Census types are held to 0 to 1000 before the narrowing cast, so the Int32 cannot
            // overflow.
            k.type = static_cast<Int32> (IntegerMember (o, item, "type", 0, 1000, "a census type (a whole number)"));
            k.kind = TextMember (o, item, "kind", "the kind's name (a text)");
            k.elements = CountMember (o, item, "elements", "a number of elements (0 or more)");
            k.polygons = CountMember (o, item, "polygons", "a number of polygons (0 or more)");
            d.kinds.push_back (std::move (k));
        }
    }

    void Parts (object root, const Place& top, CensusData& d) const
    {
        const Place at{&top, "parts"};
        const simdjson::dom::array parts =
            ArrayAt (Member (root, top, "parts", "the library parts (an array)"), at, "the library parts (an array)");
        // Reserved from the array's size, so thousands of parts do not regrow the vector.
        d.parts.reserve (parts.size ());
        size_t i = 0;
        // A part's members are found in one pass over them: the list may hold thousands.
        static const char* const names[] = {"type",       "kind",     "name",       "uniqueId",
                                            "placements", "polygons", "detailLevel"};
        constexpr size_t count = sizeof names / sizeof names[0];
        for (element v : parts) {
            const Place item{&at, nullptr, i++};
            const object o = ObjectAt (v, item, "a library part (an object)");
            element found[count];
            bool seen[count] = {};
            // Each field is matched against the seven names; unknown fields are skipped, and a
            // repeated key keeps its first value, since seen stops later matches.
            for (const simdjson::dom::key_value_pair field : o) {
                for (size_t n = 0; n < count; ++n) {
                    if (!seen[n] && field.key == names[n]) {
                        found[n] = field.value;
                        seen[n] = true;
                        break;
                    }
                }
            }
            // Index-aligned with names and with found; a name added to one array needs its text at
            // the same index in the other.
            const char* const expected[count] = {"a census type (a whole number)",
                                                 "the kind's name (a text)",
                                                 "the part's name (a text)",
                                                 "the part's unique ID (a text)",
                                                 "a number of placements (0 or more)",
                                                 "a number of polygons (0 or more)",
                                                 "the part's detail level"};
            // Missing members are reported in names order, so only the first missing one reaches
            // the message.
            for (size_t n = 0; n < count; ++n)
                if (!seen[n])
                    Fail (Place{&item, names[n]}, std::string ("missing; expected ") + expected[n]);
            CensusPart p;
            // The indices follow names: 0 type, 1 kind, 2 name, 3 uniqueId, 4 placements, 5
            // polygons, 6 detailLevel.
            p.type = static_cast<Int32> (Integer (found[0], Place{&item, names[0]}, 0, 1000, expected[0]));
            p.kind = Text (found[1], Place{&item, names[1]}, expected[1]);
            p.name = Text (found[2], Place{&item, names[2]}, expected[2]);
            p.uniqueId = Text (found[3], Place{&item, names[3]}, expected[3]);
            p.placements = Integer (found[4], Place{&item, names[4]}, 0, MaxCount, expected[4]);
            p.polygons = Integer (found[5], Place{&item, names[5]}, 0, MaxCount, expected[5]);
            const Place levelAt{&item, "detailLevel"};
            const object level =
                ObjectAt (found[6], levelAt, "the part's detail level (an object with \"code\" and \"name\")");
            // Codes are held to 0 to 5, the range CensusPart's levelCode documents.
            p.levelCode =
                static_cast<Int32> (IntegerMember (level, levelAt, "code", 0, 5, "a detail-level code, 0 to 5"));
            // A null or missing level name leaves levelName empty.
            p.levelName = OptionalText (level, levelAt, "name", "the level's name (a text or null)");
            d.parts.push_back (std::move (p));
        }
    }

    void Stories (object root, const Place& top, CensusData& d) const
    {
        const Place at{&top, "stories"};
        size_t i = 0;
        for (element v :
             ArrayAt (Member (root, top, "stories", "the stories (an array)"), at, "the stories (an array)")) {
            const Place item{&at, nullptr, i++};
            const object o = ObjectAt (v, item, "a story (an object)");
            CensusStory s;
            // Index and number may be any Int32, negative included; only the counts are held to
            // zero or more.
            s.index = static_cast<Int32> (IntegerMember (o, item, "index", Int32Min, Int32Max, "a story index"));
            s.number = static_cast<Int32> (IntegerMember (o, item, "number", Int32Min, Int32Max, "a story number"));
            s.name = OptionalText (o, item, "name", "the story's name (a text)");
            s.elements = CountMember (o, item, "elements", "a number of elements (0 or more)");
            s.polygons = CountMember (o, item, "polygons", "a number of polygons (0 or more)");
            d.stories.push_back (std::move (s));
        }
    }

    void HeaviestElements (object root, const Place& top, CensusData& d) const
    {
        element list;
        // An absent or null list leaves hasElements false and heaviest empty.
        if (!Optional (root, "heaviestElements", &list))
            return;
        const Place at{&top, "heaviestElements"};
        // Set before the loop, so an empty array still marks the export as listing its heaviest
        // elements, unlike an absent one.
        d.hasElements = true;
        size_t i = 0;
        for (element v : ArrayAt (list, at, "the heaviest elements (an array)")) {
            const Place item{&at, nullptr, i++};
            const object o = ObjectAt (v, item, "an element (an object)");
            CensusElement e;
            e.type = static_cast<Int32> (IntegerMember (o, item, "type", 0, 1000, "a census type (a whole number)"));
            e.kind = TextMember (o, item, "kind", "the kind's name (a text)");
            e.story = static_cast<Int32> (IntegerMember (o, item, "story", Int32Min, Int32Max, "a story number"));
            e.storyName = OptionalText (o, item, "storyName", "the story's name (a text)");
            e.uniqueId = TextMember (o, item, "uniqueId", "the element's unique ID (a text)");
            e.polygons = CountMember (o, item, "polygons", "a number of polygons (0 or more)");
            e.ifcGlobalId = OptionalText (o, item, "ifcGlobalId", "the IFC GlobalId (a text or null)");
            e.ifcName = OptionalText (o, item, "ifcName", "the IFC name (a text or null)");
            d.heaviest.push_back (std::move (e));
        }
    }

    // Checks run in a fixed order: root object, format and version, project, date, scope, totals,
    // kinds, parts, stories, heaviest elements; the first fault throws, so its message is the one
    // shown.
    CensusData Read (element root) const
    {
        const Place top;
        const object o = ObjectAt (root, top, WhatAnExportIs);
        // Run before any member is read, so a file that is not a census export is named as such
        // instead of failing on a missing member.
        CheckFormat (o, top);
        CensusData d;
        d.file = file;
        d.project = TextMember (o, top, "project", "the project's name (a text)");
        d.date = TextMember (o, top, "date", "the export's date (a text)");
        d.scope = Scope (o, top);
        const Place totalAt{&top, "total"};
        const object total = ObjectAt (Member (o, top, "total", "the totals"), totalAt,
                                       "the totals (an object with \"elements\" and \"polygons\")");
        d.elements = CountMember (total, totalAt, "elements", "a number of elements (0 or more)");
        d.polygons = CountMember (total, totalAt, "polygons", "a number of polygons (0 or more)");
        Kinds (o, top, d);
        Parts (o, top, d);
        Stories (o, top, d);
        HeaviestElements (o, top, d);
        return d;
    }

private:
    const std::string& file;
};

// The message for text that is not JSON, with where it breaks (slow: for messages only).
std::string NotJson (const std::string& path, std::string_view text, simdjson::error_code code)
{
    // The text is parsed a second time with nlohmann only to build a readable message; if that
    // parse succeeds or fails another way, simdjson's own error text is used.
    try {
        const nlohmann::json parsed = nlohmann::json::parse (text.begin (), text.end ());
        (void)parsed;
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what ();
        // Keeps nlohmann's message from "syntax error" on, or the whole message when that phrase
        // is absent.
        const size_t colon = what.find ("syntax error");
        return path + ": not JSON: " + (colon == std::string::npos ? what : what.substr (colon)) + "; expected " +
               WhatAnExportIs;
    } catch (const nlohmann::json::exception&) {
    }
    return path + ": not JSON (" + simdjson::error_message (code) + "); expected " + WhatAnExportIs;
}

}   // namespace

namespace {

bool ReadPadded (const std::string& path, const simdjson::padded_string& padded, CensusData* data, std::string* error)
{
    const std::string_view text (padded.data (), padded.size ());
    size_t start = 0;
    // Only the four JSON whitespace characters are skipped; a file of nothing else is reported as
    // empty rather than as bad JSON.
    while (start < text.size () &&
           (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' || text[start] == '\r'))
        ++start;
    if (start == text.size ()) {
        *error = path + ": an empty file; expected " + WhatAnExportIs;
        return false;
    }
    // 13 is the length of "ISO-10303-21;"; substr returns fewer characters when fewer remain, so a
    // short file simply does not match.
    if (text.substr (start, 13) == "ISO-10303-21;") {
        *error = path + ": an IFC file (it begins with the STEP header ISO-10303-21;), not a census export; expected " +
                 WhatAnExportIs + "; count it with tessera-host and --export FILE.json first";
        return false;
    }
    // The parser owns the memory that root and every string view point into, so Read must finish
    // while it lives; Read copies each text it keeps.
    simdjson::dom::parser parser;
    element root;
    // Any parse error, including bad UTF-8 or too deep nesting, gets the not-JSON message.
    const simdjson::error_code code = parser.parse (padded).get (root);
    if (code != simdjson::SUCCESS) {
        *error = NotJson (path, text, code);
        return false;
    }
    // *data is assigned only when Read returns, so on any failure the caller's data is left
    // unchanged.
    try {
        *data = Reader (path).Read (root);
    } catch (const ReadFault& fault) {
        *error = fault.message;
        return false;
    } catch (const simdjson::simdjson_error& e) {
        *error = path + ": " + e.what () + "; expected " + WhatAnExportIs;
        return false;
    }
    return true;
}

}   // namespace

bool ReadCensusText (const std::string& path, std::string_view text, CensusData* data, std::string* error)
{
    // The text is copied into a padded_string because the parser needs padding past the end.
    return ReadPadded (path, simdjson::padded_string (text), data, error);
}

bool ReadCensusExport (const std::string& path, CensusData* data, std::string* error)
{
    simdjson::padded_string bytes;
    // ReadPadded runs only when LoadBytes succeeded, and *error holds the message of whichever
    // step failed.
    return LoadBytes (path, &bytes, error) && ReadPadded (path, bytes, data, error);
}

}   // namespace Compare
