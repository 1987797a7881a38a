// What lowering a part saves, and the plan that meets a budget: the savings per level against the
// project's own bodies per value (the sample building and an imported IFC building), the model,
// the saved file and the undo history untouched by working them out (also when cancelled), and
// plans that meet a budget with the fewest changes, that cannot meet one, and whose promised total
// is what a count after setting its levels gives.
#include "TestHost.h"

#include "census/DetParNames.h"
#include "census/RefreshData.h"
#include "dg/RecordingAgent.h"
#include "export/BudgetPlan.h"
#include "export/CensusSnapshot.h"
#include "export/LevelSavings.h"
#include "gs/Stopwatch.h"
#include "hostsim/ImportIfc.h"
#include "hostsim/ProjectFile.h"
#include "import/IfcImport.h"
#include "store/Data.h"
#include "store/ModuleData.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

double clockNow = 0.0;
// Each call moves the shared time on by exactly one unit and returns it, so every reading is later
// than the one before; the cancel test installs it as the clock source and TearDown removes it
// again.
double SteppingClock ()
{
    return clockNow += 1.0;
}

// Reads in binary and as one block, so two saves can be compared byte for byte.
std::string ReadFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf ();
    return text.str ();
}

// The fixture counts with the module file from the source tree and the detail parameter names
// filled in. Its settings take the whole model over all stories, with no marquee, unless a test
// changes them.
class LevelSavingsTest : public TestSupport::AddonTest {
public:
    void SetUp () override
    {
        AddonTest::SetUp ();
        client->modulePath = TestSupport::SourceDir () + "/resources/Tessera.apx";
        PopulateDetParams ();
        Data& settings = Data::Instance ();
        // With the marquee off and all stories on, a census covers every placement; the selection
        // test turns the marquee back on.
        settings.useMarquee = false;
        settings.allStories = true;
        settings.fromStory = 0;
        settings.toStory = 0;
    }
    void TearDown () override
    {
        // The census is deleted before the names it was built with are cleared; the clock source
        // is reset so no later test reads the stepping clock, and each file made by Saved is
        // removed.
        Forget ();
        detParNames.clear ();
        GS::SetClockSource (nullptr);
        for (const std::string& path : temporary)
            std::remove (path.c_str ());
        AddonTest::TearDown ();
    }
    static void Forget ()
    {
        // Deleting and nulling the current census makes the next PopulateTree build a new one
        // instead of reusing figures from an earlier project or setting.
        delete RefreshData::current;
        RefreshData::current = nullptr;
        ModuleData::Instance ().ClearReadFlag ();
    }
    void OpenSample ()
    {
        std::string error;
        ASSERT_TRUE (
            HostSim::LoadProject (TestSupport::SourceDir () + "/examples/sample-building.json", &host.project, &error))
            << error;
        // The load changes the project under any census left from before, so that census is
        // dropped.
        Forget ();
    }
    // A snapshot of a fresh census with its savings worked out.
    CensusSnapshot CountAndMeasure (Int64 budget = 0)
    {
        // Order matters: the census must exist before the snapshot, the budget must be set before
        // the plan, and the plan is made only after the savings per level are worked out. With the
        // default budget of 0 no plan is made.
        RefreshData::PopulateTree (Data::Instance ());
        EXPECT_NE (RefreshData::current, nullptr);
        CensusSnapshot snapshot = MakeSnapshot (*RefreshData::current, 0);
        snapshot.budget = budget;
        EXPECT_TRUE (WorkOutLevelSavings (*RefreshData::current, &snapshot));
        MakeBudgetPlan (&snapshot);
        return snapshot;
    }
    std::string Saved ()
    {
        // mkstemp creates a file with a unique name and the descriptor is closed at once;
        // SaveProject then writes to that path, and TearDown removes it.
        char pattern[] = "/tmp/tessera-savings-XXXXXX";
        const int fd = mkstemp (pattern);
        close (fd);
        temporary.push_back (pattern);
        std::string error;
        EXPECT_TRUE (HostSim::SaveProject (host.project, pattern, &error)) << error;
        return ReadFile (pattern);
    }
    // Keyed by element type and index, so comparing two results compares every parameter value of
    // every present placement in the model.
    std::map<std::pair<API_ElemTypeID, Int32>, std::map<std::string, std::string>> AllParams () const
    {
        std::map<std::pair<API_ElemTypeID, Int32>, std::map<std::string, std::string>> all;
        for (const auto& [type, slots] : host.project.elements)
            for (const auto& slot : slots)
                if (slot.has_value ())
                    all[{type, slot->index}] = slot->paramValues.Values ();
        return all;
    }

