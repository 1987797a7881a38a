/*
 * Renders detail-level savings and the budget plan of a census snapshot for the exports. JSON
 * values come from LevelsJson and PlanJson, and CsvHeader and CsvFields give the extra CSV columns
 * in matching order. The HTML pieces are a legend, styles, the plan section and a per-part levels
 * cell. HTML text goes through Esc, part names are wrapped in bdi, and plan and level figures are
 * also written into data attributes so they can be read back. Style holds the rules for the plan's
 * id and column classes and for the level spans' classes.
 */
#include "export/SavingsExport.h"

#include "export/ExportText.h"

#include <cmath>

using Json = nlohmann::ordered_json;
using ExportText::Fixed;
using ExportText::Grouped;
using ExportText::ValidUtf8;

namespace SavingsExport {

namespace {

double Share (const CensusSnapshot& s, Int64 polygons)
{
    return std::round (s.Share (polygons) * 1000.0) / 1000.0;
}

Json Level (Int16 level, const std::string& name)
{
    // A level of -1 (placements not at one level) gives null for both the level and its name; an
    // empty name is also null.
    return {{"level", level >= 0 ? Json (level) : Json (nullptr)},
            {"name", level >= 0 && !name.empty () ? Json (ValidUtf8 (name)) : Json (nullptr)}};
}

std::string Esc (const std::string& text)
{
    // The text is run through Exported first and HTML-escaped second.
    return ExportText::Html (ExportText::Exported (text));
}
std::string Name (const std::string& text)
{
    // bdi keeps a name in another text direction from reordering the text around it.
    return "<bdi>" + Esc (text) + "</bdi>";
}
std::string Percent (double share)
{
    // Fixed gets two decimals below 10 and one from 10 up.
    return Fixed (share, share >= 10.0 ? 1 : 2) + "\xC2\xA0%";
}
// A saving as people read it: "−76 000" (a level that costs more: "+1 200").
std::string Saving (Int64 saves)
{
    // A saving of zero takes the first branch; a negative one is negated before grouping and
    // marked with "+".
    return saves >= 0 ? "\xE2\x88\x92" + Grouped (saves) : "+" + Grouped (-saves);
}

}   // namespace

Json LevelsJson (const CensusSnapshot& s, const SnapshotPart& part)
{
    Json levels = Json::array ();
    for (const SnapshotLevel& level : part.levels)
        levels.push_back ({{"level", level.level},
                           {"name", ValidUtf8 (level.name)},
                           {"polygons", level.polygons},
                           {"saves", level.saves},
                           {"savesShare", Share (s, level.saves > 0 ? level.saves : 0)}});
    return levels;
}

Json PlanJson (const CensusSnapshot& s)
{
    const BudgetPlan& plan = s.plan;
    // Without a plan the value is null rather than an empty object.
    if (!plan.made)
        return nullptr;
    Json steps = Json::array ();
    for (const PlanStep& step : plan.steps)
        steps.push_back ({{"uniqueId", ValidUtf8 (step.guid)},
                          {"name", ValidUtf8 (step.name)},
                          {"from", Level (step.from, step.fromName)},
                          {"to", Level (step.to, step.toName)},
                          {"saves", step.saves},
                          {"totalAfter", step.totalAfter},
                          {"estimated", step.estimated}});
    Json remaining = Json::array ();
    for (const PlanWeight& weight : plan.remaining)
        remaining.push_back ({{"type", weight.type},
                              {"kind", ValidUtf8 (weight.kind)},
                              {"polygons", weight.polygons},
                              {"share", Share (s, weight.polygons)},
                              {"libraryParts", weight.libraryParts}});
    return {{"budget", plan.budget},         {"totalBefore", plan.totalBefore}, {"steps", steps},
            {"totalAfter", plan.totalAfter}, {"meetsBudget", plan.meetsBudget}, {"shortBy", plan.shortBy},
            {"remaining", remaining}};
}

std::vector<std::string> CsvHeader ()
{
    // Pairs by level index 0, 1, 2, then the estimated flag; CsvFields fills exactly these seven
    // positions.
    return {"level_0_polygons", "level_0_saves", "level_1_polygons", "level_1_saves",
            "level_2_polygons", "level_2_saves", "levels_estimated"};
}

std::vector<std::string> CsvFields (const SnapshotPart& part)
{
    std::vector<std::string> fields (7);
    for (const SnapshotLevel& level : part.levels) {
        // Level k fills positions 2k and 2k+1: level 2 with 800 polygons saving 3200 sets
        // fields[4] to "800" and fields[5] to "3200"; levels not offered stay empty.
        fields[static_cast<size_t> (level.level) * 2] = std::to_string (level.polygons);
        fields[static_cast<size_t> (level.level) * 2 + 1] = std::to_string (level.saves);
    }
    // Empty for a part with no levels, so an unmeasured part does not read as "no".
    fields[6] = part.levels.empty () ? "" : part.levelsEstimated ? "yes" : "no";
    return fields;
}

std::string LegendLines ()
{
    return "<p>Under each part's level: its polygons at each level it offers, measured through the host when the "
           "export was made, with what the level saves (\xE2\x88\x92) or costs (+) and that saving's share of the "
           "total. \xE2\x89\x88 an estimate: the part's placements could not be measured one by one (a census of a "
           "selection), so one placement's polygons at each level were scaled to all of them.</p>\n";
}

const char* Style ()
{
    return R"(#plan td.change{white-space:normal}#plan p{margin:6px 0}
.lv{display:block;font-size:13px;white-space:normal}.lv.now{font-weight:600}.lv .saves{color:#1b7a34}
col.pstep{width:36px}col.pchange{width:190px}col.psaves{width:130px}col.pafter{width:150px}
)";
}

void PlanSection (std::string& out, const CensusSnapshot& s)
{
    const BudgetPlan& plan = s.plan;
    if (!plan.made)
        return;
    out += "<h2>To meet the budget</h2>\n<div id=\"plan\" data-budget=\"" + std::to_string (plan.budget) +
           "\" data-total-after=\"" + std::to_string (plan.totalAfter) + "\" data-meets-budget=\"" +
           (plan.meetsBudget ? "true" : "false") + "\">\n";
    // With no steps the message depends only on meetsBudget: already within the budget, or no part
    // has a level that saves.
    if (plan.steps.empty ()) {
        out += "<p>" +
               std::string (plan.meetsBudget ? "The total is within the budget: no level needs to change."
                                             : "No library part offers a level that saves polygons.") +
               "</p>\n";
    } else {
        out += "<p>" +
               std::string (plan.meetsBudget ? "The fewest level changes that bring the total within the budget, "
                                               "the largest saving first:"
                                             : "Every part at the level that saves most, the largest saving first:") +
               "</p>\n";
        out +=
            "<table id=\"plan-steps\">\n<colgroup><col class=\"pstep\"><col class=\"part\"><col class=\"pchange\"><col "
            "class=\"psaves\"><col class=\"pafter\"></colgroup>\n";
        out +=
            "<thead><tr><th class=\"num\">#</th><th>Library part</th><th>Detail level</th><th class=\"num\">Saves</th>"
            "<th class=\"num\">Total after</th></tr></thead>\n<tbody>\n";
        Int32 n = 0;
        for (const PlanStep& step : plan.steps) {
            // A step from mixed levels (from -1) shows "mixed" instead of a level name.
            const std::string from = step.from >= 0 ? Esc (step.fromName) : std::string ("mixed");
            out += "<tr data-saves=\"" + std::to_string (step.saves) + "\" data-total-after=\"" +
                   std::to_string (step.totalAfter) + "\"><td class=\"num\">" + std::to_string (++n) +
                   "</td><td class=\"name\">" + Name (step.name) + "</td><td class=\"change\">" + from +
                   " \xE2\x86\x92 " + Esc (step.toName) + "</td><td class=\"num\">" +
                   (step.estimated ? "\xE2\x89\x88" : "") + Saving (step.saves) + "</td><td class=\"num\">" +
                   Grouped (step.totalAfter) + "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n";
    }
    // 450000 after against a budget of 500000 gives 90.0.
    const double used = 100.0 * static_cast<double> (plan.totalAfter) / static_cast<double> (plan.budget);
    if (plan.meetsBudget) {
        // Added only when steps were taken; with none the message above already says the total
        // fits.
        if (!plan.steps.empty ())
            out += "<p id=\"plan-result\">After " + std::to_string (plan.steps.size ()) +
                   (plan.steps.size () == 1 ? " change: " : " changes: ") + Grouped (plan.totalAfter) + " polygons, " +
                   Fixed (used, 1) + "\xC2\xA0% of the budget.</p>\n";
    } else {
        out +=
            "<p id=\"plan-result\"><strong>The budget cannot be met by detail levels alone:</strong> with every part "
            "at its lowest level the total is " +
            Grouped (plan.totalAfter) + " polygons, " + Grouped (plan.shortBy) + " over the budget.</p>\n";
        std::string rest;
        // Each remaining kind is listed with its polygons and share of the total, and library-part
        // kinds are marked as such.
        for (const PlanWeight& weight : plan.remaining)
            rest += (rest.empty () ? "" : ", ") + Esc (weight.kind) + " " + Grouped (weight.polygons) + " (" +
                    Percent (s.Share (weight.polygons)) + (weight.libraryParts ? ", library parts" : "") + ")";
        if (!rest.empty ())
            out += "<p id=\"plan-remaining\">What carries the rest: " + rest +
                   ". Kinds without library parts get lighter only in the model itself.</p>\n";
    }
    bool estimated = false;
    for (const PlanStep& step : plan.steps)
        estimated = estimated || step.estimated;
    // One note for the whole plan when any step is estimated.
    if (estimated)
        out += "<p>\xE2\x89\x88 an estimate: the part's placements differ, so one placement's polygons at each level "
               "were scaled to all of them.</p>\n";
    out += "</div>\n";
}

std::string LevelsCell (const CensusSnapshot& s, const SnapshotPart& part)
{
    std::string cell;
    for (const SnapshotLevel& level : part.levels) {
        // The level in force gets the "now" class and "(now)" in place of a saving.
        const bool now = level.level == part.inForce;
        cell += "<span class=\"lv" + std::string (now ? " now" : "") + "\" data-level=\"" +
                std::to_string (level.level) + "\" data-polygons=\"" + std::to_string (level.polygons) +
                "\" data-saves=\"" + std::to_string (level.saves) + "\">" + Esc (level.name) + " " +
                (part.levelsEstimated ? "\xE2\x89\x88" : "") + Grouped (level.polygons);
        if (now)
            cell += " (now)";
        else if (level.saves != 0)
            cell += " <span class=\"saves\">" + Saving (level.saves) + " \xC2\xB7 " +
                    Percent (s.Share (level.saves > 0 ? level.saves : -level.saves)) + "</span>";
        cell += "</span>";
    }
    return cell;
}

}   // namespace SavingsExport
