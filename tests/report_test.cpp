// The census report in the host's report window and the ranked lists left in the census: each
// case builds a census in code, writes the report and compares the window line by line with a
// text under tests/data/report.
#include "TestHost.h"

#include "census/RefreshData.h"
#include "host/ACAPI.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reads one expected report from tests/data/report into lines. A file that will not open records a
// failure but still returns an empty vector, so the caller's size assertion fails on it too.
std::vector<std::string> ExpectedLines (const std::string& file)
{
    const std::string path = TestSupport::SourceDir () + "/tests/data/report/" + file;
    std::ifstream in (path);
    EXPECT_TRUE (in.good ()) << "cannot open " << path;
    std::vector<std::string> lines;
    // getline drops each newline, so entries compare directly with host.report lines, and a final
    // newline in the file adds no empty entry.
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return lines;
}

// A census as the walk leaves it: the five library-part types present, possibly without rows.
void SeedLibPartTypes (RefreshData& census)
{
    // Gives each type in LibPartCensusTypes an empty row table. AddPart reaches a type's table
    // through gsmT.Get, so this seeding comes before any AddPart.
    for (API_ElemTypeID t : LibPartCensusTypes)
        census.gsmT.Add (t, GS::HashTable<Int32, LibRow> ());
}

// Adds one row under the type's table, keyed by libInd, with detail level 4, availability
// FFFTT(false, false, false, true, true) and flags 0. It leaves every counter alone, so cases pair
// it with Count to keep the report's figures consistent.
void AddPart (RefreshData& census, API_ElemTypeID type, Int32 libInd, const char* name, Int32 count, Int64 polygons,
              const char* guid)
{
    census.gsmT.Get (type).Add (
        libInd, LibRow (name, count, polygons, 4, GuidStr (guid), FFFTT (false, false, false, true, true), 0));
}

// Raises one type's element and polygon counters and the grand total together, so the total always
// equals the sum of what a case counted.
void Count (RefreshData& census, API_ElemTypeID type, Int32 elements, Int64 polygons)
{
    census.elemsPerType[type] += elements;
    census.polysPerType[type] += polygons;
    census.totalPolygons += polygons;
}

// A missing list and an empty one both give an empty vector, which is why the presence of each
// list is checked separately in the loop below.
std::vector<std::string> RankedNames (const RefreshData& census, API_ElemTypeID type)
{
    std::vector<std::string> names;
    if (const std::vector<LibRow>* list = census.sortedGsms.GetPtr (type))
        for (const LibRow& row : *list)
            names.push_back (row.name.ToStd ());
    return names;
}

using Names = std::vector<std::string>;

struct ReportCase {
    const char* expectedFile;
    std::function<void (RefreshData&)> build;
    // Ranked names per library-part type 4, 5, 6, 7, 33.
    Names ranked[5];
};

class ReportTest : public TestSupport::AddonTest {};