    // Each part's polygons at each level, summed over its counted placements straight from the
    // project's bodies per value (every placement counted: the whole model, shown layers).
    void ExpectFiguresFromTheProjectsBodies (const CensusSnapshot& snapshot, Int32 minimumParts)
    {
        // Works the figures out independently: every placement of type 4 to 7 on a shown layer
        // whose library index matches is counted. For its polygons now it uses its own detail
        // value, or the part's default, and for level k it uses the census's text for that level.
        const RefreshData& census = *RefreshData::current;
        Int32 checked = 0;
        for (const SnapshotPart& part : snapshot.parts) {
            if (part.levels.empty ())
                continue;
            // Library indices start at 1, so index 1 is libParts[0].
            const HostSim::LibPart& lib = host.project.libParts.at (static_cast<size_t> (part.libInd - 1));
            const LevelTexts* texts = census.levelValues.GetPtr (part.libInd);
            ASSERT_NE (texts, nullptr) << part.name;
            Int64 at[3] = {};
            Int64 now = 0;
            Int32 placements = 0;
            for (const auto& [type, slots] : host.project.elements)
                for (const auto& slot : slots) {
                    if (!slot.has_value () || slot->type < 4 || slot->type > 7 || slot->libInd != part.libInd ||
                        !slot->shownLayer)
                        continue;
                    // A type 6 placement of the stair variation belongs to a stair part, and any
                    // other placement only to a part of its own type.
                    const bool stair = slot->type == 6 && slot->variation == API_StairVariation;
                    if ((part.type == My_StairID) != stair || (!stair && slot->type != part.type))
                        continue;
                    // Placements are counted before the 3D check, so one without a 3D body adds to
                    // the count but not to the polygons.
                    ++placements;
                    if (!slot->has3D)
                        continue;
                    auto own = slot->paramValues.find (lib.DetailParam ());
                    for (const Int32 n :
                         lib.BodiesFor (own != slot->paramValues.end () ? own->second : DefaultText (lib)))
                        now += n;
                    for (Int16 k = 0; k < 3; ++k)
                        for (const Int32 n : lib.BodiesFor (texts->text[k].ToStd ()))
                            at[k] += n;
                }
            EXPECT_EQ (placements, part.placements) << part.name;
            EXPECT_EQ (now, part.polygons) << part.name;
            for (const SnapshotLevel& level : part.levels) {
                // Estimated levels are scaled rather than measured, so only measured ones must
                // equal the bodies; the saving must equal the drop from now in both cases.
                if (!part.levelsEstimated) {
                    EXPECT_EQ (level.polygons, at[level.level]) << part.name << " at level " << level.level;
                }
                EXPECT_EQ (level.saves, part.polygons - level.polygons) << part.name;
            }
            ++checked;
        }
        EXPECT_GE (checked, minimumParts);
    }
    static std::string DefaultText (const HostSim::LibPart& lib)
    {
        for (const HostSim::ParamDef& def : lib.Params ())
            if (def.name == lib.DetailParam ())
                return def.text;
        return std::string ();
    }

