// The census record's rows: what the two row constructors give, and the ranking order that the
// ranked lists use (polygons descending, GUID text descending, equal rows one entry); the part
// tallies a walk counts into; the heaviest elements it keeps.
#include "census/HeavyElements.h"
#include "census/PartTallies.h"
#include "census/RefreshData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Every row it makes has count 1, detLev 5, the same avail and flags 3, so two rows differ only in
// name, polygons and GUID text, the inputs the ranking tests vary.
LibRow Row (const char* name, Int64 polygons, const char* guid)
{
    return LibRow (name, 1, polygons, 5, GuidStr (guid), FFFTT (false, false, false, true, true), 3);
}

// A std::set ordered by std::greater<LibRow> iterates from greatest to least and rejects an insert
// that compares equivalent to an element it already holds, so the first of equal rows stays; the
// names come back in ranked order.
std::vector<std::string> Ranked (const std::vector<LibRow>& rows)
{
    std::set<LibRow, std::greater<LibRow>> ranked (rows.begin (), rows.end ());
    std::vector<std::string> names;
    for (const LibRow& row : ranked)
        names.push_back (row.name.ToStd ());
    return names;
}

// A default row carries level 4, where Row's rows carry 5, the same avail as Row gives, and no
// flags.
TEST (LibRowTest, DefaultRowIsAnEmptyRowAtTheProjectDefaultLevel)
{
    const LibRow row;
    EXPECT_TRUE (row.name.IsEmpty ());
    EXPECT_EQ (row.count, 0);
    EXPECT_EQ (row.polygons, 0);
    EXPECT_EQ (row.detLev, 4);
    EXPECT_EQ (row.guid.Length (), 0u);
    EXPECT_EQ (row.avail, FFFTT (false, false, false, true, true));
    EXPECT_EQ (row.flags, 0u);
}

TEST (LibRowTest, FullConstructorCopiesEveryArgument)
{
    // A zero count and zero polygons are kept as given; flags 3 reads back as LibRowAllHotlinked
    // combined with LibRowNoneInWorkspace.
    const LibRow census ("Chair 01", 0, 0, 5, GuidStr ("{AB-01}"), FFFTT (false, false, false, true, true), 3);
    EXPECT_EQ (census.name.ToStd (), "Chair 01");
    EXPECT_EQ (census.detLev, 5);
    EXPECT_EQ (census.flags, LibRowAllHotlinked | LibRowNoneInWorkspace);
    EXPECT_STREQ (census.guid.c_str (), "{AB-01}");

    const LibRow row ("Table", 7, 5000000000LL, 1, GuidStr ("{X}"), FFFTT (true, false, true, true, true), 2);
    EXPECT_EQ (row.count, 7);
    EXPECT_EQ (row.polygons, 5000000000LL) << "polygon sums are 64-bit";
    EXPECT_EQ (row.detLev, 1);
    EXPECT_EQ (row.avail, FFFTT (true, false, true, true, true));
    EXPECT_EQ (row.flags, 2u);
}

