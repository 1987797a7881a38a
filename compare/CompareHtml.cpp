// Sections of the page, in order: head and style; title and the two exports; the total; kinds;
// stories; library parts; heaviest elements; legend.
#include "compare/CompareHtml.h"

#include "compare/CompareWords.h"
#include "export/ExportText.h"

#include <algorithm>

namespace Compare {

using ExportText::Fixed;
using ExportText::Grouped;

namespace {

// The change-bar SVG is twice this wide (120 pixels), with its middle line at x = 60, so a
// difference equal to its table's scale reaches one edge exactly.
constexpr double BarHalf = 60.0;   // pixels from the middle to either end of a change bar

// Every name and free text on the page passes ExportText::Exported first and then
// ExportText::Html, before it goes into markup or an attribute value.
std::string Esc (const std::string& text)
{
    return ExportText::Html (ExportText::Exported (text));
}
// Wrapping in <bdi> keeps a name written right to left from reordering the punctuation and numbers
// around it.
std::string Name (const std::string& text)
{
    return "<bdi>" + Esc (text) + "</bdi>";
}

// The sign is chosen apart from the magnitude, and the magnitude is grouped from the absolute
// value. For example, −1234 gives the minus character followed by Grouped (1234), and 0 gets no
// sign at all.
std::string Signed (Int64 value)
{
    return (value > 0 ? "+" : value < 0 ? "\xE2\x88\x92" : "") + Grouped (value < 0 ? -value : value);
}
std::string SignedShare (double share)
{
    const std::string text = Fixed (share < 0 ? -share : share, 2);
    return (text == "0.00" ? "" : share > 0 ? "+" : "\xE2\x88\x92") + text + "\xC2\xA0%";
}

// The class names here are the ones emitted below. .lighter and .heavier colour difference cells
// and the total, and the col.* widths take effect because table-layout is fixed at 100% width, so
// col.what takes whatever width is left.
const char* Style ()
{
    return R"(body{font-family:"DejaVu Sans",Arial,sans-serif;margin:24px;color:#222;max-width:1100px}
h1{font-size:24px;margin:0 0 4px}h2{font-size:18px;margin:28px 0 8px}
.meta{color:#555;margin:0 0 6px}.note{background:#fff8e0;border-left:6px solid #f1ce63;padding:6px 12px}
.total{font-size:20px;margin:12px 0}.total strong{font-size:28px}
.lighter{color:#2e7d32}.heavier{color:#c62828}
table{border-collapse:collapse;table-layout:fixed;width:100%}
th,td{border-bottom:1px solid #ddd;padding:4px 6px;overflow:hidden;vertical-align:middle}
th{text-align:left;background:#f4f4f4;font-weight:600;font-size:14px}
td.num,th.num{text-align:right;font-variant-numeric:tabular-nums}td.num{white-space:nowrap}
td.name{overflow-wrap:anywhere}td.id{font-size:11px;color:#666;overflow-wrap:anywhere}
col.what{width:auto}col.kind{width:80px}col.change{width:76px}col.level{width:130px}col.placed{width:84px}
col.count{width:92px}col.bar{width:134px}col.diff{width:96px}col.share{width:92px}
svg.change{display:block}th.barhead{text-align:center;font-size:11px;font-weight:400}
.legend span.swatch{display:inline-block;width:14px;height:14px;vertical-align:middle;margin:0 4px 0 12px;border:1px solid #888}
)";
}

// The bar of one difference, against the largest of its table (`scale`, > 0).
std::string Bar (Int64 difference, Int64 scale, const std::string& label)
{
    // The length is proportional to the absolute difference. A difference of −30 against a scale
    // of 120 gives 60 × 30 / 120 = 15 pixels. A scale of 0 gives length 0 instead of dividing by
    // zero.
    const double length = scale > 0 ? BarHalf * static_cast<double> (difference < 0 ? -difference : difference) /
                                          static_cast<double> (scale)
                                    : 0.0;
    // A negative bar ends at the middle line and extends left, so with length 15 it starts at x =
    // 45. A zero or positive bar starts at the middle.
    const double x = difference < 0 ? BarHalf - length : BarHalf;
    // The width and the viewBox are both 120, so one user unit is one pixel. The label is given as
    // aria-label for readers that cannot see the bar.
    std::string svg = "<svg class=\"change\" width=\"" + Fixed (2 * BarHalf, 0) + "\" height=\"16\" viewBox=\"0 0 " +
                      Fixed (2 * BarHalf, 0) + " 16\" role=\"img\" aria-label=\"" + Esc (label) + "\">";
    svg += "<line x1=\"" + Fixed (BarHalf, 1) + "\" y1=\"0\" x2=\"" + Fixed (BarHalf, 1) +
           "\" y2=\"16\" stroke=\"#888\" stroke-width=\"1\"/>";
    // A zero difference draws a rectangle of width 0.00. The raw integer in data-difference and
    // the label in <title> accompany every bar.
    svg += "<rect class=\"change-bar " + std::string (difference < 0 ? "lighter" : "heavier") + "\" x=\"" +
           Fixed (x, 2) + "\" y=\"3\" width=\"" + Fixed (length, 2) + "\" height=\"10\" fill=\"" +
           (difference < 0 ? "#59a14f" : "#e15759") + "\" data-difference=\"" + std::to_string (difference) +
           "\"><title>" + Esc (label) + "</title></rect></svg>";
    return svg;
}

// cls and content are inserted as given, so every caller must pass content that is already
// escaped.
std::string Cell (const std::string& cls, const std::string& content)
{
    return "<td class=\"" + cls + "\">" + content + "</td>";
}

// The cells every table ends with: earlier, later, the difference's bar and number, its share.
std::string ChangeCells (const Comparison& c, Int64 before, Int64 after, bool hasBefore, bool hasAfter, Int64 scale,
                         const std::string& what)
{
    // d is after minus before whatever hasBefore and hasAfter say, so the values the caller passes
    // for a missing side still count in the bar, the number and the share.
    const Int64 d = after - before;
    // The label serves as both the bar's aria-label and its tooltip. A missing side reads "none",
    // giving for example "Wall: none to 1200 polygons, +1200" with Grouped's formatting.
    const std::string label = what + ": " + (hasBefore ? Grouped (before) : std::string ("none")) + " to " +
                              (hasAfter ? Grouped (after) : std::string ("none")) + " polygons, " + Signed (d);
    const char* const tone = d < 0 ? "num lighter" : d > 0 ? "num heavier" : "num";
    // A side that is not in its census shows the dash the legend explains, instead of a number.
    return Cell ("num", hasBefore ? Grouped (before) : "\xE2\x80\x94") +
           Cell ("num", hasAfter ? Grouped (after) : "\xE2\x80\x94") + Cell ("bar", Bar (d, scale, label)) +
           Cell (tone, Signed (d)) + Cell ("num", SignedShare (c.Share (d)));
}

// The data attributes carry plain ungrouped integers for a reader of the page, independent of the
// grouped text in the cells.
std::string RowStart (const char* cls, Int64 before, Int64 after)
{
    return std::string ("<tr class=\"") + cls + "\" data-before=\"" + std::to_string (before) + "\" data-after=\"" +
           std::to_string (after) + "\" data-difference=\"" + std::to_string (after - before) + "\">";
}

// These five headings pair, in order, with the five cells ChangeCells writes and the five columns
// of ChangeCols. Changing one means changing all three.
const char* const ChangeHeads =
    "<th class=\"num\">Earlier</th><th class=\"num\">Later</th><th class=\"barhead\">lighter | heavier</th>"
    "<th class=\"num\">Difference</th><th class=\"num\">Share</th>";
const char* const ChangeCols =
    "<col class=\"count\"><col class=\"count\"><col class=\"bar\"><col class=\"diff\"><col class=\"share\">";

// Returns the largest absolute difference among the first `shown` rows, or 0 if there are none.
// Bars in a truncated table therefore scale only to the rows actually drawn. For example,
// differences +40, −90 and +10 give 90.
template <typename Rows, typename Diff> Int64 Scale (const Rows& rows, size_t shown, Diff diff)
{
    Int64 scale = 0;
    for (size_t i = 0; i < rows.size () && i < shown; ++i)
        scale = std::max (scale, std::max (diff (rows[i]), -diff (rows[i])));
    return scale;
}

void Head (std::string& out, const Comparison& c)
{
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // The later export's project is preferred, falling back to the earlier one. When both are
    // empty the title is plain "Census compared".
    const std::string& project = c.later.project.empty () ? c.earlier.project : c.later.project;
    // <title> holds only text, so the project passes Esc here without Name's <bdi>.
    out += "<title>Census compared" +
           (project.empty () ? std::string () : " for \xE2\x81\xA8" + Esc (project) + "\xE2\x81\xA9") + "</title>\n";
    out += "<style>\n" + std::string (Style ()) + "</style>\n</head>\n<body>\n";
}

std::string SideText (const ExportSide& side, const std::string& label)
{
    // An empty file name falls back to `label`, and an empty project is described as "a project
    // never saved".
    return Esc (side.file.empty () ? label : side.file) + ": " +
           (side.project.empty () ? std::string ("a project never saved") : "project " + Name (side.project)) + ", " +
           Esc (side.scope) + ", exported " + Esc (side.date);
}

void Title (std::string& out, const Comparison& c, const std::string& laterLabel)
{
    const std::string& project = c.later.project.empty () ? c.earlier.project : c.later.project;
    out += "<h1>Census compared" + (project.empty () ? std::string () : " for " + Name (project)) + "</h1>\n";
    out += "<p class=\"meta\">Earlier: " + SideText (c.earlier, "") + ".</p>\n";
    out +=
        "<p class=\"meta\">Later: " + SideText (c.later, laterLabel.empty () ? "this session's census" : laterLabel) +
        ".</p>\n";
    // Differing projects or scopes only add a note; every table below is still written.
    if (!c.sameProject)
        out += "<p class=\"note\" id=\"other-project\">Different projects: " + Name (c.earlier.project) + " earlier, " +
               Name (c.later.project) + " later; compared all the same.</p>\n";
    if (!c.sameScope)
        out += "<p class=\"note\" id=\"other-scope\">Different scopes: " + Esc (c.earlier.scope) + " earlier, " +
               Esc (c.later.scope) + " later.</p>\n";
}

void Total (std::string& out, const Comparison& c)
{
    const Int64 d = c.total.Difference ();
    // The same data-before, data-after and data-difference attributes as on the table rows are put
    // on the total paragraph. The colour class is empty when nothing changed.
    out += "<p class=\"total\" id=\"total\" data-before=\"" + std::to_string (c.total.before) + "\" data-after=\"" +
           std::to_string (c.total.after) + "\" data-difference=\"" + std::to_string (d) +
           "\">Total: " + Grouped (c.total.before) + " \xE2\x86\x92 <strong>" + Grouped (c.total.after) +
           "</strong> polygons, <span class=\"" +
           (d < 0   ? "lighter"
            : d > 0 ? "heavier"
                    : "") +
           "\">" + Signed (d) + " (" + SignedShare (c.Share (d)) + ")" +
           (d < 0   ? ": lighter"
            : d > 0 ? ": heavier"
                    : ": unchanged") +
           "</span>. Elements: " + Grouped (c.earlier.elements) + " \xE2\x86\x92 " + Grouped (c.later.elements) +
           ".</p>\n";
}

void Kinds (std::string& out, const Comparison& c)
{
    out += "<h2>Element kinds</h2>\n<table id=\"kinds\"><colgroup><col class=\"what\"><col class=\"change\">" +
           std::string (ChangeCols) + "</colgroup>\n<thead><tr><th>Kind</th><th>Change</th>" + ChangeHeads +
           "</tr></thead>\n<tbody>\n";
    // Every kind is listed, so the scale covers all rows.
    const Int64 scale = Scale (c.kinds, c.kinds.size (), [] (const KindChange& k) { return k.polygons.Difference (); });
    for (const KindChange& k : c.kinds)
        out += RowStart ("kind-row", k.polygons.before, k.polygons.after) + Cell ("name", Esc (k.kind)) +
               Cell ("", ChangeWord (k.presence, k.polygons.Difference ())) +
               ChangeCells (c, k.polygons.before, k.polygons.after, k.presence != Presence::New,
                            k.presence != Presence::Gone, scale, k.kind) +
               "</tr>\n";
    out += "</tbody></table>\n";
}

void Stories (std::string& out, const Comparison& c)
{
    out += "<h2>Stories</h2>\n";
    // With no stories in either census, a sentence replaces the table.
    if (c.stories.empty ()) {
        out += "<p>Neither census counted an element on a story.</p>\n";
        return;
    }
    out += "<table id=\"stories\"><colgroup><col class=\"what\"><col class=\"change\">" + std::string (ChangeCols) +
           "</colgroup>\n<thead><tr><th>Story</th><th>Change</th>" + ChangeHeads + "</tr></thead>\n<tbody>\n";
    const Int64 scale =
        Scale (c.stories, c.stories.size (), [] (const StoryChange& s) { return s.polygons.Difference (); });
    for (const StoryChange& s : c.stories) {
        // The row shows the story number and its Name(). A renamed story adds its former name, or
        // "unnamed" when it had none. The bar's label uses only the number.
        std::string name = "Story " + std::to_string (s.number);
        if (!s.Name ().empty ())
            name += " " + Name (s.Name ());
        if (s.Renamed ())
            name += " <span class=\"renamed\">(was " +
                    (s.nameBefore.empty () ? std::string ("unnamed") : Name (s.nameBefore)) + ")</span>";
        out += RowStart ("story-row", s.polygons.before, s.polygons.after) + Cell ("name", name) +
               Cell ("", ChangeWord (s.presence, s.polygons.Difference ())) +
               ChangeCells (c, s.polygons.before, s.polygons.after, s.presence != Presence::New,
                            s.presence != Presence::Gone, scale, "Story " + std::to_string (s.number)) +
               "</tr>\n";
    }
    out += "</tbody></table>\n";
}

void Parts (std::string& out, const Comparison& c)
{
    // The counts in the summary cover every part. When there are more than HtmlChangedParts, the
    // text says how many of the total are shown; for example, 120 parts gives "the 50 largest
    // changes of 120".
    out += "<h2>Library parts that changed</h2>\n<p class=\"meta\">" + Grouped (c.partsLighter) + " lighter, " +
           Grouped (c.partsHeavier) + " heavier, " + Grouped (c.partsNew) + " new, " + Grouped (c.partsGone) +
           " gone, " + Grouped (c.partsUnchanged) + " unchanged" +
           (c.parts.size () > HtmlChangedParts ? "; the " + std::to_string (HtmlChangedParts) + " largest changes of " +
                                                     Grouped (static_cast<Int64> (c.parts.size ())) + " are shown"
                                               : std::string ()) +
           ".</p>\n";
    // With no changed parts, only the summary line is written.
    if (c.parts.empty ())
        return;
    out += "<table id=\"parts\"><colgroup><col class=\"what\"><col class=\"kind\"><col class=\"change\"><col "
           "class=\"placed\"><col class=\"level\">" +
           std::string (ChangeCols) +
           "</colgroup>\n<thead><tr><th>Library part</th><th>Kind</th><th>Change</th><th class=\"num\">Placed</th>"
           "<th>Level</th>" +
           ChangeHeads + "</tr></thead>\n<tbody>\n";
    // Only the first HtmlChangedParts rows are drawn, in the order c.parts already has, and the
    // bar scale is taken from those rows alone.
    const size_t shown = std::min (HtmlChangedParts, c.parts.size ());
    const Int64 scale = Scale (c.parts, shown, [] (const PartChange& p) { return p.polygons.Difference (); });
    for (size_t i = 0; i < shown; ++i) {
        const PartChange& p = c.parts[i];
        const bool before = p.presence != Presence::New, after = p.presence != Presence::Gone;
        // When the part is in both exports and its placement count changed, the cell shows both
        // counts with an arrow. Otherwise it shows the single count of the side that exists, the
        // later one preferred.
        std::string placed = before && after && p.placementsBefore != p.placementsAfter
                                 ? Grouped (p.placementsBefore) + " \xE2\x86\x92 " + Grouped (p.placementsAfter)
                                 : Grouped (after ? p.placementsAfter : p.placementsBefore);
        // A changed level is shown as earlier → later. Otherwise the level of the side present is
        // shown, the later one preferred.
        std::string level = p.LevelChanged () ? Esc (LevelText (p.levelBefore, p.levelNameBefore)) + " \xE2\x86\x92 " +
                                                    Esc (LevelText (p.levelAfter, p.levelNameAfter))
                                              : Esc (after ? LevelText (p.levelAfter, p.levelNameAfter)
                                                           : LevelText (p.levelBefore, p.levelNameBefore));
        std::string name = Name (p.name);
        // The former name is shown only for a part present in both exports whose name differs.
        if (before && after && p.nameBefore != p.name)
            name += " <span class=\"renamed\">(was " + Name (p.nameBefore) + ")</span>";
        out += RowStart ("part-row", p.polygons.before, p.polygons.after) + Cell ("name", name) +
               Cell ("", Esc (p.kind)) + Cell ("", PartWord (p)) + Cell ("num", placed) + Cell ("", level) +
               ChangeCells (c, p.polygons.before, p.polygons.after, before, after, scale, p.name) + "</tr>\n";
    }
    out += "</tbody></table>\n";
}

void Elements (std::string& out, const Comparison& c)
{
    // With no element lists to compare, the section is left out. A note appears only when just one
    // export had such a list.
    if (!c.hasElements) {
        if (c.elementsInOneOnly)
            out += "<p class=\"meta\">Only one export lists its heaviest elements; they are not compared.</p>\n";
        return;
    }
    out += "<h2>Heaviest elements</h2>\n<p class=\"meta\">Matched by unique ID. \xE2\x80\x9C"
           "Entered\xE2\x80\x9D and "
           "\xE2\x80\x9Cleft\xE2\x80\x9D say only that an element came into or went out of an export's list of its "
           "heaviest elements; its polygons on the other side are not known.</p>\n";
    // The heading and explanation are written even when no element row follows.
    const size_t shown = std::min (HtmlChangedElements, c.elements.size ());
    if (shown == 0)
        return;
    out += "<table id=\"elements\"><colgroup><col class=\"what\"><col class=\"kind\"><col class=\"change\"><col "
           "class=\"level\">" +
           std::string (ChangeCols) +
           "</colgroup>\n<thead><tr><th>Element</th><th>Kind</th><th>Change</th><th>Story</th>" + ChangeHeads +
           "</tr></thead>\n<tbody>\n";
    // Element bars scale by Weight(), the same value used as the row's difference below.
    const Int64 scale = Scale (c.elements, shown, [] (const ElementChange& e) { return e.Weight (); });
    for (size_t i = 0; i < shown; ++i) {
        const ElementChange& e = c.elements[i];
        const bool before = e.presence != Presence::New, after = e.presence != Presence::Gone;
        std::string name = (e.ifcName.empty () ? std::string () : Name (e.ifcName) + "<br>") + "<span class=\"id\">" +
                           Esc (e.ifcGlobalId.empty () ? e.uniqueId : e.ifcGlobalId) + "</span>";
        std::string story =
            std::to_string (e.story) + (e.storyName.empty () ? std::string () : " " + Name (e.storyName));
        // The earlier value is rebuilt so that b + Weight() is the later value. When only the
        // later count is known, b = after − Weight(). For example, an earlier 800 with Weight()
        // −300 writes 800 → 500.
        const Int64 b = before ? e.polygons.before : (after ? e.polygons.after - e.Weight () : 0);
        out += RowStart ("element-row", b, b + e.Weight ()) + Cell ("name", name) + Cell ("", Esc (e.kind)) +
               Cell ("", ElementWord (e)) + Cell ("", story) +
               ChangeCells (c, b, b + e.Weight (), before, after, scale, ElementLabel (e)) + "</tr>\n";
    }
    out += "</tbody></table>\n";
}

void Legend (std::string& out)
{
    // The colours and directions described here are the ones Bar draws.
    out += "<h2>Legend</h2>\n<div class=\"legend\"><p>Difference bars, from the middle line:"
           "<span class=\"swatch\" style=\"background:#59a14f\"></span>lighter (to the left)"
           "<span class=\"swatch\" style=\"background:#e15759\"></span>heavier (to the right); each as long as its "
           "difference against the largest of its table. Share: the difference as a percent of the earlier total. "
           "\xE2\x80\x94: not in that census.</p></div>\n";
}

}   // namespace

// The sections are appended in page order. Head opens <html> and <body>, and the last line closes
// them.
std::string ComparisonHtml (const Comparison& c, const std::string& laterLabel)
{
    std::string out;
    Head (out, c);
    Title (out, c, laterLabel);
    Total (out, c);
    Kinds (out, c);
    Stories (out, c);
    Parts (out, c);
    Elements (out, c);
    Legend (out);
    out += "</body>\n</html>\n";
    return out;
}

}   // namespace Compare
