// Comparing two census exports: files that are not an export this program reads are refused with
// the file, the place and what was expected; parts are matched by unique ID and kind (new, gone,
// lowered, placed more), kinds that appear, stories renamed, the heaviest elements matched by
// unique ID when both exports list them; the terminal text stays within 80 columns.
#include "compare/CensusRead.h"
#include "compare/CompareJson.h"
#include "compare/CompareText.h"
#include "compare/CompareWords.h"
#include "compare/Comparison.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;
using namespace Compare;

// Builds one entry of an export's parts list. Level codes 0, 1 and 2 get the names Detailed,
// Simple and Block. A lower level counts as offered below code 2. Rank, share and polygons per
// placement are the same in every part built here.
Json Part (const char* id, const char* name, Int64 placements, Int64 polygons, int level, Int32 type = 6,
           const char* kind = "Object")
{
    return {{"rank", 1},
            {"type", type},
            {"kind", kind},
            {"name", name},
            {"uniqueId", id},
            {"placements", placements},
            {"polygons", polygons},
            {"share", 0.0},
            {"polygonsPerPlacement", 0.0},
            {"detailLevel",
             {{"code", level},
              {"name", level == 0   ? "Detailed"
                       : level == 1 ? "Simple"
                                    : "Block"}}},
            {"levelsOffered", {0, 1, 2}},
            {"lowerLevelOffered", level < 2},
            {"stories", {0}}};
}

Json Export (const char* project, Json kinds, Json parts, Json stories)
{
    // The total is summed from the kinds so it always agrees with them. For Earlier, 4 + 7 = 11
    // elements and 400 + 30600 = 31000 polygons.
    Int64 elements = 0, polygons = 0;
    for (const Json& k : kinds) {
        elements += k["elements"].get<Int64> ();
        polygons += k["polygons"].get<Int64> ();
    }
    return {{"format", "tessera-census"},
            {"version", 1},
            {"project", project},
            {"date", "2027-01-15T08:00:00Z"},
            {"scope",
             {{"counted", "whole-model"},
              {"selectionRequested", false},
              {"nothingSelected", false},
              {"stories", {{"kind", "all"}}}}},
            {"total", {{"elements", elements}, {"polygons", polygons}}},
            {"budget", nullptr},
            {"kinds", kinds},
            {"parts", parts},
            {"stories", stories}};
}

Json Kind (Int32 type, const char* kind, Int64 elements, Int64 polygons)
{
    return {{"type", type}, {"kind", kind}, {"elements", elements}, {"polygons", polygons}, {"share", 0.0}};
}

// Passing nullptr as the name leaves out the "name" key entirely.
Json Story (Int32 index, const char* name, Int64 elements, Int64 polygons)
{
    Json s = {
        {"index", index}, {"number", index}, {"elements", elements}, {"polygons", polygons}, {"kinds", Json::array ()}};
    if (name != nullptr)
        s["name"] = name;
    return s;
}

// One heaviest-elements entry; each one built here is a Wall on story 0 with no IFC data.
Json Element (const char* id, Int64 polygons)
{
    return {{"rank", 1},
            {"type", 1},
            {"kind", "Wall"},
            {"story", 0},
            {"storyName", "Ground"},
            {"uniqueId", id},
            {"polygons", polygons},
            {"share", 0.0},
            {"ifcGlobalId", nullptr},
            {"ifcName", nullptr}};
}

// The earlier census: a heavy chair, a table, a sofa, and walls; two stories.
Json Earlier ()
{
    // The parts sum to 24000 + 6000 + 600 = 30600, the Object kind's polygons. The stories sum to
    // 26000 + 5000 = 31000, the total.
    return Export ("Office", {Kind (1, "Wall", 4, 400), Kind (6, "Object", 7, 30600)},
                   {Part ("{CHAIR}", "Chair", 5, 24000, 0), Part ("{SOFA}", "Sofa", 1, 6000, 0),
                    Part ("{TABLE}", "Table", 1, 600, 1)},
                   {Story (0, "Ground", 8, 26000), Story (1, "First", 3, 5000)});
}

// Reads the dumped JSON as a file would be read. A refusal fails the test with its message, and
// the partly filled data is still returned.
CensusData Read (const Json& doc, const std::string& name)
{
    CensusData data;
    std::string error;
    EXPECT_TRUE (ReadCensusText (name, doc.dump (), &data, &error)) << error;
    return data;
}

// Both sides are read under fixed names, and any refusal fails the test with its message.
Comparison Compared (const Json& earlier, const Json& later)
{
    Comparison c;
    std::string error;
    EXPECT_TRUE (CompareCensuses (Read (earlier, "earlier.json"), Read (later, "later.json"), &c, &error)) << error;
    return c;
}