    // Declared before the agent, so the recorder is built before it and outlives it.
    DG::RecordingAgent dialogs;
    DG::ScopedUserAgent agent{dialogs};
    // Paths made by Saved, removed in TearDown.
    std::vector<std::string> temporary;
};

TEST_F (LevelSavingsTest, TheSampleBuildingsFiguresAreItsBodiesPerValue)
{
    OpenSample ();
    const CensusSnapshot snapshot = CountAndMeasure ();
    ExpectFiguresFromTheProjectsBodies (snapshot, 5);
    // In the sample every placement of a part shares its bodies, so no level may be estimated.
    for (const SnapshotPart& part : snapshot.parts)
        EXPECT_FALSE (part.levelsEstimated) << part.name << ": the sample's placements of a part share its bodies";
}

TEST_F (LevelSavingsTest, AnImportedIfcBuildingsFiguresAreItsBodiesPerValue)
{
    const std::string path = TestSupport::SourceDir () + "/../shared/ifc/house-ifc4.ifc";
    // The test skips when the IFC file cannot be read, so the suite still runs without it.
    if (access (path.c_str (), R_OK) != 0)
        GTEST_SKIP () << "../shared/ifc/house-ifc4.ifc is not beside the project";
    Import::ImportReport report;
    std::string error;
    ASSERT_EQ (HostSim::ImportIfcFile (path, &host.project, &report, &error), Import::ImportStatus::Done) << error;
    Forget ();
    const CensusSnapshot snapshot = CountAndMeasure ();
    ExpectFiguresFromTheProjectsBodies (snapshot, 2);
    bool sashBig = false;
    // Matches parts whose names end in sash_big. Over 11 windows, 825 polygons is 75 each now, and
    // 66 at level 2 is 6 each.
    for (const SnapshotPart& part : snapshot.parts)
        if (part.name.size () >= 8 && part.name.compare (part.name.size () - 8, 8, "sash_big") == 0)
            for (const SnapshotLevel& level : part.levels)
                if (level.level == 2)
                    sashBig = level.polygons == 66 && part.polygons == 825;
    EXPECT_TRUE (sashBig) << "the 11 windows of type sash_big: 825 polygons, 66 at Block (docs/ifc-import.md)";
}

TEST_F (LevelSavingsTest, PlacementsOfAPartThatDifferAreEachMeasuredOrInASelectionEstimated)
{
    OpenSample ();
    // The second fig tree kept at Box while the others follow the part's default: the first
    // placement no longer stands for all of them.
    const HostSim::LibPart& tree = host.project.libParts.at (8);
    std::vector<std::pair<API_ElemTypeID, Int32>> trees;
    for (auto& slot : host.project.elements.at (6))
        if (slot.has_value () && slot->libInd == tree.index) {
            // The second matching placement is the one kept at Box; the first and third keep the
            // part's default.
            if (trees.size () == 1)
                slot->paramValues[tree.DetailParam ()] = "Box";
            trees.push_back ({6, slot->index});
        }
    // The whole-model count must still agree with the bodies, because each placement is measured
    // on its own there.
    ASSERT_EQ (trees.size (), 3u);
    const CensusSnapshot whole = CountAndMeasure ();
    ExpectFiguresFromTheProjectsBodies (whole, 5);

    // A census of the selection: the trees selected then cannot be told from those selected now.
    Forget ();
    // Selecting the three trees and turning the marquee on makes the next census count only the
    // selection.
    host.project.selection.kind = 1;
    host.project.selection.elements = trees;
    Data::Instance ().useMarquee = true;
    const CensusSnapshot selected = CountAndMeasure ();
    bool found = false;
    for (const SnapshotPart& part : selected.parts)
        if (part.libInd == tree.index && part.type == 6) {
            found = true;
            EXPECT_EQ (part.placements, 3);
            EXPECT_TRUE (part.levelsEstimated);
            ASSERT_FALSE (part.levels.empty ());
            // Scaled from the first tree (44 000 polygons now): Box's 24 each over 44 000.
            for (const SnapshotLevel& level : part.levels) {
                if (level.level == 2) {
                    // Adding half the divisor rounds to the nearest polygon: at 44 000 polygons,
                    // (44 000 × 24 + 22 000) / 44 000 gives 24.
                    EXPECT_EQ (level.polygons, (part.polygons * 24 + 22000) / 44000);
                }
            }
        }
    EXPECT_TRUE (found);
}

