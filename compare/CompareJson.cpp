/*
 * Writes a comparison as JSON text with format "tessera-compare" and version CompareJsonVersion,
 * through JsonText, a small writer that appends to one string. ComparisonJson opens one top-level
 * object and fills it with both sides, the flags, the total, the kinds, the stories, the part
 * counts, every part ranked from 1, and the heaviest elements or null. Side, Difference and Level
 * add members to whatever object is open at the time. JsonText keeps only a depth and whether the
 * next member is the first, so each Open must be matched by a Close in order.
 */
#include "compare/CompareJson.h"

#include "compare/CompareWords.h"
#include "export/ExportText.h"

#include <cmath>
#include <cstdio>

namespace Compare {

namespace {

// A small writer of JSON text: members and items separated as they come, two-space indents.
class JsonText {
public:
    // The text built so far; it is complete only after the outermost Close.
    std::string out;

    // The key comes first when a name is given, then the bracket. The next member written will be
    // the container's first, so it gets no comma.
    void Open (char bracket, const char* name = nullptr)
    {
        Key (name);
        out += bracket;
        first = true;
        ++depth;
    }
    // An empty container closes right after its bracket, as "[]". A non-empty one closes on a new
    // line at the outer indent. Setting first to false makes the following sibling get a comma.
    void Close (char bracket)
    {
        --depth;
        if (!first)
            NewLine ();
        out += bracket;
        first = false;
    }
    // The value passes ExportText::ValidUtf8 before it is quoted.
    void Text (const char* name, const std::string& value)
    {
        Key (name);
        Quoted (ExportText::ValidUtf8 (value));
    }
    // An empty string is written as JSON null, not as "".
    void TextOrNull (const char* name, const std::string& value)
    {
        if (value.empty ())
            Raw (name, "null");
        else
            Text (name, value);
    }
    void Number (const char* name, Int64 value) { Raw (name, std::to_string (value)); }
    void Bool (const char* name, bool value) { Raw (name, value ? "true" : "false"); }
    void Share (const char* name, double value)
    {
        // The value is rounded to three decimals, so 12.34567 becomes 12.346. A small negative
        // value such as −0.0004 rounds to negative zero, which compares equal to 0.0 and is
        // replaced by positive zero.
        double rounded = std::round (value * 1000.0) / 1000.0;
        if (rounded == 0.0)
            rounded = 0.0;   // no "-0.000"
        Raw (name, ExportText::Fixed (rounded, 3));
    }
    void Raw (const char* name, const std::string& value)
    {
        Key (name);
        out += value;
    }

private:
    bool first = true;
    int depth = 0;