TEST_F (ReportTest, ReportLinesAndRankedListsMatchTheCensus)
{
    const ReportCase cases[] = {
        {"empty_census.txt", [] (RefreshData&) {}, {}},
        {"equal_polygons.txt",
         [] (RefreshData& c) {
             Count (c, 1, 3, 300);
             Count (c, 6, 3, 1400);
             // Chair and Desk tie at 700 polygons. The expected order puts Desk first, although it
             // was inserted second and has fewer placements; its GUID text ends in B, later than
             // Chair's A.
             AddPart (c, 6, 11, "Chair", 2, 700, "{0A1B2C3D-0000-0000-0000-00000000000A}");
             AddPart (c, 6, 12, "Desk", 1, 700, "{0A1B2C3D-0000-0000-0000-00000000000B}");
         },
         {{}, {}, {"Desk", "Chair"}, {}, {}}},
        {"same_part_twice.txt",
         [] (RefreshData& c) {
             Count (c, 5, 3, 900);
             // Door 90 and its copy share one GUID under libInd 3 and 9. The expected list names
             // that GUID once, under the first-inserted name, and then Door 80 with half the
             // polygons.
             AddPart (c, 5, 3, "Door 90", 2, 600, "{DOOR-90}");
             AddPart (c, 5, 9, "Door 90 second copy", 2, 600, "{DOOR-90}");
             AddPart (c, 5, 4, "Door 80", 1, 300, "{DOOR-80}");
         },
         {{}, {"Door 90", "Door 80"}, {}, {}, {}}},
        {"long_name_and_count.txt",
         [] (RefreshData& c) {
             Count (c, 1, 1234567890, 98765432101LL);
             Count (c, My_StairID, 2, 2400);
             // The stair name is expected in the fifth slot, which the loop pairs with
             // LibPartCensusTypes[4].
             AddPart (c, My_StairID, 2, "Spiral stair with landing and glass balustrade", 2, 2400, "{STAIR}");
         },
         {{}, {}, {}, {}, {"Spiral stair with landing and glass balustrade"}}},
        {"percent_in_name.txt",
         [] (RefreshData& c) {
             Count (c, 4, 1, 40);
             // The expected text holds the name with its percent signs as written, so the name has
             // to reach the window as plain text.
             AddPart (c, 4, 5, "100% glass %s %n pane", 1, 40, "{WIN}");
         },
         {{"100% glass %s %n pane"}, {}, {}, {}, {}}},
    };

    for (const ReportCase& c : cases) {
        SCOPED_TRACE (c.expectedFile);
        // host.report keeps lines across writes, so clearing it keeps one case's lines out of the
        // next comparison.
        host.report.clear ();
        RefreshData census;
        SeedLibPartTypes (census);
        c.build (census);

        census.WriteReportAndSort ();

        const std::vector<std::string> expected = ExpectedLines (c.expectedFile);
        // A size mismatch ends the whole test here, and the later cases are not run.
        ASSERT_EQ (host.report.size (), expected.size ());
        for (size_t i = 0; i < expected.size (); ++i)
            EXPECT_EQ (host.report[i], expected[i]) << "line " << i + 1;

        for (size_t k = 0; k < 5; ++k) {
            const API_ElemTypeID t = LibPartCensusTypes[k];
            // A type with no rows must still get a list, and RankedNames alone cannot tell that
            // list apart from a missing one.
            EXPECT_TRUE (census.sortedGsms.ContainsKey (t)) << "every library-part type gets a list: " << t;
            EXPECT_EQ (RankedNames (census, t), c.ranked[k]) << "type " << t;
        }
        // Exactly five lists are expected: types counted without library parts, such as type 1
        // above, are not ranked.
        EXPECT_EQ (census.sortedGsms.GetSize (), 5u) << "only library-part types are ranked";
    }
}

TEST_F (ReportTest, RankedListKeepsEveryFieldOfTheFirstRowInserted)
{
    RefreshData census;
    SeedLibPartTypes (census);
    Count (census, 7, 5, 500);
    // Rows 21 and 22 share the GUID "{SPOT}", and row 23's GUID only extends it. All three rows
    // have 250 polygons.
    census.gsmT.Get (7).Add (
        21, LibRow ("Spot", 3, 250, 1, GuidStr ("{SPOT}"), FFFTT (true, true, false, true, true), LibRowAllHotlinked));
    census.gsmT.Get (7).Add (22, LibRow ("Spot again", 2, 250, 2, GuidStr ("{SPOT}"), FFFTT (), 0));
    census.gsmT.Get (7).Add (23, LibRow ("Flood", 0, 250, 5, GuidStr ("{SPOT}0"), FFFTT (), LibRowNoneInWorkspace));

    census.WriteReportAndSort ();

    const std::vector<LibRow>& list = census.sortedGsms.Get (7);
    ASSERT_EQ (list.size (), 2u);
    EXPECT_EQ (list[0].name.ToStd (), "Flood") << "longer GUID text with the same start ranks first";
    EXPECT_EQ (list[0].flags, LibRowNoneInWorkspace);
    EXPECT_EQ (list[0].detLev, 5);
    const LibRow& spot = list[1];
    EXPECT_EQ (spot.name.ToStd (), "Spot");
    // The count is 3, not 3 + 2, and the polygons are 250, not 500. The second row with the same
    // GUID is not added in, and its name, level, availability and flags are dropped.
    EXPECT_EQ (spot.count, 3);
    EXPECT_EQ (spot.polygons, 250);
    EXPECT_EQ (spot.detLev, 1);
    EXPECT_STREQ (spot.guid.c_str (), "{SPOT}");
    EXPECT_EQ (spot.avail, FFFTT (true, true, false, true, true));
    EXPECT_EQ (spot.flags, LibRowAllHotlinked);
    EXPECT_EQ (census.gsmT.Get (7).GetSize (), 3u) << "the census keeps all its rows";
}