TEST_F (LevelSavingsTest, WorkingThemOutLeavesTheModelTheFileAndTheUndoHistoryAsTheyWere)
{
    OpenSample ();
    // The census is built first, so the parameters, the file, the undo stack and the report are
    // recorded as they are before any measuring.
    RefreshData::PopulateTree (Data::Instance ());
    const auto params = AllParams ();
    const std::string before = Saved ();
    const size_t undoSteps = host.undoStack.size ();
    const size_t reportLines = host.report.size ();
    const Int32 changesBefore = host.failures.Calls ("ACAPI_Element_Change");

    CensusSnapshot snapshot = MakeSnapshot (*RefreshData::current, 0);
    ASSERT_TRUE (WorkOutLevelSavings (*RefreshData::current, &snapshot));
    // The host's change calls increase, so the levels are set on placements and put back rather
    // than left alone.
    EXPECT_GT (host.failures.Calls ("ACAPI_Element_Change"), changesBefore) << "measured through the host";
    EXPECT_EQ (AllParams (), params);
    EXPECT_EQ (Saved (), before) << "a save after it writes the same bytes";
    EXPECT_EQ (host.undoStack.size (), undoSteps) << "no undo step for a run that changed nothing";
    EXPECT_EQ (host.report.size (), reportLines);
    EXPECT_FALSE (host.progress.open);
    // No progress window stays open and no undo scope is left open.
    EXPECT_EQ (host.undoDepth, 0);

    // Cancelled after the second part: nothing changed either, and no levels.
    GS::SetClockSource (&SteppingClock);
    host.progress.cancelAtPoll = 2;
    CensusSnapshot cancelled = MakeSnapshot (*RefreshData::current, 0);
    EXPECT_FALSE (WorkOutLevelSavings (*RefreshData::current, &cancelled));
    EXPECT_FALSE (cancelled.levelsWorkedOut);
    for (const SnapshotPart& part : cancelled.parts)
        EXPECT_TRUE (part.levels.empty ());
    EXPECT_EQ (AllParams (), params);
    EXPECT_EQ (Saved (), before);
    EXPECT_EQ (host.undoStack.size (), undoSteps);
}

TEST_F (LevelSavingsTest, APlacementNotPutBackIsSaidAndUndoPutsItBack)
{
    OpenSample ();
    RefreshData::PopulateTree (Data::Instance ());
    const auto params = AllParams ();
    const size_t undoSteps = host.undoStack.size ();
    // The first part's first placement: one change to each level it offers at another value than
    // the placement's own, then the put-back.
    const SnapshotPart first = MakeSnapshot (*RefreshData::current, 0).parts.front ();
    const LibRow& row = RefreshData::current->gsmT.Get (first.type).Get (first.libInd);
    const HostSim::LibPart& lib = host.project.libParts.at (static_cast<size_t> (first.libInd - 1));
    const HostSim::Element* placement = host.project.FindElement (row.firstType, row.firstIndex);
    ASSERT_NE (placement, nullptr);
    auto own = placement->paramValues.find (lib.DetailParam ());
    const std::string value = own != placement->paramValues.end () ? own->second : DefaultText (lib);
    Int32 changes = 0;
    // Counts the offered levels whose text differs from the placement's own value; only those need
    // a change call.
    for (Int16 k : first.offered)
        changes += RefreshData::current->levelValues.Get (first.libInd).text[k].ToStd () != value ? 1 : 0;
    ASSERT_GT (changes, 0);
    // The refusal is aimed at the change call after the level changes, which is the put-back. The
    // run still succeeds, reports the part by name, leaves the parameters changed and adds one
    // undo step that restores them.
    host.failures.Fail ("ACAPI_Element_Change", APIERR_REFUSED, changes + 1, 1);
    CensusSnapshot snapshot = MakeSnapshot (*RefreshData::current, 0);
    EXPECT_TRUE (WorkOutLevelSavings (*RefreshData::current, &snapshot));
    ASSERT_FALSE (host.report.empty ());
    EXPECT_NE (host.report.back ().find ("could not be given its detail level back"), std::string::npos)
        << host.report.back ();
    EXPECT_NE (host.report.back ().find (first.name), std::string::npos);
    EXPECT_NE (AllParams (), params);
    ASSERT_EQ (host.undoStack.size (), undoSteps + 1);
    EXPECT_TRUE (host.Undo ());
    EXPECT_EQ (AllParams (), params);
}

