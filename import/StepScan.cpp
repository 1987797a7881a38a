// The STEP text check: one pass over the bytes, a token at a time (StepScan.h gives the grammar).
#include "StepScan.h"

#include "text/Quote.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace Import {

namespace {

// A name from the file as a message shows it: on one line, at most 40 bytes (Quote.h).
std::string Shown (const std::string& name)
{
    return Text::Shown (name, 40);
}

// ASCII classes, whatever the program's locale (STEP names and numbers are ASCII).
inline bool IsDigit (char c)
{
    // The subtraction wraps any byte below '0' to a large unsigned value, so one comparison tests
    // both bounds; for example '/' gives 255 and '9' gives 9.
    return static_cast<unsigned char> (c - '0') < 10;
}

inline bool IsAlpha (char c)
{
    // OR-ing 0x20 turns 'A'..'Z' into 'a'..'z' and leaves lower case as it is, so one range test
    // covers both cases; '@' becomes '`', which wraps to 255 and is rejected.
    return static_cast<unsigned char> ((c | 0x20) - 'a') < 26;
}

inline bool IsNameChar (char c)
{
    return IsAlpha (c) || IsDigit (c) || c == '_';
}

constexpr int MaxDepth = 32;     // deepest nesting of lists and typed values the library is given
constexpr int MaxChain = 2000;   // longest chain of references (#1 to #2 to ...) the library is given

// Thrown by every check and caught only in ScanStep, which turns it into the error text.
struct Failure {
    std::string message;
};

class Scanner {
public:
    Scanner (const std::string& t, StepIndex& i) : text (t), index (i) {}

    [[noreturn]] void Fail (const std::string& what) const
    {
        std::string where = "line " + std::to_string (line);
        if (current != 0)
            where +=
                ", #" + std::to_string (current) + (currentClass != NoClass ? " " + index.classes[currentClass] : "");
        throw Failure{where + ": " + what};
    }