TEST_F (ReportTest, TextsComeFromTheAddonResourcesWhateverModuleWasActive)
{
    const GSResModule own = ACAPI_UseOwnResModule ();
    // With module 0 active, the report has to switch to the add-on's resources by itself to find
    // its texts.
    ACAPI_ResetResModule (0);

    RefreshData census;
    SeedLibPartTypes (census);
    census.WriteReportAndSort ();

    // This second call returns the module that was active just before it, so 0 means the report
    // put module 0 back.
    EXPECT_EQ (ACAPI_UseOwnResModule (), 0) << "the module active before the report is active again";
    ACAPI_ResetResModule (own);
    const std::vector<std::string> expected = ExpectedLines ("empty_census.txt");
    ASSERT_EQ (host.report.size (), expected.size ());
    EXPECT_EQ (host.report[1], expected[1]);
    EXPECT_EQ (host.report[2], expected[2]);
}

TEST_F (ReportTest, CensusWithoutRowTablesStillGetsEmptyRankedLists)
{
    RefreshData census;   // no library-part type present in gsmT at all
    census.WriteReportAndSort ();
    for (API_ElemTypeID t : LibPartCensusTypes) {
        ASSERT_TRUE (census.sortedGsms.ContainsKey (t)) << t;
        EXPECT_TRUE (census.sortedGsms.Get (t).empty ()) << t;
    }
    // An absent row table reports exactly like an empty one, down to the line count.
    EXPECT_EQ (host.report, ExpectedLines ("empty_census.txt"));
}

TEST_F (ReportTest, ARepeatedReportReplacesTheRankedLists)
{
    RefreshData census;
    SeedLibPartTypes (census);
    AddPart (census, 6, 1, "Old", 1, 10, "{OLD}");
    census.WriteReportAndSort ();
    // With type 6 cleared, the second write must replace the ranked list rather than add to it;
    // otherwise "Old" would still be listed.
    census.gsmT.Get (6).Clear ();
    AddPart (census, 6, 2, "New", 1, 20, "{NEW}");
    census.WriteReportAndSort ();
    EXPECT_EQ (RankedNames (census, 6), Names{"New"});
}

}   // namespace

namespace {

// Characters, not bytes, of a UTF-8 text.
size_t Chars (const std::string& text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which is one per
    // character. For example, "\xC3\xA9t\xC3\xA9" is 5 bytes and 3 characters.
    size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char> (c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

TEST_F (ReportTest, ColumnsLineUpByCharactersWhateverTheBytes)
{
    // fr_FR and de_CH group with several-byte separators; a name may hold accented letters.
    const char* previous = std::getenv ("LC_ALL");
    // The value is copied before setenv, which may overwrite the string getenv returned. An unset
    // LC_ALL is put back as an empty one.
    const std::string saved = previous != nullptr ? previous : "";
    for (const char* locale : {"fr_FR.UTF-8", "de_CH.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE (locale);
        setenv ("LC_ALL", locale, 1);
        host.report.clear ();
        RefreshData census;
        SeedLibPartTypes (census);
        Count (census, 6, 123456, 98765432101LL);
        AddPart (census, 6, 1, "Chaise longue \xC3\xA9t\xC3\xA9", 123456, 98765432101LL, "{CHAISE}");
        census.WriteReportAndSort ();

        size_t checked = 0;
        for (const std::string& line : host.report) {
            const auto open = line.find (" (");
            const auto close = line.find (") : ");
            if (open == std::string::npos || close == std::string::npos)
                continue;
            // The name is padded to 30 characters, " (" takes 30–31, the count fills 32–39, ") : "
            // takes 40–43 and the polygons fill 44–59. Under en_US, "98,765,432,101" is 14
            // characters, right-aligned behind two spaces.
            EXPECT_EQ (Chars (line.substr (0, open)), 30u) << line;
            EXPECT_EQ (Chars (line.substr (0, close)), 40u) << "the count ends in column 40: " << line;
            EXPECT_EQ (Chars (line), 60u) << "the polygons end in column 60: " << line;
            ++checked;
        }
        EXPECT_EQ (checked, 13u) << "12 kinds and the part";
        if (std::string (locale) != "en_US.UTF-8") {
            // Under the two grouping locales the second line must hold more bytes than characters,
            // so the widths above were really counted in characters.
            EXPECT_GT (host.report[1].size (), Chars (host.report[1])) << "the grouping takes several bytes here";
        }
    }
    setenv ("LC_ALL", saved.c_str (), 1);
}

}   // namespace
