/*
 * Builds the census JSON document from a snapshot in one pass. It writes the root fields first,
 * then arrays of kinds, parts, stories, the budget plan and the heaviest elements, each in
 * snapshot order with ranks counted from 1. Text fields go through ValidUtf8. The level and plan
 * figures come from SavingsExport, so other exports can share that code. The ordered JSON type
 * keeps keys in insertion order, so the key order in the output is the order of the statements
 * here.
 */
#include "export/JsonExport.h"

#include "export/ExportText.h"
#include "export/SavingsExport.h"

#include <nlohmann/json.hpp>

#include <cmath>

using Json = nlohmann::ordered_json;
using ExportText::ValidUtf8;

namespace {

// A share rounded to three decimals, as a JSON number.
double Share (const CensusSnapshot& s, Int64 polygons)
{
    // e.g. a share of 0.12345 becomes 123.45, rounds to 123, and is written as 0.123.
    return std::round (s.Share (polygons) * 1000.0) / 1000.0;
}

Json Scope (const CensusSnapshot& s)
{
    const CensusScope& scope = s.scope;
    Json stories;
    // The current-story flag is tested before the all-stories flag, so with both set the scope
    // reads as the current story; with neither set it is the from/to range.
    if (scope.currentStoryOnly)
        stories = {{"kind", "current"}, {"story", s.StoryNumber (scope.currentStory)}};
    else if (scope.allStories)
        stories = {{"kind", "all"}};
    else
        stories = {{"kind", "range"}, {"from", scope.fromStory}, {"to", scope.toStory}};
    // "counted" follows whether a selection was found, not whether one was asked for: a requested
    // but empty selection reads as whole-model with nothingSelected true.
    return {{"counted", scope.selectionFound ? "selection" : "whole-model"},
            {"selectionRequested", scope.useSelection},
            {"nothingSelected", scope.useSelection && !scope.selectionFound},
            {"stories", stories}};
}

// The heaviest individual elements, heaviest first; the IFC fields null for an element not
// imported from IFC.
Json HeaviestElements (const CensusSnapshot& s)
{
    Json elements = Json::array ();
    Int32 rank = 0;
    for (const SnapshotElement& e : s.elements) {
        // The lambda captures the loop element, so each element's own fromIfc flag decides between
        // its text and null.
        const auto ifcText = [&] (const std::string& text) {
            return e.fromIfc ? Json (ValidUtf8 (text)) : Json (nullptr);
        };
        // Ranks follow the order of s.elements starting at 1; an empty part string is written as
        // null, not as "".
        elements.push_back ({{"rank", ++rank},
                             {"type", e.type},
                             {"kind", ValidUtf8 (e.kind)},
                             {"story", e.storyNumber},
                             {"storyName", ValidUtf8 (e.storyName)},
                             {"uniqueId", ValidUtf8 (e.uniqueId)},
                             {"part", e.part.empty () ? Json (nullptr) : Json (ValidUtf8 (e.part))},
                             {"polygons", e.polygons},
                             {"share", Share (s, e.polygons)},
                             {"ifcGlobalId", ifcText (e.ifcGlobalId)},
                             {"ifcName", ifcText (e.ifcName)}});
    }
    return elements;
}

}   // namespace

std::string CensusJson (const CensusSnapshot& s)
{
    Json root;
    root["format"] = "tessera-census";
    root["version"] = CensusJsonVersion;
    root["project"] = ValidUtf8 (s.project);
    root["date"] = s.date;
    root["scope"] = Scope (s);
    root["total"] = {{"elements", s.totalElements}, {"polygons", s.totalPolygons}};
    // A budget of zero or less is written as null rather than as a number.
    root["budget"] = s.budget > 0 ? Json (s.budget) : Json (nullptr);

    Json kinds = Json::array ();
    for (const SnapshotKind& kind : s.kinds)
        kinds.push_back ({{"type", kind.type},
                          {"kind", ValidUtf8 (kind.name)},
                          {"elements", kind.elements},
                          {"polygons", kind.polygons},
                          {"share", Share (s, kind.polygons)}});
    root["kinds"] = kinds;

    Json parts = Json::array ();
    Int32 rank = 0;
    for (const SnapshotPart& part : s.parts) {
        // Only the name can be null here; the level code is written as it stands.
        Json level = {{"code", part.level},
                      {"name", part.levelName.empty () ? Json (nullptr) : Json (ValidUtf8 (part.levelName))}};
        parts.push_back (
            {{"rank", ++rank},
             {"type", part.type},
             {"kind", ValidUtf8 (part.kind)},
             {"name", ValidUtf8 (part.name)},
             {"uniqueId", ValidUtf8 (part.guid)},
             {"placements", part.placements},
             {"polygons", part.polygons},
             {"share", Share (s, part.polygons)},
             {"polygonsPerPlacement",
              part.placements > 0 ? std::round (static_cast<double> (part.polygons) / part.placements * 10.0) / 10.0
                                  : 0.0},
             {"detailLevel", level},
             {"levelsOffered", part.offered},
             {"lowerLevelOffered", part.lowerOffered},
             {"stories", part.stories},
             {"levels", SavingsExport::LevelsJson (s, part)},
             {"levelsEstimated", part.levelsEstimated}});
    }
    root["parts"] = parts;

    Json stories = Json::array ();
    for (const SnapshotStory& story : s.stories) {
        Json kindsOnStory = Json::array ();
        for (const SnapshotStoryKind& k : story.kinds)
            kindsOnStory.push_back (
                {{"type", k.type}, {"kind", ValidUtf8 (k.kind)}, {"elements", k.elements}, {"polygons", k.polygons}});
        stories.push_back ({{"index", story.index},
                            {"number", story.number},
                            {"name", ValidUtf8 (story.name)},
                            {"elements", story.elements},
                            {"polygons", story.polygons},
                            {"kinds", kindsOnStory}});
    }
    root["stories"] = stories;
    root["plan"] = SavingsExport::PlanJson (s);
    root["heaviestElements"] = HeaviestElements (s);
    // Two-space indentation, and the trailing newline ends the output with a line break.
    return root.dump (2) + "\n";
}