TEST (RankingTest, PolygonsDescendingThenGuidTextDescending)
{
    struct Case {
        const char* what;
        std::vector<LibRow> rows;
        std::vector<std::string> expected;
    };
    // Example: in the second case all polygons are 100, so the GUID texts decide and "{C}" > "{B}"
    // > "{A}" gives c, b, a. In the sixth, "second" matches "first" in polygons and GUID and is
    // dropped, while "other" differs in polygons and stays.
    const Case cases[] = {
        {"polygons decide first",
         {Row ("few", 10, "{Z}"), Row ("many", 3000000000LL, "{A}"), Row ("some", 500, "{M}")},
         {"many", "some", "few"}},
        {"equal polygons: greater GUID text first",
         {Row ("b", 100, "{B}"), Row ("c", 100, "{C}"), Row ("a", 100, "{A}")},
         {"c", "b", "a"}},
        {"GUID text is case sensitive: lower case is greater",
         {Row ("upper", 100, "{ab-CD}"), Row ("lower", 100, "{ab-cd}")},
         {"lower", "upper"}},
        {"a longer GUID with the same start is greater",
         {Row ("short", 100, "{AB}"), Row ("long", 100, "{AB}0")},
         {"long", "short"}},
        {"bytes above 0x7F are smaller than plain ones",
         {Row ("high", 100, "{\xC3\xA9}"), Row ("plain", 100, "{e}")},
         {"plain", "high"}},
        {"equal polygons and GUID: one entry, the first inserted stays",
         {Row ("first", 100, "{SAME}"), Row ("second", 100, "{SAME}"), Row ("other", 50, "{SAME}")},
         {"first", "other"}},
        {"negative and zero polygons still order", {Row ("zero", 0, "{A}"), Row ("neg", -1, "{A}")}, {"zero", "neg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ (Ranked (c.rows), c.expected) << c.what;
}

// Rows a and same differ only in name, and neither is greater than the other, so the name takes no
// part in the order; a > a being false keeps the relation irreflexive, which std::set needs.
TEST (RankingTest, GreaterIsAStrictOrder)
{
    const LibRow a = Row ("a", 100, "{A}");
    const LibRow b = Row ("b", 100, "{B}");
    const LibRow same = Row ("other name", 100, "{A}");
    EXPECT_TRUE (b > a);
    EXPECT_FALSE (a > b);
    EXPECT_FALSE (a > same);
    EXPECT_FALSE (same > a);
    EXPECT_FALSE (a > a);
}

// current is checked before any census in this test has run; each of the CensusTypeCount per-type
// slots starts at 0.
TEST (RefreshDataTest, NewCensusIsEmptyAndNoCensusIsCurrentAtFirst)
{
    EXPECT_EQ (RefreshData::current, nullptr);
    RefreshData census;
    EXPECT_TRUE (census.gsmT.IsEmpty ());
    EXPECT_TRUE (census.sortedGsms.IsEmpty ());
    EXPECT_EQ (census.totalPolygons, 0);
    for (Int32 t = 0; t < CensusTypeCount; ++t) {
        EXPECT_EQ (census.elemsPerType[t], 0) << t;
        EXPECT_EQ (census.polysPerType[t], 0) << t;
    }
}


// A walk's part tallies: an index below the array limit and any other (a damaged model's) are
// found again with their own state, and an index not met is not found.
TEST (PartTalliesTest, EveryIndexMetIsFoundAgain)
{
    // met mixes indices below DenseLimit, such as Limit - 1, with ones outside it (Limit, the
    // Int32 extremes, -1), so both ways of holding a tally are exercised.
    constexpr Int32 Limit = PartTallies::DenseLimit;
    const std::vector<Int32> met = {7, 0, 1, Limit - 1, Limit, 2147483647, -1, -2147483647 - 1, 300};
    PartTallies tallies;
    // Each tally gets count i + 1, its place in met, so a Find that returned another index's tally
    // would fail the count check.
    PlacementTally* first = &tallies.Add (met.front ());
    first->count = 1;
    for (size_t i = 1; i < met.size (); ++i)
        tallies.Add (met[i]).count = static_cast<Int32> (i + 1);
    for (size_t i = 0; i < met.size (); ++i) {
        PlacementTally* found = tallies.Find (met[i]);
        ASSERT_NE (found, nullptr) << met[i];
        EXPECT_TRUE (found->met);
        EXPECT_EQ (found->count, static_cast<Int32> (i + 1)) << met[i];
    }
    // Most absent indices sit next to a met one, including either side of the limit.
    for (Int32 absent : {2, 6, 8, 299, Limit - 2, Limit + 1, -3})
        EXPECT_EQ (tallies.Find (absent), nullptr) << absent;

    // After Clear neither an index below the limit (7) nor the limit itself is found.
    tallies.Clear ();
    EXPECT_EQ (tallies.Find (7), nullptr);
    EXPECT_EQ (tallies.Find (Limit), nullptr);
}

}   // namespace

// The heaviest elements: whatever the order the walk meets them in, the same Kept elements in the
// same order, ties by kind then index, an element without polygons never; a tie at the boundary
// goes to the element ranked first.
TEST (HeavyElementsTest, KeepsTheSameHeaviestWhateverTheOrderTheyComeIn)
{
    // The last field is the polygon count: (i * 37) % 50 repeats every 50 steps, so i and i + 50
    // tie (1 and 51 both give 37), and each multiple of 7 gets 0.
    std::vector<HeavyElement> all;
    for (Int32 i = 1; i <= 60; ++i)
        all.push_back ({1, 1, i, 0, 0, static_cast<Int64> (i % 7 == 0 ? 0 : (i * 37) % 50)});   // ties, zeros
    // Weight 49 is reached among the walls only by i = 27, so these four tie with it and the kind
    // and index tie-breaks decide their ranks.
    for (Int32 i = 1; i <= 4; ++i)
        all.push_back ({33, 6, i, 2, 9, 49});   // the heaviest walls' weight again, under a later kind
    // The expected ranking is computed on its own: drop the elements without polygons, sort by
    // Before, keep the first Kept.
    std::vector<HeavyElement> expected = all;
    expected.erase (
        std::remove_if (expected.begin (), expected.end (), [] (const HeavyElement& e) { return e.polygons == 0; }),
        expected.end ());
    std::sort (expected.begin (), expected.end (), HeavyElements::Before);
    expected.resize (HeavyElements::Kept);

    // A fixed seed makes the 20 orders the same on every run; the first pass uses the order as
    // built, since the shuffle comes after each pass.
    std::mt19937 random (7);
    for (int order = 0; order < 20; ++order) {
        HeavyElements kept;
        // Add is called only when Takes accepts the polygon count.
        for (const HeavyElement& e : all)
            if (kept.Takes (e.polygons))
                kept.Add (e);
        const std::vector<HeavyElement> ranked = kept.Ranked ();
        ASSERT_EQ (ranked.size (), HeavyElements::Kept);
        for (size_t i = 0; i < ranked.size (); ++i) {
            EXPECT_EQ (ranked[i].elemType, expected[i].elemType) << "order " << order << ", rank " << i + 1;
            EXPECT_EQ (ranked[i].index, expected[i].index) << "order " << order << ", rank " << i + 1;
            EXPECT_EQ (ranked[i].polygons, expected[i].polygons);
        }
        std::shuffle (all.begin (), all.end (), random);
    }

    // Of 0, 5, 0, 3 only 5 and 3 have polygons, and fewer than Kept elements are met, so both
    // stay, 5 first.
    HeavyElements few;
    for (Int64 polygons : {0, 5, 0, 3})
        if (few.Takes (polygons))
            few.Add ({1, 1, static_cast<Int32> (polygons), 0, 0, polygons});
    ASSERT_EQ (few.Ranked ().size (), 2u) << "fewer than Kept: every element with polygons, no other";
    EXPECT_EQ (few.Ranked ()[0].polygons, 5);
    few.Clear ();
    EXPECT_TRUE (few.Ranked ().empty ());
}