    // Skips blanks and comments.
    void Skip ()
    {
        for (;;) {
            while (pos < text.size () &&
                   (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) {
                if (text[pos] == '\n')
                    ++line;
                ++pos;
            }
            // A comment may stand wherever blanks may, so after one the loop looks again for
            // blanks and further comments.
            if (pos + 1 < text.size () && text[pos] == '/' && text[pos + 1] == '*') {
                const size_t end = text.find ("*/", pos + 2);
                if (end == std::string::npos)
                    Fail ("a comment /* is not closed before the end of the file (is the file truncated?)");
                // Newlines inside the comment are counted so later messages keep the right line
                // number.
                for (size_t i = pos; i < end; ++i)
                    line += text[i] == '\n';
                pos = end + 2;
                continue;
            }
            return;
        }
    }

    bool AtEnd ()
    {
        Skip ();
        return pos >= text.size ();
    }

    char Peek ()
    {
        Skip ();
        return pos < text.size () ? text[pos] : '\0';
    }

    void Expect (char c, const char* what)
    {
        if (Peek () != c) {
            if (pos >= text.size ())
                Fail (std::string ("the file ends where ") + what + " was expected (is the file truncated?)");
            Fail (std::string ("expected ") + what + ", found " + Found ());
        }
        ++pos;
    }

    // Matches case-sensitively and byte for byte after blanks, so "ENDSEC ;" with a blank is not
    // recognised; on no match the position stays at the first non-blank.
    bool Keyword (const char* word)
    {
        Skip ();
        const size_t n = std::strlen (word);
        if (text.compare (pos, n, word) == 0) {
            pos += n;
            return true;
        }
        return false;
    }

    // Describes the byte at the position for messages, as a quoted character or as hex (e.g. "byte
    // 0x01"), so control bytes never reach the message text.
    std::string Found () const
    {
        if (pos >= text.size ())
            return "the end of the file";
        const unsigned char c = static_cast<unsigned char> (text[pos]);
        if (std::isprint (c))
            return std::string ("'") + text[pos] + "'";
        char hex[8];
        std::snprintf (hex, sizeof hex, "0x%02x", c);
        return std::string ("byte ") + hex;
    }

    // A name as written.
    std::string_view NameAsWritten ()
    {
        Skip ();
        const size_t start = pos;
        while (pos < text.size () && IsNameChar (text[pos]))
            ++pos;
        // The first character must be a letter, so "_X" or "1X" is rejected even though digits and
        // '_' may follow.
        if (pos == start || !IsAlpha (text[start]))
            Fail ("expected an entity name, found " + Found ());
        return std::string_view (text).substr (start, pos - start);
    }

    // Class and header names are compared in upper case, so "file_name" and "FILE_NAME" count as
    // the same record.
    std::string Name ()
    {
        std::string name (NameAsWritten ());
        for (char& c : name)
            c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
        return name;
    }

    int32_t Id ()
    {
        Expect ('#', "'#' and an entity id");
        const size_t start = pos;
        int64_t value = 0;
        // Digits past the point where the value exceeds INT32_MAX are still consumed but no longer
        // accumulated, so the int64 cannot overflow however long the number is; "#99999999999"
        // ends above the limit and is reported.
        while (pos < text.size () && IsDigit (text[pos])) {
            if (value <= INT32_MAX)
                value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos == start)
            Fail ("expected the digits of an entity id after '#', found " + Found ());
        // "#0" is rejected too, so every id is at least 1; the message quotes at most 24 of the
        // digits.
        if (value <= 0 || value > INT32_MAX)
            Fail ("entity id #" + text.substr (start, std::min<size_t> (pos - start, 24)) +
                  " is out of range (1 to 2147483647)");
        return static_cast<int32_t> (value);
    }

    // One argument, or a list; `depth` counts the open lists and typed values.
    void Argument (int depth)
    {
        const char c = Peek ();
        if (c == '\'') {
            ++pos;
            for (;;) {
                if (pos >= text.size ())
                    Fail ("a text in quotes is not closed before the end of the file (is the file truncated?)");
                if (text[pos] == '\n')
                    ++line;
                if (text[pos] == '\0')
                    Fail ("a zero byte inside a text in quotes; a STEP text holds none (is the file damaged?)");
                // Two quotes in a row stand for one quote inside the text ('it''s'); a single
                // quote closes it.
                if (text[pos] == '\'') {
                    if (pos + 1 < text.size () && text[pos + 1] == '\'') {
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    return;
                }
                ++pos;
            }
        }
        if (c == '"') {
            ++pos;
            // A binary value is any run of hex digits up to the closing '"'; anything else between
            // the quotes makes Expect fail.
            while (pos < text.size () && std::isxdigit (static_cast<unsigned char> (text[pos])))
                ++pos;
            Expect ('"', "'\"' closing a binary value");
            return;
        }
        if (c == '.') {
            ++pos;
            const size_t start = pos;
            while (pos < text.size () && IsNameChar (text[pos]))
                ++pos;
            // An enumeration needs at least one name character and a closing dot, as in .T. or
            // .NOTDEFINED.
            if (pos == start || pos >= text.size () || text[pos] != '.')
                Fail ("expected an enumeration value .NAME., found " + Found ());
            ++pos;
            return;
        }
        // Only the id is kept here; references are turned into positions after the whole data
        // section is read, since they may point to entities further down.
        if (c == '#') {
            const int32_t id = Id ();
            index.references.push_back (static_cast<uint32_t> (id));
            referenceLines.push_back (static_cast<int32_t> (line));
            return;
        }
        if (c == '$' || c == '*') {
            ++pos;
            return;
        }
        if (c == '(') {
            List (depth + 1);
            return;
        }
        // Accepts digits, dots and an exponent letter, with a sign only right after 'E' or 'e', so
        // "-1.5E-3" is read whole.
        if (c == '-' || c == '+' || IsDigit (c)) {
            const size_t start = pos;
            ++pos;
            while (pos < text.size () &&
                   (IsDigit (text[pos]) || text[pos] == '.' || text[pos] == 'E' || text[pos] == 'e' ||
                    ((text[pos] == '-' || text[pos] == '+') && (text[pos - 1] == 'E' || text[pos - 1] == 'e'))))
                ++pos;
            // The last byte must be a digit or a dot: "1.E-5" and "2." pass, while "-" or "1.E"
            // fail.
            if (!IsDigit (text[pos - 1]) && text[pos - 1] != '.')
                Fail ("expected a number, found '" + text.substr (start, pos - start) + "'");
            return;
        }
        // A typed value such as IFCLABEL('x'): its name, then its arguments as one nested list,
        // which counts towards the depth.
        if (IsAlpha (c)) {
            NameAsWritten ();
            List (depth + 1);
            return;
        }
        if (pos >= text.size ())
            Fail ("the file ends inside an entity's arguments (is the file truncated?)");
        Fail ("expected an argument, found " + Found ());
    }

    void List (int depth)
    {
        // Argument passes `depth` unchanged and List is entered with one more, so `depth` equals
        // the number of open lists; the 33rd nested level fails.
        if (depth > MaxDepth)
            Fail ("lists are nested more than " + std::to_string (MaxDepth) + " deep");
        Expect ('(', "'('");
        // An empty list "()" is allowed; otherwise the arguments are separated by commas with no
        // trailing comma.
        if (Peek () == ')') {
            ++pos;
            return;
        }
        for (;;) {
            Argument (depth);
            const char c = Peek ();
            if (c == ',') {
                ++pos;
                continue;
            }
            Expect (')', "',' or ')'");
            return;
        }
    }

    // Runs with the position just after "ISO-10303-21;" and reads records up to ENDSEC;, checking
    // their syntax and taking the schema name from FILE_SCHEMA.
    void Header ()
    {
        if (!Keyword ("HEADER;"))
            Fail ("expected HEADER; after ISO-10303-21;, found " + Found ());
        bool described = false, named = false;
        while (!Keyword ("ENDSEC;")) {
            if (AtEnd ())
                Fail ("the file ends inside its header (is the file truncated?)");
            const std::string name = Name ();
            described = described || name == "FILE_DESCRIPTION";
            named = named || name == "FILE_NAME";
            // Remembered so that the search for the schema name stays inside this record's own
            // arguments.
            const size_t argsStart = pos;
            List (1);
            if (name == "FILE_SCHEMA") {
                // FILE_SCHEMA (('IFC4')): the first quoted name.
                const size_t q = text.find ('\'', argsStart);
                const size_t e = q == std::string::npos ? q : text.find ('\'', q + 1);
                // A name counts only if both quotes lie before the end of the record (`pos` after
                // List); otherwise the schema stays empty and is reported below.
                if (e != std::string::npos && e < pos) {
                    // The schema name's offset in the text, which WriteSchemaInUpperCase uses to
                    // rewrite it in place.
                    index.schemaBegin = q + 1;
                    index.schema = text.substr (q + 1, e - q - 1);
                    for (char& ch : index.schema)
                        ch = static_cast<char> (std::toupper (static_cast<unsigned char> (ch)));
                }
            }
            Expect (';', "';' after a header record");
        }
        // The library reads no entity of a file whose header has FILE_SCHEMA alone.
        if (!described || !named)
            Fail (std::string ("the header lacks ") +
                  (described ? "FILE_NAME"
                   : named   ? "FILE_DESCRIPTION"
                             : "FILE_DESCRIPTION and FILE_NAME") +
                  "; expected FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA");
        if (index.schema.empty ())
            Fail ("the header names no schema (FILE_SCHEMA); expected IFC2X3 or IFC4");
        // Thrown without the line prefix, since the problem lies with the file as a whole.
        if (!IsReadSchema (index.schema))
            throw Failure{"schema " + Shown (index.schema) + " is not read; this importer reads IFC2X3 and IFC4"};
    }

    // Room for the index at once, from the '#' in the data section (an entity's own at the start of
    // a line, else a reference, a few in texts): growing it by doubling would copy it all again.
    void Reserve ()
    {
        // Every '#' just after a newline is counted as an entity's own id and the rest as
        // references, so `hashes - starts` cannot go below zero.
        size_t hashes = 0, starts = 0;
        const char* const begin = text.data () + pos;
        const char* const end = text.data () + text.size ();
        for (const char* p = begin; (p = static_cast<const char*> (std::memchr (p, '#', end - p))) != nullptr; ++p) {
            ++hashes;
            starts += p > begin && p[-1] == '\n';
        }
        index.entities.reserve (starts + 1);
        index.references.reserve (hashes - starts);
        referenceLines.reserve (hashes - starts);
    }

    // Reads entities up to ENDSEC; and the trailer, then indexes ids, resolves references and
    // checks their nesting, in that order, since each step uses the previous one's result.
    void Data ()
    {
        if (!Keyword ("DATA;"))
            Fail ("expected DATA; after the header, found " + Found ());
        index.dataBegin = pos;
        // Used to count the lines the data section spans, stored in index.dataLines.
        const size_t firstLine = line;
        Reserve ();
        // Class names as written (views into the text) and in upper case, to their index.
        std::unordered_map<std::string_view, uint32_t> written;
        std::unordered_map<std::string, uint32_t> upper;
        // Looks up the spelling first, with no copy, because most files write one class the same
        // way every time; a new spelling is upper-cased, so "IfcWall" and "IFCWALL" share one
        // index.
        auto classOf = [&] (std::string_view name) {
            const auto known = written.find (name);
            if (known != written.end ())
                return known->second;
            std::string upperName (name);
            for (char& c : upperName)
                c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
            // emplace keeps the existing index when the upper-case name is known, and only a new
            // name extends index.classes.
            const auto found = upper.emplace (upperName, static_cast<uint32_t> (index.classes.size ()));
            if (found.second)
                index.classes.push_back (upperName);
            // The key is a view into `text`, which outlives this map, so no copy of the name is
            // stored.
            written.emplace (name, found.first->second);
            return found.first->second;
        };
        while (!Keyword ("ENDSEC;")) {
            if (AtEnd ())
                Fail ("the file ends before the data section's ENDSEC; (is the file truncated?)");
            // Checked before each entity, so positions fit in uint32_t and UINT32_MAX stays free
            // as the empty-slot value of index.direct.
            if (index.entities.size () >= UINT32_MAX - 1 || index.references.size () >= UINT32_MAX - 1024)
                Fail ("the file holds more entities or references than this importer reads");
            StepEntity entity;
            entity.begin = pos;
            entity.line = static_cast<int32_t> (line);
            entity.firstReference = static_cast<uint32_t> (index.references.size ());
            // Cleared before the id is read, so a bad id is not reported under the previous
            // entity's id.
            current = 0;
            const int32_t id = Id ();
            Expect ('=', "'=' after the entity id");
            entity.id = id;
            current = id;
            if (Peek () == '(') {
                // A complex instance: (A(...) B(...)); named by its first part.
                ++pos;
                bool named = false;
                // Peek returns '\0' at the end of the file, so an unclosed complex instance fails
                // in NameAsWritten rather than looping.
                while (Peek () != ')') {
                    const std::string_view part = NameAsWritten ();
                    if (!named) {
                        entity.classIndex = classOf (part);
                        currentClass = entity.classIndex;
                        named = true;
                    }
                    List (1);
                }
                ++pos;
            } else {
                entity.classIndex = classOf (NameAsWritten ());
                currentClass = entity.classIndex;
                List (1);
            }
            Expect (';', "';' ending the entity");
            // The entity's text runs from its '#' to just after its ';', so the text between begin
            // and end is the whole entity.
            entity.end = pos;
            entity.referenceCount = static_cast<uint32_t> (index.references.size () - entity.firstReference);
            index.entities.push_back (entity);
            current = 0;
            currentClass = NoClass;
        }
        index.dataLines = line - firstLine;
        if (!Keyword ("END-ISO-10303-21;"))
            Fail ("expected END-ISO-10303-21; after the data section, found " + Found ());
        IndexIds ();
        ResolveReferences ();
        CheckNesting ();
    }

    // The id index, and the first id defined twice (in the order of the file). Ids no more than a
    // few times the entities (as files are written) get a table by id; others a sorted list.
    void IndexIds ()
    {
        const auto& entities = index.entities;
        int32_t largest = 0;
        for (const StepEntity& e : entities)
            largest = std::max (largest, e.id);
        size_t twice = StepIndex::npos, first = 0;
        // Example: with 1000 entities, ids up to 5024 give a table of 5025 slots, while a largest
        // id of 10000 gives the sorted list instead.
        if (static_cast<size_t> (largest) <= 4 * entities.size () + 1024) {
            index.direct.assign (static_cast<size_t> (largest) + 1, UINT32_MAX);
            // Stops at the first entity whose slot is already taken, which is the first repeat in
            // file order; `first` is then the earlier one.
            for (uint32_t i = 0; i < entities.size () && twice == StepIndex::npos; ++i) {
                uint32_t& slot = index.direct[static_cast<size_t> (entities[i].id)];
                if (slot != UINT32_MAX) {
                    twice = i;
                    first = slot;
                }
                slot = i;
            }
        } else {
            index.byId.reserve (entities.size ());
            for (uint32_t i = 0; i < entities.size (); ++i)
                index.byId.emplace_back (entities[i].id, i);
            std::sort (index.byId.begin (), index.byId.end ());
            // Pairs sort by id and then position, so repeats lie side by side; keeping the
            // smallest second position across all runs finds the earliest repeat in the file, as
            // the table does.
            for (size_t i = 1; i < index.byId.size (); ++i)
                if (index.byId[i].first == index.byId[i - 1].first && index.byId[i].second < twice) {
                    twice = index.byId[i].second;
                    first = index.byId[i - 1].second;
                }
        }
        if (twice != StepIndex::npos) {
            const StepEntity& e = entities[twice];
            throw Failure{"line " + std::to_string (e.line) + ", #" + std::to_string (e.id) + " " + index.ClassOf (e) +
                          ": #" + std::to_string (e.id) + " is defined twice (first at line " +
                          std::to_string (entities[first].line) + ")"};
        }
    }

    // References from ids to positions; those to undefined ids counted, named and left out.
    void ResolveReferences ()
    {
        // Compacted in place: `kept` never passes `r`, so each slot is written only after it has
        // been read.
        std::vector<uint32_t>& refs = index.references;
        uint32_t kept = 0;
        for (StepEntity& e : index.entities) {
            const uint32_t from = e.firstReference, count = e.referenceCount;
            e.firstReference = kept;
            // `from` and `count` are read before firstReference is overwritten, since the entity's
            // span moves down as missing references drop out.
            for (uint32_t r = from; r < from + count; ++r) {
                const int32_t to = static_cast<int32_t> (refs[r]);
                const size_t at = index.Find (to);
                if (at != StepIndex::npos) {
                    refs[kept++] = static_cast<uint32_t> (at);
                } else if (index.missingReferences++ == 0) {
                    index.firstMissingReference = "line " + std::to_string (referenceLines[r]) + ", #" +
                                                  std::to_string (e.id) + " " + index.ClassOf (e) + " refers to #" +
                                                  std::to_string (to);
                }
            }
            e.referenceCount = kept - e.firstReference;
        }
        refs.resize (kept);
        refs.shrink_to_fit ();
        // Assigning an empty vector frees the line list, which is needed only until references are
        // resolved.
        referenceLines = std::vector<int32_t> ();
    }

    // The library follows references by recursion: a cycle (#1 refers to #2, which refers back to
    // #1) or a very deep chain exhausts its stack. Valid IFC data refers only forward, and shallowly.
    void CheckNesting ()
    {
        const auto& entities = index.entities;
        const auto& refs = index.references;
        // 0 not visited, 1 on the path, 2 done; depth: the longest chain of references below.
        std::vector<std::pair<int8_t, int32_t>> state (entities.size (), {0, 0});
        // A depth-first walk with its own stack of frames, so a deep chain cannot exhaust the
        // importer's stack; `next` and `end` span the frame's entity's references.
        struct Frame {
            uint32_t at;
            uint32_t next, end;
        };
        auto frame = [&] (uint32_t at) {
            const StepEntity& e = entities[at];
            return Frame{at, e.firstReference, e.firstReference + e.referenceCount};
        };
        std::vector<Frame> path;
        std::vector<uint32_t> byId;   // positions in the order of their ids
        byId.reserve (entities.size ());
        // Only one of direct and byId is filled by IndexIds, so `byId` holds each entity once,
        // walked from the lowest id up.
        for (const uint32_t at : index.direct)
            if (at != UINT32_MAX)
                byId.push_back (at);
        for (const auto& entry : index.byId)
            byId.push_back (entry.second);
        for (const uint32_t start : byId) {
            if (state[start].first != 0)
                continue;
            path.push_back (frame (start));
            state[start] = {1, 0};
            while (!path.empty ()) {
                Frame& top = path.back ();
                if (top.next == top.end) {
                    state[top.at].first = 2;
                    const int32_t depth = state[top.at].second;
                    path.pop_back ();
                    if (!path.empty ())
                        state[path.back ().at].second = std::max (state[path.back ().at].second, depth + 1);
                    continue;
                }
                const uint32_t to = refs[top.next++];
                // `state` is never resized during the walk, so this reference stays valid until
                // the next push.
                auto& [mark, depth] = state[to];
                // Mark 1 means `to` is on the current path, so following it would return to where
                // the walk already is; an entity referring to itself is caught here too.
                if (mark == 1) {
                    const StepEntity& from = entities[top.at];
                    throw Failure{"line " + std::to_string (from.line) + ", #" + std::to_string (from.id) + " " +
                                  index.ClassOf (from) + ": refers to #" + std::to_string (entities[to].id) +
                                  ", which leads back to it (a reference cycle)"};
                }
                // A finished entity is not walked again; its longest chain, plus one, only raises
                // its referrer's.
                if (mark == 2) {
                    state[top.at].second = std::max (state[top.at].second, depth + 1);
                    continue;
                }
                // Checked before each push; the message names the entity where the walk began, not
                // the one where the limit was reached.
                if (static_cast<int> (path.size ()) >= MaxChain) {
                    const StepEntity& from = entities[start];
                    throw Failure{"line " + std::to_string (from.line) + ", #" + std::to_string (from.id) + " " +
                                  index.ClassOf (from) + ": references nest more than " + std::to_string (MaxChain) +
                                  " deep"};
                }
                mark = 1;
                path.push_back (frame (to));
            }
        }
    }

private:
    const std::string& text;
    StepIndex& index;
    size_t pos = 0;
    size_t line = 1;
    int32_t current = 0;
    static constexpr uint32_t NoClass = UINT32_MAX;
    uint32_t currentClass = NoClass;       // of the entity being read, in index.classes
    std::vector<int32_t> referenceLines;   // the line of each of index.references while scanning

    // Lets ScanStep set `pos` and `line` to start after the leading bytes and "ISO-10303-21;".
    friend bool Import::ScanStep (const std::string&, StepIndex*, std::string*);
};

// Skips a UTF-8 byte order mark and then any blanks, giving the offset where the content starts,
// or the size when there is none.
size_t StartOfContent (const std::string& text)
{
    size_t pos = 0;
    if (text.compare (0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    while (pos < text.size () && std::isspace (static_cast<unsigned char> (text[pos])))
        ++pos;
    return pos;
}

}   // namespace

bool LooksLikeStep (const std::string& text)
{
    // Exactly the 13 bytes of "ISO-10303-21;" must follow, in upper case.
    return text.compare (StartOfContent (text), 13, "ISO-10303-21;") == 0;
}

// The index holds the schema name in upper case, and this writes it that way into the text itself,
// at the offset Header found, without going past the end of the text.
void WriteSchemaInUpperCase (std::string& text, const StepIndex& index)
{
    for (size_t i = index.schemaBegin; i < index.schemaBegin + index.schema.size () && i < text.size (); ++i)
        text[i] = static_cast<char> (std::toupper (static_cast<unsigned char> (text[i])));
}

bool IsReadSchema (const std::string& schema)
{
    // rfind with position 0 only tests whether the name starts with the given prefix, so
    // "IFC2X3_TC1" and names starting with "IFC4ADD" are read, but "IFC4X3" is not.
    return schema == "IFC2X3" || schema.rfind ("IFC2X3_", 0) == 0 || schema == "IFC4" ||
           schema.rfind ("IFC4ADD", 0) == 0;
}

size_t StepIndex::Find (int32_t id) const
{
    // A non-empty byId means IndexIds took the sorted list; otherwise ids index the table, and a
    // negative id, one past its end, or an empty slot gives npos.
    if (byId.empty ()) {
        const uint32_t at =
            id >= 0 && static_cast<size_t> (id) < direct.size () ? direct[static_cast<size_t> (id)] : UINT32_MAX;
        return at == UINT32_MAX ? npos : at;
    }
    // (id, 0) sorts before every pair with that id, so lower_bound lands on the id's entry if
    // there is one.
    const auto found = std::lower_bound (byId.begin (), byId.end (), std::make_pair (id, uint32_t (0)));
    return found != byId.end () && found->first == id ? found->second : npos;
}

bool ScanStep (const std::string& text, StepIndex* index, std::string* error)
{
    // Filled in a local index and moved out only on success, so on failure `*index` is left
    // untouched and only `*error` is set.
    StepIndex scanned;
    Scanner s (text, scanned);
    try {
        if (StartOfContent (text) == text.size ())
            throw Failure{text.empty () ? std::string ("the file is empty (0 bytes); expected an IFC file")
                                        : "the file is empty (nothing but " + std::to_string (text.size ()) +
                                              " bytes of blanks); expected an IFC file"};
        if (!LooksLikeStep (text))
            throw Failure{"not an IFC file: it does not start with the STEP header ISO-10303-21;"};
        // Newlines among the leading blanks are counted so the reported lines match the file.
        for (size_t i = 0; i < StartOfContent (text); ++i)
            s.line += text[i] == '\n';
        // Starts just past "ISO-10303-21;", which LooksLikeStep has already checked.
        s.pos = StartOfContent (text) + 13;
        s.Header ();
        s.Data ();
        if (!s.AtEnd ())
            s.Fail ("expected nothing after END-ISO-10303-21;, found " + s.Found ());
    } catch (const Failure& f) {
        *error = f.message;
        return false;
    }
    *index = std::move (scanned);
    return true;
}

}   // namespace Import