const PartChange* FindPart (const Comparison& c, const std::string& id)
{
    // Linear search by unique ID alone; returns null when no part has that ID.
    for (const PartChange& p : c.parts)
        if (p.uniqueId == id)
            return &p;
    return nullptr;
}

TEST (CompareTest, BeforeAndAfterMatchesPartsByUniqueIdAndKindHeaviestChangeFirst)
{
    // Later: the chair lowered to Simple, the sofa gone, a new bench, the table placed twice, a lamp
    // (a kind that appears), the ground floor renamed and a story added.
    const Json later =
        Export ("Office", {Kind (1, "Wall", 4, 400), Kind (6, "Object", 8, 7200), Kind (7, "Lamp", 2, 700)},
                {Part ("{CHAIR}", "Chair", 5, 3800, 1), Part ("{BENCH}", "Bench", 1, 2200, 0),
                 Part ("{TABLE}", "Table", 2, 1200, 1), Part ("{LAMP}", "Lamp", 2, 700, 0, 7, "Lamp")},
                {Story (0, "Ground floor", 8, 5000), Story (1, "First", 3, 3000), Story (2, "Roof", 1, 300)});
    const Comparison c = Compared (Earlier (), later);

    EXPECT_EQ (c.total.before, 31000);
    EXPECT_EQ (c.total.after, 8300);
    // Share of the change: (8300 - 31000) / 31000 * 100 = -73.2258 percent.
    EXPECT_NEAR (c.Share (c.total.Difference ()), -73.226, 0.001);
    EXPECT_TRUE (c.sameProject);

    // Sorted by size of change: chair -20200, sofa -6000, bench +2200, lamp +700, table 1200 - 600
    // = +600.
    ASSERT_EQ (c.parts.size (), 5u);   // the chair, the sofa, the bench, the lamp, the table
    EXPECT_EQ (c.parts[0].uniqueId, "{CHAIR}");
    EXPECT_EQ (c.parts[0].polygons.Difference (), -20200);
    EXPECT_STREQ (PartWord (c.parts[0]), "lowered");
    EXPECT_EQ (c.parts[1].uniqueId, "{SOFA}");
    EXPECT_EQ (c.parts[1].presence, Presence::Gone);
    EXPECT_EQ (c.parts[1].polygons.after, 0);
    EXPECT_EQ (FindPart (c, "{BENCH}")->presence, Presence::New);
    EXPECT_EQ (FindPart (c, "{LAMP}")->presence, Presence::New);
    EXPECT_EQ (FindPart (c, "{TABLE}")->placementsAfter, 2);
    // The table stays at level 1 but goes from 1 to 2 placements, so its polygons double.
    EXPECT_STREQ (PartWord (*FindPart (c, "{TABLE}")), "heavier");
    // New counts the bench and lamp; lighter counts the chair; heavier counts the table.
    EXPECT_EQ (c.partsNew, 2);
    EXPECT_EQ (c.partsGone, 1);
    EXPECT_EQ (c.partsLighter, 1);
    EXPECT_EQ (c.partsHeavier, 1);
    // Each part's absolute change is no smaller than the next one's.
    for (size_t i = 1; i < c.parts.size (); ++i)
        EXPECT_GE (std::abs (c.parts[i - 1].polygons.Difference ()), std::abs (c.parts[i].polygons.Difference ()));

    // Object changes by 7200 - 30600 = -23400, Lamp by +700 and Wall by 0, which also sets their
    // order.
    ASSERT_EQ (c.kinds.size (), 3u);
    EXPECT_EQ (c.kinds[0].kind, "Object");
    EXPECT_EQ (c.kinds[0].polygons.Difference (), -23400);
    EXPECT_EQ (c.kinds[1].kind, "Lamp");
    EXPECT_EQ (c.kinds[1].presence, Presence::New);
    EXPECT_EQ (c.kinds[2].presence, Presence::Both);
    EXPECT_EQ (c.kinds[2].polygons.Difference (), 0);

    // Stories are listed by index. Story 0 keeps its index but changes its name.
    ASSERT_EQ (c.stories.size (), 3u);
    EXPECT_EQ (c.stories[0].index, 0);
    EXPECT_TRUE (c.stories[0].Renamed ());
    EXPECT_EQ (c.stories[0].nameBefore, "Ground");
    EXPECT_EQ (c.stories[0].nameAfter, "Ground floor");
    EXPECT_EQ (c.stories[1].index, 1);
    EXPECT_FALSE (c.stories[1].Renamed ());
    EXPECT_EQ (c.stories[2].presence, Presence::New);

    // The same two exports give the same bytes; no part that did not change is listed.
    EXPECT_EQ (ComparisonJson (c), ComparisonJson (Compared (Earlier (), later)));
    const Json out = Json::parse (ComparisonJson (c));
    EXPECT_EQ (out["partCounts"]["unchanged"], 0);
    EXPECT_EQ (out["parts"][0]["levelBefore"]["code"], 0);
    EXPECT_EQ (out["parts"][0]["levelAfter"]["code"], 1);
    // The sofa is gone, so it has no level after; neither export lists heaviest elements, so that
    // field is null.
    EXPECT_TRUE (out["parts"][1]["levelAfter"].is_null ());
    EXPECT_TRUE (out["heaviestElements"].is_null ());
}

