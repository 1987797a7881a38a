// The census walk: which elements are counted and under which census type, library-part rows and
// their flags, detail levels that change the counted polygons, a cancelled census, a library part
// the host cannot fetch, and the database the user had.
#include "TestHost.h"

#include "census/DetParNames.h"
#include "census/RefreshData.h"
#include "dg/RecordingAgent.h"
#include "gs/Stopwatch.h"
#include "host/ACAPI.h"
#include "store/Data.h"

#include <map>
#include <numeric>
#include <string>

namespace {

constexpr Int32 Chair = 1;   // library part: "lod" Fine 2 bodies (60 + 40), Coarse 1 body (10)
constexpr Int32 Lamp = 2;    // library part with fixed bodies (5 + 5)

// Every clock reading is a second later, so the progress window asks about a cancel each time.
double clockNow = 0.0;
// Each call adds one second and returns the new reading; clockNow is not reset between tests, so
// readings only ever increase.
double SteppingClock ()
{
    return clockNow += 1.0;
}

class CensusWalkTest : public TestSupport::AddonTest {
public:
    // Stories 0..3 and the current database {7, 3} let tests check the scope and that the census
    // makes the user's database current again. Chair's bodies per lod value give Fine 60 + 40 =
    // 100, Medium 30 and Coarse 10 polygons; Lamp always gives 10. The Data singleton outlives
    // each test, so its scope, default level and table are reset here, as is detParNames.
    void SetUp () override
    {
        AddonTest::SetUp ();
        GS::SetClockSource (&SteppingClock);
        for (Int16 i = 0; i <= 3; ++i)
            host.project.stories.push_back ({i, "", 3.0 * i});
        host.project.currentDatabase = {7, 3};

        HostSim::LibPart chair;
        chair.guid = "{CHAIR}";
        chair.name = "Chair";
        HostSim::ParamDef lod;
        lod.name = "lod";
        lod.text = "Fine";
        lod.valueList = {"Fine", "Medium", "Coarse"};
        chair.EditParams () = {lod};
        chair.SetDetailParam ("lod");
        chair.EditBodiesByValue () = {{"Fine", {60, 40}}, {"Medium", {30}}, {"Coarse", {10}}};
        host.project.AddLibPart (chair);
        HostSim::LibPart lamp;
        lamp.guid = "{LAMP}";
        lamp.name = "Lamp";
        lamp.EditBodies () = {5, 5};
        host.project.AddLibPart (lamp);

        Data& settings = Data::Instance ();
        settings.useMarquee = false;
        settings.allStories = true;
        settings.fromStory = 0;
        settings.toStory = 0;
        settings.defaultDetLev = 3;
        settings.detLevValuesGuidIndex.Clear ();
        detParNames.clear ();
    }

    // The census left current by the last PopulateTree is deleted and current nulled, so the next
    // test starts with no census; passing null removes the stepping clock.
    void TearDown () override
    {
        delete RefreshData::current;
        RefreshData::current = nullptr;
        detParNames.clear ();
        GS::SetClockSource (nullptr);
        AddonTest::TearDown ();
    }

    // Adds one element of the given type on the given story whose 3D bodies have these polygon
    // counts, and returns it for further edits such as has3D or shownLayer.
    HostSim::Element& Add (API_ElemTypeID type, std::vector<Int32> bodies, Int16 story = 0)
    {
        HostSim::Element element;
        element.type = type;
        element.story = story;
        element.bodies = std::move (bodies);
        return host.project.AddElement (element);
    }

    // A placement has no bodies of its own; its polygons come from library part libInd. stair sets
    // the stair variation, which the census counts under type 33 rather than 6.
    HostSim::Element& Place (API_ElemTypeID type, Int32 libInd, bool stair = false)
    {
        HostSim::Element& element = Add (type, {});
        element.libInd = libInd;
        element.variation = stair ? API_StairVariation : 0;
        return element;
    }