    void NewLine ()
    {
        out += '\n';
        out.append (static_cast<size_t> (depth) * 2, ' ');
    }
    // At depth 0 no comma or newline is written, so the document begins with "{". A null name
    // writes no key, as array items need.
    void Key (const char* name)
    {
        if (depth > 0) {
            if (!first)
                out += ',';
            NewLine ();
        }
        first = false;
        if (name != nullptr) {
            Quoted (name);
            out += ": ";
        }
    }
    void Quoted (const std::string& text)
    {
        out += '"';
        for (const char ch : text) {
            const auto c = static_cast<unsigned char> (ch);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += ch;
            } else if (c < 0x20) {
                char escape[8];
                std::snprintf (escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += ch;
            }
        }
        out += '"';
    }
};

void Side (JsonText& j, const char* name, const ExportSide& side, Int64 polygons)
{
    j.Open ('{', name);
    j.Text ("file", side.file);
    j.Text ("project", side.project);
    j.Text ("date", side.date);
    j.Text ("scope", side.scope);
    j.Number ("elements", side.elements);
    j.Number ("polygons", polygons);
    j.Close ('}');
}

void Difference (JsonText& j, const Comparison& c, const Polygons& p)
{
    j.Number ("before", p.before);
    j.Number ("after", p.after);
    j.Number ("difference", p.Difference ());
    j.Share ("share", c.Share (p.Difference ()));
}

void Level (JsonText& j, const char* name, bool present, Int32 code, const std::string& levelName)
{
    // A side where the part does not exist writes null for its whole level object.
    if (!present) {
        j.Raw (name, "null");
        return;
    }
    j.Open ('{', name);
    j.Number ("code", code);
    j.TextOrNull ("name", levelName);
    j.Close ('}');
}

}   // namespace

std::string ComparisonJson (const Comparison& c)
{
    JsonText j;
    j.Open ('{');
    j.Text ("format", "tessera-compare");
    j.Number ("version", CompareJsonVersion);
    Side (j, "earlier", c.earlier, c.total.before);
    Side (j, "later", c.later, c.total.after);
    j.Bool ("sameProject", c.sameProject);
    j.Bool ("sameScope", c.sameScope);
    j.Open ('{', "total");
    Difference (j, c, c.total);
    j.Close ('}');

    j.Open ('[', "kinds");
    for (const KindChange& k : c.kinds) {
        j.Open ('{');
        j.Number ("type", k.type);
        j.Text ("kind", k.kind);
        j.Text ("change", ChangeWord (k.presence, k.polygons.Difference ()));
        j.Number ("elementsBefore", k.elementsBefore);
        j.Number ("elementsAfter", k.elementsAfter);
        Difference (j, c, k.polygons);
        j.Close ('}');
    }
    j.Close (']');

    j.Open ('[', "stories");
    for (const StoryChange& s : c.stories) {
        j.Open ('{');
        j.Number ("index", s.index);
        j.Number ("number", s.number);
        j.TextOrNull ("nameBefore", s.nameBefore);
        j.TextOrNull ("nameAfter", s.nameAfter);
        j.Bool ("renamed", s.Renamed ());
        j.Text ("change", ChangeWord (s.presence, s.polygons.Difference ()));
        j.Number ("elementsBefore", s.elementsBefore);
        j.Number ("elementsAfter", s.elementsAfter);
        Difference (j, c, s.polygons);
        j.Close ('}');
    }
    j.Close (']');

    j.Open ('{', "partCounts");
    j.Number ("new", c.partsNew);
    j.Number ("gone", c.partsGone);
    j.Number ("lighter", c.partsLighter);
    j.Number ("heavier", c.partsHeavier);
    j.Number ("unchanged", c.partsUnchanged);
    j.Close ('}');
    j.Open ('[', "parts");
    // Unlike the HTML page, every part is written here, and rank counts them from 1 in the order
    // of c.parts.
    Int64 rank = 0;
    for (const PartChange& p : c.parts) {
        j.Open ('{');
        j.Number ("rank", ++rank);
        j.Number ("type", p.type);
        j.Text ("kind", p.kind);
        j.Text ("name", p.name);
        // A new part has no earlier name, so nameBefore repeats the current one.
        j.Text ("nameBefore", p.presence == Presence::New ? p.name : p.nameBefore);
        j.Text ("uniqueId", p.uniqueId);
        j.Text ("change", PartWord (p));
        j.Number ("placementsBefore", p.placementsBefore);
        j.Number ("placementsAfter", p.placementsAfter);
        Level (j, "levelBefore", p.presence != Presence::New, p.levelBefore, p.levelNameBefore);
        Level (j, "levelAfter", p.presence != Presence::Gone, p.levelAfter, p.levelNameAfter);
        Difference (j, c, p.polygons);
        j.Close ('}');
    }
    j.Close (']');

    if (!c.hasElements) {
        j.Raw ("heaviestElements", "null");
    } else {
        j.Open ('[', "heaviestElements");
        for (const ElementChange& e : c.elements) {
            j.Open ('{');
            j.Number ("type", e.type);
            j.Text ("kind", e.kind);
            j.Text ("uniqueId", e.uniqueId);
            j.Number ("story", e.story);
            j.TextOrNull ("storyName", e.storyName);
            j.TextOrNull ("ifcGlobalId", e.ifcGlobalId);
            j.TextOrNull ("ifcName", e.ifcName);
            j.Text ("change", ElementWord (e));
            // A missing side is null rather than a number. Difference and share are given only
            // when the element is in both lists, since its polygons on the other side are not
            // known.
            j.Raw ("before", e.presence == Presence::New ? "null" : std::to_string (e.polygons.before));
            j.Raw ("after", e.presence == Presence::Gone ? "null" : std::to_string (e.polygons.after));
            if (e.presence == Presence::Both) {
                j.Number ("difference", e.polygons.Difference ());
                j.Share ("share", c.Share (e.polygons.Difference ()));
            } else {
                j.Raw ("difference", "null");
                j.Raw ("share", "null");
            }
            j.Close ('}');
        }
        j.Close (']');
    }
    j.Close ('}');
    // The outermost Close leaves no newline, so one is added at the end.
    return j.out + "\n";
}

}   // namespace Compare
