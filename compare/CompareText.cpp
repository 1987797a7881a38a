/*
 * Builds the terminal report as one string. It holds a header naming both exports, notes when
 * project or scope differ, a table of totals and of each kind that changed, the largest part and
 * element changes merged into one ranked list, and a closing line of counts. NumberTable lays out
 * each table: rows are gathered first, so the width of the number columns is known from the widest
 * cell before any line is written. Part and element changes become common Line records, which are
 * sorted by the size of the change and cut to TerminalChanges.
 */
#include "compare/CompareText.h"

#include "compare/CompareWords.h"
#include "hostsim/TerminalColumns.h"

#include <algorithm>
#include <vector>

namespace Compare {

using HostSim::Column;
using HostSim::GroupedForUser;

namespace {

std::string Signed (Int64 value)
{
    // Only positive values get an explicit '+'; zero is shown without a sign.
    return (value > 0 ? "+" : "") + GroupedForUser (static_cast<double> (value), 0);
}

std::string SignedShare (double share)
{
    return (share > 0.0 ? "+" : "") + GroupedForUser (share, 1) + "%";
}

std::string Count (Int64 value)
{
    return GroupedForUser (static_cast<double> (value), 0);
}

// A table whose last columns are numbers, never cut: they are as wide as their widest entry, the
// text columns before them take what is left of 79, and when that is too little each row puts its
// numbers on a line of their own.
class NumberTable {
public:
    // `fixedText` is the width the lead strings take, `numbers` the count of number columns, and
    // `minimumNumber` the starting width of each number column, which rows can only widen.
    NumberTable (size_t fixedText, size_t numbers, size_t minimumNumber)
        : fixedText (fixedText), numbers (numbers), width (minimumNumber)
    {
    }

    void Row (std::string lead, std::string text, std::vector<std::string> cells)
    {
        for (const std::string& cell : cells)
            width = std::max (width, HostSim::TextWidth (cell) + 1);
        rows.push_back ({std::move (lead), std::move (text), std::move (cells)});
    }

    std::string Text () const
    {
        const size_t numberColumns = numbers * width;
        // Worked example: the changes table has fixedText 12 and 3 columns of width 12, so 12 + 36
        // + 10 = 58 fits and the text column gets 79 − 12 − 36 = 31. With width 23 the sum is 12 +
        // 69 + 10 = 91, which exceeds 79, so every row splits.
        const bool split = fixedText + numberColumns + MinimumText > 79;
        const size_t text = split ? 79 - fixedText : 79 - fixedText - numberColumns;
        std::string out;
        for (const Entry& row : rows) {
            std::string line = row.lead + Column (row.text, text);
            if (split)
                line = Trimmed (line) + "\n" + std::string (79 > numberColumns ? 79 - numberColumns : 0, ' ');
            for (const std::string& cell : row.cells)
                line += Column (cell, width, true);
            out += Trimmed (line) + "\n";
        }
        return out;
    }

private:
    static constexpr size_t MinimumText = 10;
    struct Entry {
        std::string lead, text;
        std::vector<std::string> cells;
    };
    size_t fixedText, numbers, width;
    std::vector<Entry> rows;