    // A fatal ASSERT cannot be used in a function that returns a value, so a missing census is
    // only flagged here.
    static RefreshData& Census ()
    {
        EXPECT_NE (RefreshData::current, nullptr);
        return *RefreshData::current;
    }
    // Rows are kept per census type, then per library index; null when either level lacks the key.
    static const LibRow* Row (API_ElemTypeID censusType, Int32 libInd)
    {
        const auto* rows = Census ().gsmT.GetPtr (censusType);
        return rows != nullptr ? rows->GetPtr (libInd) : nullptr;
    }
    // Counts shown dialogs of resource 128 whose item 3 carries the first string of msgId, that
    // is, how often that message appeared since the recorder was last cleared.
    Int32 MessagesShown (Int16 msgId) const
    {
        const std::string first = TestSupport::AddonString (msgId, 1);
        Int32 n = 0;
        for (const DG::ShownDialog& dialog : messages.Shown ())
            n += dialog.resourceId == 128 && dialog.ItemText (3) == first ? 1 : 0;
        return n;
    }

    // messages is declared before agent, so it is built first and outlives the agent that routes
    // dialogs into it.
    DG::RecordingAgent messages;
    DG::ScopedUserAgent agent{messages};
};

TEST_F (CensusWalkTest, ElementsAreCountedUnderTheirCensusTypeAndPartsShareARow)
{
    Add (1, {12, 8});                   // wall: 20
    Add (1, {}).has3D = false;          // no 3D model: counted with 0
    Add (1, {99}).shownLayer = false;   // hidden: not visited
    Add (11, {4});                      // not a counted type in the whole model
    Place (5, Chair);                   // 100
    Place (5, Chair);                   // 100
    Place (5, Lamp);                    // 10
    Place (6, Chair, true);             // a stair: 100 under 33 only
    Place (6, Chair);                   // the same part as an object: its own row under 6

    RefreshData::PopulateTree (Data::Instance ());
    RefreshData& census = Census ();
    // Type 1 counts two walls (20 + 0), the hidden one never visited; type 5 counts 100 + 100 + 10
    // = 210; the stair's 100 goes to 33 and the object's to 6, so the total is 20 + 210 + 100 +
    // 100 = 430.
    EXPECT_EQ (census.elemsPerType[1], 2);
    EXPECT_EQ (census.polysPerType[1], 20);
    EXPECT_EQ (census.elemsPerType[11], 0);
    EXPECT_EQ (census.elemsPerType[5], 3);
    EXPECT_EQ (census.polysPerType[5], 210);
    EXPECT_EQ (census.elemsPerType[6], 1);
    EXPECT_EQ (census.polysPerType[6], 100);
    EXPECT_EQ (census.elemsPerType[33], 1);
    EXPECT_EQ (census.polysPerType[33], 100);
    EXPECT_EQ (census.totalPolygons, 430);
    EXPECT_EQ (census.totalPolygons,
               std::accumulate (std::begin (census.polysPerType), std::end (census.polysPerType), Int64 (0)));

    ASSERT_NE (Row (5, Chair), nullptr);
    EXPECT_EQ (Row (5, Chair)->count, 2);
    EXPECT_EQ (Row (5, Chair)->polygons, 200);
    EXPECT_STREQ (Row (5, Chair)->guid.c_str (), "{CHAIR}");
    EXPECT_EQ (Row (5, Chair)->name, GS::String ("Chair"));
    EXPECT_EQ (Row (5, Lamp)->polygons, 10);
    ASSERT_NE (Row (33, Chair), nullptr);
    EXPECT_EQ (Row (33, Chair)->count, 1);
    ASSERT_NE (Row (6, Chair), nullptr);
    EXPECT_EQ (Row (6, Chair)->count, 1);
    EXPECT_EQ (host.failures.Calls ("ACAPI_LibPart_Get"), 4) << "once per part and census type";

    // After the census a report was written, type 5 holds two ranked parts, the user's database is
    // current again and the progress window is closed.
    EXPECT_FALSE (host.report.empty ());
    EXPECT_EQ (census.sortedGsms.Get (5).size (), 2u);
    EXPECT_EQ (host.project.currentDatabase.typeID, 7) << "the user's database is current again";
    EXPECT_EQ (host.project.currentDatabase.index, 3);
    EXPECT_FALSE (host.progress.open);
}

TEST_F (CensusWalkTest, AChosenDetailLevelRewritesPlacementsBeforeTheyAreCounted)
{
    // detParNames maps the detail parameter lod to its value texts in order, so table level 2
    // selects the third text, Coarse.
    detParNames.emplace (OGSString ("lod"), GS::Array<GS::String> ());
    auto& texts = detParNames.begin ()->second;
    for (const char* text : {"Fine", "Medium", "Coarse"})
        texts.Push (GS::String (text));
    Place (5, Chair);
    Place (5, Chair).paramValues["lod"] = "Medium";
    // Chair's table entry 2 makes both placements Coarse, 10 + 10 = 20, whatever their own lod
    // was, and the elements themselves are rewritten.
    Data::Instance ().detLevValuesGuidIndex.Add (GuidStr ("{CHAIR}"), 2);

    RefreshData::PopulateTree (Data::Instance ());
    ASSERT_NE (Row (5, Chair), nullptr);
    EXPECT_EQ (Row (5, Chair)->detLev, 2);
    EXPECT_EQ (Row (5, Chair)->polygons, 20) << "both placements counted as Coarse";
    EXPECT_EQ (host.project.FindElement (5, 1)->paramValues["lod"], "Coarse");
    EXPECT_EQ (host.project.FindElement (5, 2)->paramValues["lod"], "Coarse");

    // Put replaces the entry Add made; level 0 selects Fine, so the next census counts 100 + 100.
    Data::Instance ().detLevValuesGuidIndex.Put (GuidStr ("{CHAIR}"), 0);
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (Row (5, Chair)->polygons, 200) << "back to Fine at the next census";
}

TEST_F (CensusWalkTest, TheStoryScopeAndASingleStoryMarqueeLimitTheCount)
{
    // One wall per story 0..2 with 1, 10 and 100 polygons, so each total shows which stories were
    // counted: stories 1..2 give 10 + 100 = 110.
    Add (1, {1}, 0);
    Add (1, {10}, 1);
    Add (1, {100}, 2);
    Data& settings = Data::Instance ();
    settings.allStories = false;
    settings.fromStory = 1;
    settings.toStory = 2;
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (Census ().totalPolygons, 110);

    // A marquee selection with multiStory false limits the census to the current story 0 (1
    // polygon); with multiStory true the story range 1..2 applies again.
    host.project.selection = {2, false, {{1, 1}, {1, 2}, {1, 3}}, {}};
    host.project.currentStory = 0;
    settings.useMarquee = true;
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (Census ().totalPolygons, 1) << "a marquee for one story: only the current story";

    host.project.selection.multiStory = true;
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (Census ().totalPolygons, 110) << "a marquee for all stories: the story range";
}

TEST_F (CensusWalkTest, RowFlagsHoldOnlyWhileEveryPlacementMeetsThem)
{
    // A row's bit holds only while every placement has it: Chair's sole placement is outside the
    // workspace, while Lamp has one placement inside.
    Place (5, Chair).ownWorkspace = false;
    Place (5, Lamp).ownWorkspace = false;
    Place (5, Lamp);
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (Row (5, Chair)->flags, LibRowNoneInWorkspace) << "outside the workspace, not hotlinked";
    EXPECT_EQ (Row (5, Lamp)->flags, 0u) << "one placement in the workspace clears the bit";
}

TEST_F (CensusWalkTest, ACancelledCensusLeavesThePreviousOneCurrentAndUntouched)
{
    Add (1, {5});
    Add (1, {5});
    // cancelAtPoll 1 cancels at the first poll, and with the stepping clock every reading brings a
    // poll, so the first census stops with none made.
    host.progress.cancelAtPoll = 1;
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (RefreshData::current, nullptr) << "no census before, none after";
    EXPECT_EQ (host.project.currentDatabase.typeID, 7);

    // This census runs to the end and counts the two walls, 5 + 5 = 10; the next, with a
    // 50-polygon wall added, is cancelled at the second poll and must leave this one current and
    // unchanged, with no new report lines.
    RefreshData::PopulateTree (Data::Instance ());
    RefreshData* previous = RefreshData::current;
    ASSERT_NE (previous, nullptr);
    Add (1, {50});
    host.progress.cancelAtPoll = 2;
    const size_t reportLines = host.report.size ();
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (RefreshData::current, previous);
    EXPECT_EQ (previous->totalPolygons, 10);
    EXPECT_EQ (previous->elemsPerType[1], 2);
    EXPECT_EQ (host.report.size (), reportLines) << "no report for a cancelled census";
    EXPECT_FALSE (host.progress.open);
    EXPECT_EQ (host.project.currentDatabase.typeID, 7);
}

TEST_F (CensusWalkTest, AnEmptyScopeStillWritesAReport)
{
    // With no elements each PopulateTree still makes a new census, writes a report and sets a
    // progress maximum of 0.
    RefreshData::PopulateTree (Data::Instance ());
    RefreshData* first = RefreshData::current;
    ASSERT_NE (first, nullptr);
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_NE (RefreshData::current, first);
    EXPECT_EQ (Census ().totalPolygons, 0);
    EXPECT_FALSE (host.report.empty ());
    EXPECT_EQ (host.progress.maximum, 0);
}

TEST_F (CensusWalkTest, AKindOutsideTheCensusTypesIsNotCounted)
{
    // Type 40 lies outside the census types; after InitGsmT, CountPolygons gives 0 for it and no
    // per-type element count rises.
    RefreshData census;
    census.InitGsmT (Data::Instance ());
    API_Element element{};
    element.header.typeID = 40;
    element.header.index = 1;
    EXPECT_EQ (census.CountPolygons (element), 0);
    EXPECT_EQ (std::accumulate (std::begin (census.elemsPerType), std::end (census.elemsPerType), 0), 0);
}

// Once the box is ticked the message stays hidden until unload (each test starts as at load).
TEST_F (CensusWalkTest, AnUnfetchablePartIsReportedOncePerCensusTypeAndGetsNoRow)
{
    // Chair is placed twice under 5 and once under 6 and every fetch fails: message 134 shows once
    // per census type, twice in all, and the part is asked for once per type. The placements still
    // count, 100 each, but no row is made.
    Place (5, Chair);
    Place (5, Chair);
    Place (6, Chair);
    host.failures.Fail ("ACAPI_LibPart_Get", APIERR_NOTFOUND);
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (MessagesShown (134), 2);
    EXPECT_EQ (Row (5, Chair), nullptr);
    EXPECT_EQ (Census ().elemsPerType[5], 2);
    EXPECT_EQ (Census ().polysPerType[5], 200);
    EXPECT_EQ (host.failures.Calls ("ACAPI_LibPart_Get"), 2);

    // The queued answers tick box 5 and click button 1 on the first message, so the second type's
    // message is not shown; the census after adds none, and the count stays 1 because messages is
    // not cleared in between.
    messages.Clear ();
    messages.Queue ({DG::Answer::Check (5), DG::Answer::Click (1)});
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (MessagesShown (134), 1) << "the box ticked in the first message";
    RefreshData::PopulateTree (Data::Instance ());
    EXPECT_EQ (MessagesShown (134), 1);
}

}   // namespace

