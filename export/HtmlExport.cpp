// Sections of the page, in order: head and style; title and scope; the total and the budget; the
// plan to meet the budget (SavingsExport.h); the heaviest parts, with each part's polygons per
// level; the heaviest elements; kinds by polygons; polygons per story; the legend.
#include "export/HtmlExport.h"

#include "export/ExportText.h"
#include "export/SavingsExport.h"

#include <algorithm>
#include <cstdio>

using ExportText::Fixed;
using ExportText::Grouped;

namespace {

std::string Esc (const std::string& text)
{
    // Every project text goes through Exported first, so invalid bytes and control characters are
    // dealt with before & < > " ' become references. Calling Html alone would let those characters
    // into the page.
    return ExportText::Html (ExportText::Exported (text));
}

// A name from the project, isolated so that its right-to-left marks and overrides, balanced or
// not, cannot reorder the text around it.
std::string Name (const std::string& text)
{
    return "<bdi>" + Esc (text) + "</bdi>";
}
// The same where no markup may go (the page's title): between U+2068 and U+2069.
std::string PlainName (const std::string& text)
{
    return "\xE2\x81\xA8" + Esc (text) + "\xE2\x81\xA9";
}

// One colour per reported kind, told apart also by people with the common colour-vision deficits.
const char* KindColour (API_ElemTypeID type)
{
    // Kinds without a case share the grey default. The legend swatches, the part bars and both
    // charts all take their colour from here, so a kind keeps one colour across the page.
    switch (type) {
    case 1:
        return "#4e79a7";   // Wall
    case 2:
        return "#a0cbe8";   // Column
    case 3:
        return "#9c755f";   // Beam
    case 4:
        return "#59a14f";   // Window
    case 5:
        return "#8cd17d";   // Door
    case 6:
        return "#e15759";   // Object
    case 7:
        return "#f1ce63";   // Lamp
    case 8:
        return "#79706e";   // Slab
    case 9:
        return "#b07aa1";   // Roof
    case 10:
        return "#86bcb6";   // Mesh
    case 17:
        return "#ff9d9a";   // Zone
    case 33:
        return "#f28e2b";   // Stair
    default:
        return "#bab0ac";
    }
}

// The budget view: green at 0 % of the total, through yellow, to red at RedShare % or more.
constexpr double RedShare = 20.0;
std::string ShareColour (double share)
{
    // t is the share as a fraction of RedShare, clamped to 0..1, and the hue falls linearly from
    // 120 to 0. A 5 % share gives t = 0.25 and hue 90. A 30 % share is clamped to t = 1 and hue 0.
    const double t = std::min (1.0, std::max (0.0, share / RedShare));
    return "hsl(" + Fixed (120.0 * (1.0 - t), 0) + ", 75%, 85%)";
}

std::string Percent (double share)
{
    // Shares under 10 get two decimals so that small parts do not all read alike. For example,
    // 3.456 gives 3.46 and 12.34 gives 12.3.
    return Fixed (share, share >= 10.0 ? 1 : 2) + "\xC2\xA0%";
}

std::string StoryLabel (const SnapshotStory& story)
{
    // The story name goes in raw. Every caller escapes the whole label afterwards, so escaping
    // here would escape it twice.
    return "Story " + std::to_string (story.number) + (story.name.empty () ? std::string () : " (" + story.name + ")");
}

// A story in a chart's narrow label column: its number, then its name cut to what fits (the
// number tells stories apart; the bar's title has the whole name).
constexpr size_t StoryLabelChars = 18;
std::string ShortStoryLabel (const SnapshotStory& story)
{
    std::string label = std::to_string (story.number);
    if (story.name.empty ())
        return "Story " + label;
    label += " \xC2\xB7 " + story.name;
    size_t chars = 0;
    for (size_t i = 0; i < label.size (); ++i)
        if ((static_cast<unsigned char> (label[i]) & 0xC0) != 0x80 && chars++ == StoryLabelChars - 1) {
            for (size_t j = i + 1; j < label.size (); ++j)
                if ((static_cast<unsigned char> (label[j]) & 0xC0) != 0x80)
                    return label.substr (0, i) + "\xE2\x80\xA6";   // more than fits: the last shown is an ellipsis
            break;
        }
    return label;
}

const char* Style ()
{
    // With table-layout fixed, each column takes the width of its col class. Long names and IDs
    // wrap anywhere inside their cells instead of widening the table beyond the body's 1100 px.
    return R"(body{font-family:"DejaVu Sans",Arial,sans-serif;margin:24px;color:#222;max-width:1100px}
h1{font-size:24px;margin:0 0 4px}h2{font-size:18px;margin:28px 0 8px}
.meta{color:#555;margin:0 0 16px}
.total{font-size:20px;margin:8px 0}.total strong{font-size:30px}
.headline{font-size:17px;background:#fff3f0;border-left:6px solid #e15759;padding:8px 12px}
table{border-collapse:collapse;table-layout:fixed;width:100%}
th,td{border-bottom:1px solid #ddd;padding:4px 6px;overflow:hidden;vertical-align:middle}
th{text-align:left;background:#f4f4f4;font-weight:600;font-size:14px}
td.num,th.num{text-align:right;font-variant-numeric:tabular-nums}td.num{white-space:nowrap}
td.name{overflow-wrap:anywhere}
col.rank{width:36px}col.part{width:auto}col.kind{width:92px}col.count{width:112px}
col.polys{width:170px}col.share{width:78px}col.per{width:110px}col.level{width:250px}
col.story{width:170px}col.epolys{width:110px}col.uid{width:96px}col.gid{width:220px}
td.id{overflow-wrap:anywhere;font-family:"DejaVu Sans Mono",monospace;font-size:13px}
small.uid{color:#555;font-family:"DejaVu Sans Mono",monospace;overflow-wrap:anywhere}
.bar{display:block}
.legend span.swatch{display:inline-block;width:14px;height:14px;vertical-align:middle;margin:0 4px 0 12px;border:1px solid #888}
.legend p{margin:6px 0}
figure{margin:0}figcaption{color:#555;font-size:13px;margin-top:4px}
)";
}

void Head (std::string& out, const CensusSnapshot& s)
{
    // Head opens html, head and body and writes the style block, which includes SavingsExport's
    // rules. Only the last step of CensusHtml closes body and html.
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out +=
        "<title>Polygon census" + (s.project.empty () ? std::string () : " of " + PlainName (s.project)) + "</title>\n";
    out += "<style>\n";
    out += Style ();
    out += SavingsExport::Style ();
    out += "</style>\n</head>\n<body>\n";
}

std::string ScopeText (const CensusSnapshot& s)
{
    const CensusScope& scope = s.scope;
    // The wording follows selectionFound, not useSelection. An empty selection is therefore
    // reported as the whole model, with a note saying a selection was asked for.
    std::string text = scope.selectionFound ? "the selection" : "the whole model";
    if (scope.useSelection && !scope.selectionFound)
        text += " (a selection was asked for, but nothing was selected)";
    // currentStoryOnly takes precedence over allStories. The current story is translated through
    // StoryNumber, while fromStory and toStory are printed as stored.
    if (scope.currentStoryOnly)
        text += ", story " + std::to_string (s.StoryNumber (scope.currentStory)) + " only";
    else if (scope.allStories)
        text += ", all stories";
    else
        text += ", stories " + std::to_string (scope.fromStory) + " to " + std::to_string (scope.toStory);
    return text;
}

void Title (std::string& out, const CensusSnapshot& s)
{
    out += "<h1>Polygon census" + (s.project.empty () ? std::string () : " of " + Name (s.project)) + "</h1>\n";
    // ScopeText builds plain text with no markup, and it is escaped here as a whole, together with
    // the date.
    out += "<p class=\"meta\">Counted: " + Esc (ScopeText (s)) + ". Exported " + Esc (s.date) + ".</p>\n";
}

void Total (std::string& out, const CensusSnapshot& s)
{
    // data-polygons keeps the ungrouped digits beside the grouped display text, so the figure can
    // be read back without parsing the narrow spaces.
    out += "<p class=\"total\" id=\"total\" data-polygons=\"" + std::to_string (s.totalPolygons) +
           "\">Total: <strong>" + Grouped (s.totalPolygons) + "</strong> polygons in " + Grouped (s.totalElements) +
           " elements.</p>\n";
    // The headline treats parts.front() as the heaviest part. A zero total skips the headline, so
    // no share of nothing is printed.
    if (!s.parts.empty () && s.totalPolygons > 0) {
        const SnapshotPart& top = s.parts.front ();
        out += "<p class=\"headline\" id=\"headline\">Heaviest library part: <strong>" + Name (top.name) +
               "</strong> (" + Esc (top.kind) + "), " + Grouped (top.placements) + " placements, " +
               Grouped (top.polygons) + " polygons: <strong>" + Percent (s.Share (top.polygons)) +
               "</strong> of the total.";
        if (top.lowerOffered)
            out += " It offers a lower detail level.";
        out += "</p>\n";
    }
    // A budget of zero or less means none, so the budget figure is left out entirely.
    if (s.budget <= 0)
        return;
    const double used = 100.0 * static_cast<double> (s.totalPolygons) / static_cast<double> (s.budget);
    const bool over = s.totalPolygons > s.budget;
    // The full 600 units stand for the larger of total and budget. A total of 150 000 against a
    // budget of 100 000 gives used 150 and scale 1.5, a full-width red bar of 600, and the budget
    // line at 400. A total of 50 000 gives scale 1, a green bar of 300, and the line at 600.
    const double scale = std::max (1.0, used / 100.0);   // the bar shows the larger of total and budget
    const double width = 600.0;
    const double totalWidth = width * std::min (used / 100.0, scale) / scale;
    const double budgetX = width / scale;
    const std::string summary = Grouped (s.totalPolygons) + " of a budget of " + Grouped (s.budget) + " polygons (" +
                                Fixed (used, 1) + "\xC2\xA0%)" + (over ? ": over budget" : ": within budget");
    out += "<h2>Budget</h2>\n<figure id=\"budget\" data-budget=\"" + std::to_string (s.budget) + "\">\n";
    out += "<svg role=\"img\" aria-labelledby=\"budget-title budget-desc\" width=\"620\" height=\"44\" viewBox=\"0 0 "
           "620 44\">\n";
    out += "<title id=\"budget-title\">Total polygons against the budget</title>\n";
    out += "<desc id=\"budget-desc\">" + Esc (summary) + "</desc>\n";
    out += "<rect x=\"0\" y=\"8\" width=\"" + Fixed (width, 1) + "\" height=\"20\" fill=\"#eee\"/>\n";
    out += "<rect class=\"budget-used\" x=\"0\" y=\"8\" width=\"" + Fixed (totalWidth, 1) + "\" height=\"20\" fill=\"" +
           (over ? "#e15759" : "#59a14f") + "\"><title>" + Esc (summary) + "</title></rect>\n";
    out += "<line x1=\"" + Fixed (budgetX, 1) + "\" y1=\"2\" x2=\"" + Fixed (budgetX, 1) +
           "\" y2=\"34\" stroke=\"#222\" stroke-width=\"2\"/>\n";
    // The label's x is held to at most 560, so that with the line at 600 the word stays inside the
    // 620-wide drawing.
    out += "<text x=\"" + Fixed (std::min (budgetX, 560.0), 1) + "\" y=\"43\" font-size=\"10\">budget</text>\n";
    out += "</svg>\n<figcaption>" + Esc (summary) + "</figcaption>\n</figure>\n";
}

// Of the first `shown` parts, those whose name and kind another shown part has too: they show
// their unique IDs, which tell them apart.
std::vector<bool> ReadAlike (const std::vector<SnapshotPart>& parts, size_t shown)
{
    // Each pair among the shown parts is compared once, and both members of a matching pair are
    // marked. Every duplicate, including the first, therefore shows its unique ID. Parts beyond
    // `shown` are not considered.
    std::vector<bool> alike (shown, false);
    for (size_t i = 0; i < shown; ++i)
        for (size_t j = i + 1; j < shown; ++j)
            if (parts[i].name == parts[j].name && parts[i].kind == parts[j].kind)
                alike[i] = alike[j] = true;
    return alike;
}

void HeaviestParts (std::string& out, const CensusSnapshot& s)
{
    // HtmlTopParts caps the rows, while the caption still reports the full number of parts in the
    // census.
    const size_t shown = std::min (HtmlTopParts, s.parts.size ());
    out += "<h2>Heaviest library parts across all kinds</h2>\n";
    if (shown == 0) {
        out += "<p>The census met no library part.</p>\n";
        return;
    }
    out += "<table id=\"parts\">\n<caption style=\"text-align:left;color:#555\">The " + std::to_string (shown) +
           " heaviest of " + std::to_string (s.parts.size ()) +
           " library parts, by polygons; rows coloured by their share of the total (legend below).</caption>\n";
    out += "<colgroup><col class=\"rank\"><col class=\"part\"><col class=\"kind\"><col class=\"count\"><col "
           "class=\"polys\"><col class=\"share\"><col class=\"per\"><col class=\"level\"></colgroup>\n";
    out += "<thead><tr><th class=\"num\">#</th><th>Library part</th><th>Kind</th><th class=\"num\">Placements</th>"
           "<th class=\"num\">Polygons</th><th class=\"num\">Share</th><th class=\"num\">Per placement</th>"
           "<th>Detail level</th></tr></thead>\n<tbody>\n";
    // Bars are scaled to the first part, taken as the heaviest, over 80 units: a part with 10 000
    // polygons against a heaviest of 40 000 gets a bar of 20. The floor of 1 avoids dividing by
    // zero when the first part has no polygons.
    const Int64 heaviest = std::max<Int64> (1, s.parts.front ().polygons);
    const std::vector<bool> alike = ReadAlike (s.parts, shown);
    for (size_t i = 0; i < shown; ++i) {
        const SnapshotPart& p = s.parts[i];
        const double share = s.Share (p.polygons);
        // A part with no placements shows 0 per placement instead of dividing by zero. The value
        // is later rounded to the nearest whole number by adding 0.5 before truncation.
        const double per = p.placements > 0 ? static_cast<double> (p.polygons) / p.placements : 0.0;
        const double barWidth = 80.0 * static_cast<double> (p.polygons) / static_cast<double> (heaviest);
        // The level name is escaped here once. LevelsCell then appends ready markup, so the cell
        // is inserted below without further escaping.
        std::string level = p.levelName.empty () ? std::string ("none") : Esc (p.levelName);
        if (p.lowerOffered)
            level += " <span title=\"a lower detail level is offered\">\xE2\x96\xBC lower offered</span>";
        level += SavingsExport::LevelsCell (s, p);
        out += "<tr data-polygons=\"" + std::to_string (p.polygons) + "\" style=\"background:" + ShareColour (share) +
               "\">";
        out += "<td class=\"num\">" + std::to_string (i + 1) + "</td>";
        // Only parts that read alike get their guid, on a second line under the name and isolated
        // like a name.
        out += "<td class=\"name\">" + Name (p.name) +
               (alike[i] ? "<br><small class=\"uid\">" + Name (p.guid) + "</small>" : std::string ()) + "</td>";
        out += "<td>" + Esc (p.kind) + "</td>";
        out += "<td class=\"num\">" + Grouped (p.placements) + "</td>";
        out +=
            "<td class=\"num\"><svg class=\"bar\" role=\"img\" aria-label=\"" + Percent (share) +
            " of the total\" width=\"82\" height=\"12\" style=\"float:left;margin-top:3px\"><rect class=\"part-bar\" "
            "data-polygons=\"" +
            std::to_string (p.polygons) + "\" x=\"0\" y=\"0\" width=\"" + Fixed (barWidth, 2) +
            "\" height=\"12\" fill=\"" + KindColour (p.type) + "\"/></svg>" + Grouped (p.polygons) + "</td>";
        out += "<td class=\"num\">" + Percent (share) + "</td>";
        out += "<td class=\"num\">" + Grouped (static_cast<Int64> (per + 0.5)) + "</td>";
        out += "<td>" + level + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

// What a person calls an element: its name in the IFC file, else its library part's, else its kind.
std::string ElementName (const SnapshotElement& e)
{
    // The IFC name is used only when the element came from IFC and that name is not empty.
    // Otherwise the library part's name is used, and the kind only when there is no part name.
    if (e.fromIfc && !e.ifcName.empty ())
        return e.ifcName;
    return e.part.empty () ? e.kind : e.part;
}

void HeaviestElements (std::string& out, const CensusSnapshot& s)
{
    out += "<h2>Heaviest elements</h2>\n";
    if (s.elements.empty ()) {
        out += "<p>No element counted has polygons.</p>\n";
        return;
    }
    bool anyIfc = false;
    // The GlobalId column (its col and its header) appears only when some element came from IFC.
    // Each row then adds a cell, left empty for non-IFC elements, so the columns stay aligned.
    for (const SnapshotElement& e : s.elements)
        anyIfc = anyIfc || e.fromIfc;
    out += "<table id=\"elements\">\n<caption style=\"text-align:left;color:#555\">The " +
           std::to_string (s.elements.size ()) +
           " heaviest individual elements of every kind, by polygons: what to send back to the model's author when "
           "no detail level lowers them. Unique ID: the element's kind and index in the project.</caption>\n";
    out += "<colgroup><col class=\"rank\"><col class=\"part\"><col class=\"kind\"><col class=\"story\"><col "
           "class=\"epolys\"><col class=\"share\"><col class=\"uid\">" +
           std::string (anyIfc ? "<col class=\"gid\">" : "") + "</colgroup>\n";
    out += "<thead><tr><th class=\"num\">#</th><th>Element</th><th>Kind</th><th>Story</th>"
           "<th class=\"num\">Polygons</th><th class=\"num\">Share</th><th>Unique ID</th>" +
           std::string (anyIfc ? "<th>IFC GlobalId</th>" : "") + "</tr></thead>\n<tbody>\n";
    Int32 rank = 0;
    for (const SnapshotElement& e : s.elements) {
        const double share = s.Share (e.polygons);
        out += "<tr data-polygons=\"" + std::to_string (e.polygons) + "\" style=\"background:" + ShareColour (share) +
               "\">";
        out += "<td class=\"num\">" + std::to_string (++rank) + "</td>";
        out += "<td class=\"name\">" + Name (ElementName (e)) + "</td>";
        out += "<td>" + Esc (e.kind) + "</td>";
        // The story number is always shown, and the story name follows, isolated, only when the
        // story has one.
        out += "<td class=\"name\">" + std::to_string (e.storyNumber) +
               (e.storyName.empty () ? std::string () : " " + Name (e.storyName)) + "</td>";
        out += "<td class=\"num\">" + Grouped (e.polygons) + "</td>";
        out += "<td class=\"num\">" + Percent (share) + "</td>";
        out += "<td class=\"id\">" + Esc (e.uniqueId) + "</td>";
        if (anyIfc)
            out += "<td class=\"id\">" + (e.fromIfc ? Name (e.ifcGlobalId) : std::string ()) + "</td>";
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

void KindsChart (std::string& out, const CensusSnapshot& s)
{
    // Kinds with no polygons are dropped. stable_sort keeps the snapshot's order among kinds with
    // equal polygons, so ties always come out in the same order.
    std::vector<const SnapshotKind*> kinds;
    for (const SnapshotKind& k : s.kinds)
        if (k.polygons > 0)
            kinds.push_back (&k);
    std::stable_sort (kinds.begin (), kinds.end (),
                      [] (const SnapshotKind* a, const SnapshotKind* b) { return a->polygons > b->polygons; });
    out += "<h2>Polygons by element kind</h2>\n";
    if (kinds.empty ()) {
        out += "<p>No element counted has polygons.</p>\n";
        return;
    }
    // Once the empty case has returned, front() is the heaviest kind and has at least one polygon,
    // so the divisor below is never zero.
    const Int64 heaviest = kinds.front ()->polygons;
    const int rowHeight = 24, labelWidth = 130, barArea = 420;
    // The drawing grows by one row height per kind plus 8, so 5 kinds make a height of 128.
    const int height = rowHeight * static_cast<int> (kinds.size ()) + 8;
    std::string desc;
    // The desc repeats every bar as text for assistive technology and uses ungrouped numbers. It
    // is assembled raw and escaped once when inserted.
    for (const SnapshotKind* k : kinds)
        desc +=
            k->name + ": " + std::to_string (k->polygons) + " polygons (" + Fixed (s.Share (k->polygons), 2) + " %). ";
    out +=
        "<figure id=\"kinds\">\n<svg role=\"img\" aria-labelledby=\"kinds-title kinds-desc\" width=\"760\" height=\"" +
        std::to_string (height) + "\" viewBox=\"0 0 760 " + std::to_string (height) + "\">\n";
    out += "<title id=\"kinds-title\">Polygons by element kind</title>\n<desc id=\"kinds-desc\">" + Esc (desc) +
           "</desc>\n";
    int y = 4;
    for (const SnapshotKind* k : kinds) {
        // Widths are relative to the heaviest kind over a bar area of 420, so a kind with half its
        // polygons is 210 wide. The value label starts 6 past the bar's end.
        const double w = barArea * static_cast<double> (k->polygons) / static_cast<double> (heaviest);
        const std::string tip =
            k->name + ": " + Grouped (k->polygons) + " polygons, " + Percent (s.Share (k->polygons));
        out += "<g class=\"kind-row\"><text x=\"" + std::to_string (labelWidth - 6) + "\" y=\"" +
               std::to_string (y + 16) + "\" text-anchor=\"end\" font-size=\"13\">" + Esc (k->name) + "</text>";
        out += "<rect class=\"kind-bar\" data-polygons=\"" + std::to_string (k->polygons) + "\" x=\"" +
               std::to_string (labelWidth) + "\" y=\"" + std::to_string (y + 2) + "\" width=\"" + Fixed (w, 2) +
               "\" height=\"18\" fill=\"" + KindColour (k->type) + "\"><title>" + Esc (tip) + "</title></rect>";
        out += "<text x=\"" + Fixed (labelWidth + w + 6, 1) + "\" y=\"" + std::to_string (y + 16) +
               "\" font-size=\"12\">" + Grouped (k->polygons) + " (" + Percent (s.Share (k->polygons)) +
               ")</text></g>\n";
        y += rowHeight;
    }
    out += "</svg>\n<figcaption>Bar length: polygons of the kind, the heaviest kind full "
           "length.</figcaption>\n</figure>\n";
}

void StoriesChart (std::string& out, const CensusSnapshot& s)
{
    out += "<h2>Polygons per story</h2>\n";
    if (s.stories.empty ()) {
        out += "<p>No element was counted on any story.</p>\n";
        return;
    }
    // Starting at 1 keeps the divisor positive even when every story has zero polygons.
    Int64 heaviest = 1;
    for (const SnapshotStory& story : s.stories)
        heaviest = std::max (heaviest, story.polygons);
    const int rowHeight = 26, labelWidth = 170, barArea = 480;
    const int height = rowHeight * static_cast<int> (s.stories.size ()) + 8;
    std::string desc;
    // The description lists stories in stored order, each with its non-empty kinds, although the
    // bars below are drawn in reverse order.
    for (const SnapshotStory& story : s.stories) {
        desc += StoryLabel (story) + ": " + std::to_string (story.polygons) + " polygons";
        std::string parts;
        for (const SnapshotStoryKind& k : story.kinds)
            if (k.polygons > 0)
                parts += (parts.empty () ? "" : ", ") + k.kind + " " + std::to_string (k.polygons);
        desc += parts.empty () ? ". " : " (" + parts + "). ";
    }
    out += "<figure id=\"stories\">\n<svg role=\"img\" aria-labelledby=\"stories-title stories-desc\" width=\"760\" "
           "height=\"" +
           std::to_string (height) + "\" viewBox=\"0 0 760 " + std::to_string (height) + "\">\n";
    out += "<title id=\"stories-title\">Polygons per story, split by element kind</title>\n<desc id=\"stories-desc\">" +
           Esc (desc) + "</desc>\n";
    int y = 4;
    // The top story first, as a section of the building reads.
    for (auto it = s.stories.rbegin (); it != s.stories.rend (); ++it) {
        const SnapshotStory& story = *it;
        out += "<g class=\"story-row\" data-polygons=\"" + std::to_string (story.polygons) + "\"><text x=\"" +
               std::to_string (labelWidth - 6) + "\" y=\"" + std::to_string (y + 17) +
               "\" text-anchor=\"end\" font-size=\"13\">" + Esc (ShortStoryLabel (story)) + "<title>" +
               Esc (StoryLabel (story)) + "</title></text>";
        double x = labelWidth;
        // A story's bar is its kinds stacked left to right, with x advancing by each segment's
        // width, so the stack's length reflects the sum of the kinds drawn. Kinds with no polygons
        // add nothing.
        for (const SnapshotStoryKind& k : story.kinds) {
            if (k.polygons <= 0)
                continue;
            const double w = barArea * static_cast<double> (k.polygons) / static_cast<double> (heaviest);
            out += "<rect class=\"story-bar\" data-polygons=\"" + std::to_string (k.polygons) + "\" x=\"" +
                   Fixed (x, 2) + "\" y=\"" + std::to_string (y + 2) + "\" width=\"" + Fixed (w, 2) +
                   "\" height=\"20\" fill=\"" + KindColour (k.type) + "\"><title>" +
                   Esc (StoryLabel (story) + ", " + k.kind + ": " + Grouped (k.polygons) + " polygons") +
                   "</title></rect>";
            x += w;
        }
        // The story's total is written 6 past the end of the stack, wherever that ends.
        out += "<text x=\"" + Fixed (x + 6, 1) + "\" y=\"" + std::to_string (y + 17) + "\" font-size=\"12\">" +
               Grouped (story.polygons) + "</text></g>\n";
        y += rowHeight;
    }
    out +=
        "</svg>\n<figcaption>Bar length: polygons on the story, the heaviest story full length; colours: element kinds "
        "(legend below).</figcaption>\n</figure>\n";
}

void Legend (std::string& out, const CensusSnapshot& s)
{
    out += "<h2>Legend</h2>\n<div class=\"legend\" id=\"legend\">\n<p>Element kinds:";
    // The legend lists kinds that have elements, which is a different test from the charts'
    // polygons above zero. A kind with elements but no polygons therefore gets a swatch but no
    // bar.
    for (const SnapshotKind& k : s.kinds)
        if (k.elements > 0)
            out += "<span class=\"swatch\" style=\"background:" + std::string (KindColour (k.type)) + "\"></span>" +
                   Esc (k.name);
    out += "</p>\n<p>Row colour, share of the total polygons:";
    // The swatches sample ShareColour at fixed shares. The last one is labelled "or more" because
    // ShareColour clamps every share above RedShare to the same red.
    for (const double share : {0.0, 5.0, 10.0, 15.0, RedShare})
        out += "<span class=\"swatch\" style=\"background:" + ShareColour (share) + "\"></span>" +
               (share >= RedShare ? Fixed (share, 0) + "\xC2\xA0% or more" : Fixed (share, 0) + "\xC2\xA0%");
    out += "</p>\n<p>\xE2\x96\xBC lower offered: the library part offers a detail level with less detail than the one "
           "it is at; choosing it in the palette lowers its polygons at the next count.</p>\n";
    out += SavingsExport::LegendLines ();
    out += "<p>Detail levels: Detailed, Simple, Block are the part's own levels; Keep leaves placements as they are; "
           "Default follows the project's default level; none: the part has no detail parameter.</p>\n</div>\n";
}

}   // namespace

std::string CensusHtml (const CensusSnapshot& s)
{
    std::string out;
    // The reserve is only a starting capacity, and the string grows as needed beyond it.
    out.reserve (32768);
    // Sections are appended in page order. The plan section from SavingsExport comes right after
    // the total and the budget figure, and before the tables.
    Head (out, s);
    Title (out, s);
    Total (out, s);
    SavingsExport::PlanSection (out, s);
    HeaviestParts (out, s);
    HeaviestElements (out, s);
    KindsChart (out, s);
    StoriesChart (out, s);
    Legend (out, s);
    out += "</body>\n</html>\n";
    return out;
}