    static std::string Trimmed (std::string line)
    {
        while (!line.empty () && line.back () == ' ')
            line.pop_back ();
        return line;
    }
};

// One row of the largest-changes list, built from either a part or an element so both can be
// ranked together. `difference` is the signed value shown and `weight` is its magnitude.
struct Line {
    Int64 weight;   // for ordering: the size of the change
    std::string change, what;
    std::string before, after;
    Int64 difference;
};

std::string Trimmed (std::string line)
{
    while (!line.empty () && line.back () == ' ')
        line.pop_back ();
    return line;
}

// A line of text cut to 79 columns, without padding.
std::string Fit (const std::string& text)
{
    return Trimmed (Column (text, 79)) + "\n";
}

std::string ExportLine (const char* which, const ExportSide& side, const std::string& label)
{
    // An export without a file name is named by `label`, and one without a project is shown as
    // never saved.
    return Fit (std::string (which) + (side.file.empty () ? label : side.file) + " (" +
                (side.project.empty () ? std::string ("a project never saved") : side.project) + ", " + side.date +
                ")");
}

}   // namespace

std::string ComparisonText (const Comparison& c, const std::string& laterLabel)
{
    std::string out = "-- Compared with an earlier census --\n";
    out += ExportLine ("Earlier: ", c.earlier, "");
    out += ExportLine ("Later:   ", c.later, laterLabel.empty () ? "this session's census" : laterLabel);
    if (!c.sameProject)
        out += Fit ("Note: different projects: \"" + c.earlier.project + "\" earlier, \"" + c.later.project +
                    "\" later; compared all the same.");
    if (!c.sameScope)
        out += Fit ("Note: different scopes: " + c.earlier.scope + " earlier, " + c.later.scope + " later.");
    NumberTable totals (0, 4, 12);
    totals.Row ("", "", {"Earlier", "Later", "Difference", "Share"});
    // A side marked absent shows "-" instead of its count. The difference and share still use
    // before and after, where the absent side is 0.
    auto total = [&] (const std::string& label, Int64 before, Int64 after, bool hasBefore, bool hasAfter) {
        totals.Row ("", label,
                    {hasBefore ? Count (before) : "-", hasAfter ? Count (after) : "-", Signed (after - before),
                     SignedShare (c.Share (after - before))});
    };
    total ("Total polygons", c.total.before, c.total.after, true, true);
    total ("Total elements", c.earlier.elements, c.later.elements, true, true);
    // Only kinds whose polygons changed or that are in one export only are listed.
    for (const KindChange& k : c.kinds)
        if (k.polygons.Difference () != 0 || k.presence != Presence::Both)
            total ("  " + k.kind, k.polygons.before, k.polygons.after, k.presence != Presence::New,
                   k.presence != Presence::Gone);
    out += totals.Text ();

    std::vector<Line> lines;
    for (const PartChange& p : c.parts)
        lines.push_back ({std::max (p.polygons.Difference (), -p.polygons.Difference ()), PartWord (p),
                          p.name + " (" + p.kind + ")", p.presence == Presence::New ? "-" : Count (p.polygons.before),
                          p.presence == Presence::Gone ? "-" : Count (p.polygons.after), p.polygons.Difference ()});
    for (const ElementChange& e : c.elements)
        lines.push_back ({std::max (e.Weight (), -e.Weight ()), ElementWord (e), ElementLabel (e),
                          e.presence == Presence::New ? "not listed" : Count (e.polygons.before),
                          e.presence == Presence::Gone ? "not listed" : Count (e.polygons.after), e.Weight ()});
    // stable_sort keeps parts ahead of elements of equal weight and keeps each group's order from
    // the comparison, so the output repeats.
    std::stable_sort (lines.begin (), lines.end (), [] (const Line& a, const Line& b) { return a.weight > b.weight; });
    if (lines.size () > TerminalChanges)
        lines.resize (TerminalChanges);
    out += "-- Largest changes --\n";
    if (lines.empty ()) {
        out += "(no library part changed";
        out += c.hasElements ? ", nor any of the heaviest elements)\n" : ")\n";
    } else {
        // The lead is 3 columns for the right-aligned rank and a space, plus 9 for the change
        // word.
        NumberTable changes (3 + 9, 3, 12);
        changes.Row (" # " + Column ("Change", 9), "Library part or element", {"Earlier", "Later", "Difference"});
        Int32 rank = 0;
        for (const Line& line : lines)
            changes.Row (Column (std::to_string (++rank), 2, true) + " " + Column (line.change, 9), line.what,
                         {line.before, line.after, Signed (line.difference)});
        out += changes.Text ();
    }
    std::string counts = "Parts: " + Count (c.partsLighter) + " lighter, " + Count (c.partsHeavier) + " heavier, " +
                         Count (c.partsNew) + " new, " + Count (c.partsGone) + " gone, " + Count (c.partsUnchanged) +
                         " unchanged.";
    Int64 storiesChanged = 0, renamed = 0;
    for (const StoryChange& s : c.stories) {
        // A story counts as changed when its polygons differ or it is in one export only; the
        // bools add as 0 or 1, and Renamed counts only stories in both.
        storiesChanged += s.polygons.Difference () != 0 || s.presence != Presence::Both;
        renamed += s.Renamed ();
    }
    counts += " Stories: " + Count (storiesChanged) + " changed" +
              (renamed > 0 ? ", " + Count (renamed) + " renamed." : std::string ("."));
    out += Fit (counts);
    if (c.elementsInOneOnly)
        out += "Only one export lists its heaviest elements; they are not compared.\n";
    return out;
}

}   // namespace Compare