namespace {

TEST_F (CensusWalkTest, StoryTotalsComeFromTheWalkAndKeepToTheStoryScope)
{
    // The scope is stories 1..2: story 1 gets a wall of 20 and a Chair of 100 (2 elements, 120);
    // story 2 gets walls of 5 and 0, a Chair and a Lamp (4 elements, 5 + 0 + 100 + 10 = 115). The
    // slab on 3 and the stair on 0 are left out.
    Add (1, {12, 8}, 1);         // wall on story 1: 20
    Add (1, {5}, 2);             // wall on story 2: 5
    Add (8, {7}, 3);             // slab on story 3: out of scope
    Add (1, {}, 2).has3D = false;   // counted with 0 polygons on story 2
    Place (5, Chair).story = 2;  // 100
    Place (5, Chair).story = 1;  // 100
    Place (5, Lamp).story = 2;   // 10
    Place (6, Chair, true).story = 0;   // a stair: out of scope
    Data::Instance ().allStories = false;
    Data::Instance ().fromStory = 1;
    Data::Instance ().toStory = 2;

    RefreshData::PopulateTree (Data::Instance ());
    RefreshData& census = Census ();
    ASSERT_EQ (census.storyTotals.size (), 2u) << "only stories with counted elements";
    const StoryTotals& one = census.storyTotals[0];
    const StoryTotals& two = census.storyTotals[1];
    EXPECT_EQ (one.story, 1);
    EXPECT_EQ (two.story, 2);
    EXPECT_EQ (one.elems, 2);
    EXPECT_EQ (one.polygons, 120);
    EXPECT_EQ (two.elems, 4);
    EXPECT_EQ (two.polygons, 115);
    EXPECT_EQ (one.polysPerType[1], 20);
    EXPECT_EQ (one.polysPerType[5], 100);
    EXPECT_EQ (two.elemsPerType[1], 2);
    EXPECT_EQ (two.polysPerType[1], 5);
    EXPECT_EQ (two.polysPerType[5], 110);
    EXPECT_EQ (one.polygons + two.polygons, census.totalPolygons);
    // For each type the two stories' element counts add up to the census's count.
    for (API_ElemTypeID type = 0; type < CensusTypeCount; ++type)
        EXPECT_EQ (one.elemsPerType[type] + two.elemsPerType[type], census.elemsPerType[type]) << "type " << type;

    // Chair, placed on stories 2 then 1, lists each story once in ascending order; census.scope
    // records the scope the census ran with.
    ASSERT_NE (Row (5, Chair), nullptr);
    EXPECT_EQ (Row (5, Chair)->Stories (), (std::vector<Int16>{1, 2})) << "ascending, each once";
    EXPECT_EQ (Row (5, Lamp)->Stories (), (std::vector<Int16>{2}));
    EXPECT_FALSE (census.scope.allStories);
    EXPECT_EQ (census.scope.fromStory, 1);
    EXPECT_EQ (census.scope.toStory, 2);
}

// The walk finds a story's totals through a table of story indexes -128..127 and adds a story in
// order the first time it is met, moving the totals after it: every story keeps its own totals,
// whatever order the stories come in, in the table or beyond it.
TEST_F (CensusWalkTest, StoryTotalsHoldForStoriesInAnyOrderInsideAndBeyondTheTable)
{
    // Wall polygons are distinct powers of two, so each story's sum shows exactly which walls it
    // received: stories 3 and -200 get two each (1 + 128, 2 + 16). Stories 127 and -128 sit at the
    // table's ends, while 128, -129, 300 and -200 lie beyond it. All walls sum to 1023, and the
    // Lamp's 10 makes 1033.
    const std::pair<Int16, Int32> walls[] = {{3, 1},     {-200, 2}, {1, 4},      {300, 8},  {-200, 16},
                                              {127, 32}, {-128, 64}, {3, 128}, {128, 256}, {-129, 512}};
    std::map<Int16, std::pair<Int32, Int64>> expected;   // story: elements, polygons
    for (const auto& wall : walls) {
        Add (1, {wall.second}, wall.first);
        expected[wall.first].first += 1;
        expected[wall.first].second += wall.second;
    }
    Place (5, Lamp).story = -129;   // 10, under type 5
    expected[-129].first += 1;
    expected[-129].second += 10;

    RefreshData::PopulateTree (Data::Instance ());
    const RefreshData& census = Census ();
    ASSERT_EQ (census.storyTotals.size (), expected.size ());
    size_t at = 0;
    // std::map iterates stories in ascending order, so storyTotals must be in ascending story
    // order too.
    for (const auto& story : expected) {
        const StoryTotals& totals = census.storyTotals[at++];
        EXPECT_EQ (totals.story, story.first);
        EXPECT_EQ (totals.elems, story.second.first) << "story " << story.first;
        EXPECT_EQ (totals.polygons, story.second.second) << "story " << story.first;
        EXPECT_EQ (totals.polysPerType[1] + totals.polysPerType[5], totals.polygons) << "story " << story.first;
    }
    EXPECT_EQ (census.elemsPerType[1], 10);
    EXPECT_EQ (census.polysPerType[1], 1023);
    EXPECT_EQ (census.elemsPerType[5], 1);
    EXPECT_EQ (census.totalPolygons, 1033);
    ASSERT_NE (Row (5, Lamp), nullptr);
    EXPECT_EQ (Row (5, Lamp)->Stories (), (std::vector<Int16>{-129}));
}

TEST_F (CensusWalkTest, ANewCensusStartsItsStoryTotalsAfresh)
{
    Add (1, {4}, 1);
    RefreshData::PopulateTree (Data::Instance ());
    // The second census sees only the wall on story 3; story 1's totals from the first census must
    // not remain.
    host.project.elements.clear ();
    Add (1, {6}, 3);
    RefreshData::PopulateTree (Data::Instance ());
    ASSERT_EQ (Census ().storyTotals.size (), 1u);
    EXPECT_EQ (Census ().storyTotals[0].story, 3);
    EXPECT_EQ (Census ().storyTotals[0].polygons, 6);
}

}   // namespace