TEST (CompareTest, ThePartsSameUniqueIdUnderAnotherKindIsAnotherPart)
{
    Json later = Earlier ();
    // The sofa keeps its unique ID but gets another type and kind, so the old pair is gone and the
    // new one is new.
    later["parts"][1]["type"] = 33;   // the sofa now counted as a stair
    later["parts"][1]["kind"] = "Stair";
    const Comparison c = Compared (Earlier (), later);
    ASSERT_EQ (c.parts.size (), 2u);
    // Both changes are 6000 polygons, so their order is not pinned: one is New and the other must
    // be Gone.
    EXPECT_EQ (c.parts[0].presence == Presence::New ? c.parts[1].presence : c.parts[0].presence, Presence::Gone);
    EXPECT_EQ (c.partsUnchanged, 2);
}

TEST (CompareTest, HeaviestElementsAreMatchedByUniqueIdOnlyWhenBothExportsListThem)
{
    Json earlier = Earlier (), later = Earlier ();
    // Earlier: W1 900, W2 500, W3 400. Later: W4 1200, W1 300, W2 500. The four distinct IDs give
    // four rows: W4 new, W1 300 - 900 = -600, W3 only earlier, W2 unchanged.
    earlier["heaviestElements"] = {Element ("W1", 900), Element ("W2", 500), Element ("W3", 400)};
    later["heaviestElements"] = {Element ("W4", 1200), Element ("W1", 300), Element ("W2", 500)};
    Comparison c = Compared (earlier, later);
    ASSERT_TRUE (c.hasElements);
    ASSERT_EQ (c.elements.size (), 4u);
    EXPECT_EQ (c.elements[0].uniqueId, "W4");   // entered the list: its earlier polygons are unknown
    EXPECT_EQ (c.elements[0].presence, Presence::New);
    EXPECT_EQ (c.elements[1].uniqueId, "W1");
    EXPECT_EQ (c.elements[1].polygons.Difference (), -600);
    EXPECT_EQ (c.elements[2].uniqueId, "W3");
    EXPECT_STREQ (ElementWord (c.elements[2]), "left");
    EXPECT_STREQ (ElementWord (c.elements[3]), "same");
    const Json out = Json::parse (ComparisonJson (c));
    EXPECT_TRUE (out["heaviestElements"][0]["before"].is_null ());
    EXPECT_EQ (out["heaviestElements"][1]["difference"], -600);

    // The earlier side lacks the key altogether. No element rows are built, and the text says only
    // one side lists them.
    c = Compared (Earlier (), later);   // an export from before the list existed
    EXPECT_FALSE (c.hasElements);
    EXPECT_TRUE (c.elementsInOneOnly);
    EXPECT_NE (ComparisonText (c).find ("Only one export lists its heaviest elements"), std::string::npos);
}

TEST (CompareTest, TheTerminalTextStaysWithin80ColumnsAndNotesAnotherProject)
{
    Json later = Earlier ();
    // A different project name, long enough to need cutting, with a multi-byte dash.
    later["project"] = "Office, second tender \xE2\x80\x94 a very long name that goes on and on and on";
    later["parts"][0]["name"] = "A chair whose name is far too long for any column \x1B[2J of a terminal";
    // The chair goes from 24000 to 1234567890123 polygons, a change of +1,234,567,866,123 once
    // grouped.
    later["parts"][0]["polygons"] = 1234567890123LL;
    const std::string text = ComparisonText (Compared (Earlier (), later), "this session's census");
    std::istringstream lines (text);
    std::string line;
    while (std::getline (lines, line)) {
        size_t columns = 0;
        // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so each multi-byte
        // character counts as one column.
        for (unsigned char ch : line)
            columns += (ch & 0xC0) != 0x80;
        EXPECT_LE (columns, 80u) << line;
        // The escape byte in the part's name must not reach the terminal text.
        EXPECT_EQ (line.find ('\x1B'), std::string::npos) << line;
    }
    EXPECT_NE (text.find ("Note: different projects: \"Office\" earlier"), std::string::npos) << text;
    EXPECT_NE (text.find ("+1,234,567,866,123"), std::string::npos) << text;
}