// ---- Plans ------------------------------------------------------------------------------------

SnapshotPart PlanPart (const char* guid, API_ElemTypeID type, Int64 polygons,
                       std::vector<std::pair<Int16, Int64>> levels)
{
    SnapshotPart part;
    part.guid = guid;
    part.name = std::string ("part ") + guid;
    part.type = type;
    part.polygons = polygons;
    part.inForce = 0;
    part.levelName = "Detailed";
    const char* names[] = {"Detailed", "Simple", "Block"};
    for (const auto& [level, at] : levels)
        part.levels.push_back ({level, names[level], at, polygons - at});
    return part;
}

TEST (BudgetPlan, TheFewestChangesTheLastOnlyAsLowAsNeeded)
{
    CensusSnapshot s;
    s.levelsWorkedOut = true;
    s.kinds = {{1, "Wall", 10, 7000}, {6, "Object", 5, 83000}, {33, "Stair", 1, 10000}};
    // Both A rows share a guid, so one step sets both: Simple saves 25 000 + 4 000 = 29 000 and
    // Block saves 40 000 + 8 000 = 48 000.
    s.totalPolygons = 100000;
    // A (object and stair rows): saves 40 000 + 8 000 at Block; B saves 30 000 at Block, 10 000 at
    // Simple; C saves 5 000; D offers nothing lower.
    s.parts = {PlanPart ("A", 6, 45000, {{0, 45000}, {1, 20000}, {2, 5000}}),
               PlanPart ("B", 6, 31000, {{0, 31000}, {1, 21000}, {2, 1000}}),
               PlanPart ("A", 33, 10000, {{0, 10000}, {1, 6000}, {2, 2000}}),
               PlanPart ("C", 6, 6000, {{0, 6000}, {2, 1000}}), PlanPart ("D", 6, 1000, {})};
    struct Case {
        Int64 budget;
        std::vector<std::pair<std::string, Int16>> steps;   // part and level
        Int64 totalAfter;
        bool meets;
        Int64 shortBy;
    };
    // Running total for the tightest budgets: 100 000 − 48 000 (A Block) − 30 000 (B Block) − 5
    // 000 (C Block) = 17 000. That is over 10 000 by 7 000, with everything at its lowest.
    const Case cases[] = {
        {100000, {}, 100000, true, 0},                   // within: nothing to change
        {80000, {{"A", 1}}, 71000, true, 0},             // A's Simple (29 000) is enough
        {52000, {{"A", 2}}, 52000, true, 0},             // exactly met at A's Block (48 000)
        {51999, {{"A", 2}, {"B", 1}}, 42000, true, 0},   // then B only as low as Simple
        {20000, {{"A", 2}, {"B", 2}, {"C", 2}}, 17000, true, 0},
        {10000, {{"A", 2}, {"B", 2}, {"C", 2}}, 17000, false, 7000},   // everything at its lowest
    };
    // The same snapshot is planned again for each budget, so each plan must replace the one
    // before.
    for (const Case& c : cases) {
        s.budget = c.budget;
        MakeBudgetPlan (&s);
        const BudgetPlan& plan = s.plan;
        ASSERT_TRUE (plan.made);
        ASSERT_EQ (plan.steps.size (), c.steps.size ()) << c.budget;
        // Each step's total after must be the running total less that step's saving, in the order
        // of the steps.
        Int64 total = s.totalPolygons;
        for (size_t i = 0; i < c.steps.size (); ++i) {
            EXPECT_EQ (plan.steps[i].guid, c.steps[i].first) << c.budget;
            EXPECT_EQ (plan.steps[i].to, c.steps[i].second) << c.budget << " " << c.steps[i].first;
            total -= plan.steps[i].saves;
            EXPECT_EQ (plan.steps[i].totalAfter, total);
        }
        EXPECT_EQ (plan.totalAfter, c.totalAfter) << c.budget;
        EXPECT_EQ (plan.meetsBudget, c.meets) << c.budget;
        EXPECT_EQ (plan.shortBy, c.shortBy) << c.budget;
        if (!c.meets) {
            // What carries the rest: the walls, and the library parts at their lowest.
            ASSERT_EQ (plan.remaining.size (), 3u);
            const std::vector<std::tuple<std::string, Int64, bool>> remaining = {
                {plan.remaining[0].kind, plan.remaining[0].polygons, plan.remaining[0].libraryParts},
                {plan.remaining[1].kind, plan.remaining[1].polygons, plan.remaining[1].libraryParts},
                {plan.remaining[2].kind, plan.remaining[2].polygons, plan.remaining[2].libraryParts}};
            const std::vector<std::tuple<std::string, Int64, bool>> expected = {
                {"Object", 8000, true}, {"Wall", 7000, false}, {"Stair", 2000, true}};
            EXPECT_EQ (remaining, expected);
        } else {
            EXPECT_TRUE (plan.remaining.empty ());
        }
    }
    // A budget of 0 makes no plan at all.
    s.budget = 0;
    MakeBudgetPlan (&s);
    EXPECT_FALSE (s.plan.made) << "no budget, no plan";
}