TEST (CompareTest, BadFilesAreRefusedNamingTheFileThePlaceAndWhatWasExpected)
{
    // A copy of Earlier with one value replaced at a JSON pointer, dumped as text.
    auto with = [] (const char* pointer, Json value) {
        Json doc = Earlier ();
        doc[Json::json_pointer (pointer)] = value;
        return doc.dump ();
    };
    Json duplicate = Earlier ();
    // The sofa again at $.parts[3], with the same ID and kind as $.parts[1]. Reading accepts this;
    // the comparison refuses it below.
    duplicate["parts"].push_back (Part ("{SOFA}", "Sofa", 1, 6000, 0));
    Json noId = Earlier ();
    noId["parts"][0].erase ("uniqueId");
    // Cutting the dump in half leaves text that is not valid JSON.
    const std::string whole = Earlier ().dump ();
    struct Case {
        const char* name;
        std::string text;
        const char* message;   // after "bad.json: "
    } cases[] = {
        {"empty", "  \n", "an empty file; expected a census export"},
        {"a project file", R"({"version": 1, "stories": []})",
         "a project file (\"version\" without \"format\"), not a census export"},
        {"an IFC file", "ISO-10303-21;\nHEADER;", "an IFC file (it begins with the STEP header ISO-10303-21;)"},
        {"a comparison", R"({"format": "tessera-compare", "version": 1})",
         "a comparison (\"format\": \"tessera-compare\""},
        {"another format", R"({"format": "tessera-plan", "version": 1})", "$.format: expected \"tessera-census\""},
        {"a later version", with ("/version", 2),
         "$.version: version 2 of the census export is not read by this program"},
        {"cut short", whole.substr (0, whole.size () / 2), "not JSON: syntax error"},
        {"not an object", "[1, 2]",
         "$: expected a census export (JSON with \"format\": \"tessera-census\", written by "
         "Export Census), found an array"},
        {"a text for a number", with ("/parts/1/polygons", "12"),
         "$.parts[1].polygons: expected a number of polygons (0 or more), found text \"12\""},
        {"a negative total", with ("/total/polygons", -5),
         "$.total.polygons: expected a number of polygons (0 or more), found number -5"},
        {"a missing unique ID", noId.dump (), "$.parts[0].uniqueId: missing; expected the part's unique ID (a text)"},
        {"a bad story name", with ("/stories/0/name", 7),
         "$.stories[0].name: expected the story's name (a text), found number 7"},
        {"elements not a list", with ("/heaviestElements", "none"),
         "$.heaviestElements: expected the heaviest elements (an array), found text \"none\""},
        {"a level code out of range", with ("/parts/0/detailLevel/code", 9),
         "$.parts[0].detailLevel.code: expected a detail-level code, 0 to 5"},
    };
    // The project is preset so the test can check that a refused file leaves the output untouched.
    for (const Case& c : cases) {
        CensusData data;
        data.project = "untouched";
        std::string error;
        EXPECT_FALSE (ReadCensusText ("bad.json", c.text, &data, &error)) << c.name;
        // Only a prefix is checked: the file name, then the message, and anything may follow.
        EXPECT_EQ (error.rfind (std::string ("bad.json: ") + c.message, 0), 0u) << c.name << ": " << error;
        EXPECT_EQ (data.project, "untouched") << c.name;
    }

    Comparison c;
    std::string error;
    // The error names the second file, the repeated entry's place, the part and kind, and where it
    // was first listed.
    EXPECT_FALSE (CompareCensuses (Read (Earlier (), "a.json"), Read (duplicate, "b.json"), &c, &error));
    EXPECT_EQ (error,
               "b.json: $.parts[3]: the part {SOFA} (Object) is listed twice (also at $.parts[1]); expected each once");

    const std::string folder = std::filesystem::temp_directory_path ().string ();
    CensusData data;
    // A missing file: the error has the system's reason and then what was expected.
    EXPECT_FALSE (ReadCensusExport (folder + "/no-such-export.json", &data, &error));
    EXPECT_EQ (error, folder + "/no-such-export.json: cannot read: No such file or directory; expected a census export "
                               "(JSON with \"format\": \"tessera-census\", written by Export Census)");
    // A folder given as the export is refused before any reading.
    EXPECT_FALSE (ReadCensusExport (folder, &data, &error));
    EXPECT_EQ (error.rfind (folder + ": not a regular file", 0), 0u) << error;
}

}   // namespace