TEST_F (LevelSavingsTest, ACountAfterThePlansLevelsGivesTheTotalItPromised)
{
    OpenSample ();
    // The total of a first full count sets the budgets: three quarters, a half and 1 polygon.
    const Int64 total = [&] {
        RefreshData::PopulateTree (Data::Instance ());
        return RefreshData::current->totalPolygons;
    }();
    for (const Int64 budget : {total * 3 / 4, total / 2, Int64 (1)}) {
        // Each budget starts from a freshly loaded sample with no levels set by guid, so the
        // previous round's levels cannot lower this count.
        Forget ();
        OpenSample ();
        Data::Instance ().detLevValuesGuidIndex.Clear ();
        const CensusSnapshot snapshot = CountAndMeasure (budget);
        ASSERT_TRUE (snapshot.plan.made);
        ASSERT_FALSE (snapshot.plan.steps.empty ()) << budget;
        // Each step sets its guid's level, and no step may rest on an estimate, since a recount
        // must match the total exactly.
        for (const PlanStep& step : snapshot.plan.steps) {
            EXPECT_FALSE (step.estimated);
            Data::Instance ().detLevValuesGuidIndex.Put (GuidStr (step.guid.c_str ()), step.to);
        }
        // A recount with the plan's levels in force must give the total the plan promised. The
        // plan meets the budget only when that total is at or under it.
        RefreshData::PopulateTree (Data::Instance ());
        EXPECT_EQ (RefreshData::current->totalPolygons, snapshot.plan.totalAfter) << budget;
        EXPECT_EQ (snapshot.plan.meetsBudget, snapshot.plan.totalAfter <= budget) << budget;
    }
}

}   // namespace
