// Foundation stand-ins: hash table order and uniqueness, memory blocks, GUID text, file names,
// the stopwatch on a test clock and on the default one, and resource files with bad input.
#include "gs/Array.h"
#include "gs/Guid.h"
#include "gs/HashTable.h"
#include "gs/IOLocation.h"
#include "gs/MemoryHandle.h"
#include "gs/Stopwatch.h"
#include "rsrc/ResourceFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Add refuses a key already present and keeps its value, while Put replaces a value. Traced: b1,
// a2 and c3 are added and b is deleted, leaving a, c. Put adds d at the end and changes a in
// place, so enumeration gives "a5c3d4".
TEST (HashTable, SecondAddOfAKeyChangesNothingAndEnumerationFollowsInsertion)
{
    GS::HashTable<GS::String, Int16> table;
    EXPECT_TRUE (table.Add ("b", 1));
    EXPECT_TRUE (table.Add ("a", 2));
    EXPECT_TRUE (table.Add ("c", 3));
    EXPECT_FALSE (table.Add ("a", 9));
    EXPECT_EQ (table.Get ("a"), 2);

    EXPECT_TRUE (table.Delete ("b"));
    // Deleting a key that is no longer there reports false.
    EXPECT_FALSE (table.Delete ("b"));
    table.Put ("d", 4);
    table.Put ("a", 5);
    std::string order;
    for (const auto& pair : table)
        order += pair.key.ToStd () + std::to_string (pair.value);
    EXPECT_EQ (order, "a5c3d4");
    EXPECT_EQ (table.GetPtr ("zz"), nullptr);
    EXPECT_EQ (*table.GetPtr ("c"), 3) << "lookups still work after a delete moved the pairs";
}

TEST (HashTable, LargeTablesKeepEveryKeyThroughGrowthAndDeletes)
{
    // Keys that share their low bits, and the growth of the index past many sizes.
    GS::HashTable<Int32, Int32> table;
    // 5000 keys spaced 4096 apart are added. Every third one, k = 0, 3, 6 up to 4998, is then
    // deleted: 1667 keys in all.
    for (Int32 k = 0; k < 5000; ++k)
        ASSERT_TRUE (table.Add (k * 4096, k));
    for (Int32 k = 0; k < 5000; k += 3)
        ASSERT_TRUE (table.Delete (k * 4096));
    for (Int32 k = 0; k < 5000; ++k) {
        const Int32* value = table.GetPtr (k * 4096);
        if (k % 3 == 0)
            EXPECT_EQ (value, nullptr) << k;
        else
            ASSERT_TRUE (value != nullptr && *value == k) << k;
    }
    // Key 1 was never added.
    EXPECT_EQ (table.GetPtr (1), nullptr);
    // Values were added in rising order, so values that rise during enumeration show insertion
    // order survives the deletes.
    Int32 previous = -1;
    for (const auto& pair : table) {
        EXPECT_GT (pair.value, previous) << "insertion order kept";
        previous = pair.value;
    }
    // After Clear, the table is empty and takes a new pair as a fresh table would.
    table.Clear ();
    EXPECT_TRUE (table.IsEmpty ());
    EXPECT_EQ (table.GetPtr (4096), nullptr);
    EXPECT_TRUE (table.Add (4096, 7));
    EXPECT_EQ (table.Get (4096), 7);
}

TEST (HashTable, RoomMadeAheadKeepsThePairsFoundAndInOrder)
{
    GS::HashTable<Int32, Int32> table;
    for (Int32 k = 0; k < 40; ++k)
        table.Add (k * 4096, k);
    // A pointer to a stored value is kept to tell whether pairs moved in memory.
    const Int32* kept = table.GetPtr (39 * 4096);
    table.Reserve (10);   // less than held: nothing moves
    EXPECT_EQ (table.GetPtr (39 * 4096), kept);
    // Room for 3000 pairs is made ahead. Adding pairs up to that count is expected to leave the
    // value of key 0 at the same address.
    table.Reserve (3000);
    kept = table.GetPtr (0);
    for (Int32 k = 40; k < 3000; ++k)
        ASSERT_TRUE (table.Add (k * 4096, k));
    EXPECT_EQ (table.GetPtr (0), kept) << "no pair moved while the room lasted";
    // Enumeration must give keys 0, 4096, … up to 2999 × 4096 in that order, each with its own
    // index as value.
    Int32 expected = 0;
    for (const auto& pair : table) {
        ASSERT_EQ (pair.key, expected * 4096);
        ASSERT_EQ (pair.value, expected++);
    }
    EXPECT_EQ (expected, 3000);
    // A key already present is still refused after the growth.
    EXPECT_FALSE (table.Add (5 * 4096, 0));
    EXPECT_EQ (table.Get (2999 * 4096), 2999);
}

TEST (MemoryHandle, BlocksAreZeroedResizedInPlaceAndReleasedToNull)
{
    // *h gives the block's bytes; a new 4-byte block must read as zeros.
    GSHandle h = BMAllocateHandle (4);
    ASSERT_NE (h, nullptr);
    EXPECT_EQ (BMGetHandleSize (h), 4u);
    EXPECT_EQ (std::memcmp (*h, "\0\0\0\0", 4), 0);
    std::memcpy (*h, "abcd", 4);
    // Growing to 4096 bytes keeps the first four bytes and zero-fills the rest, as the last byte,
    // 4095, shows.
    ASSERT_EQ (BMReallocHandle (h, 4096), NoError);
    EXPECT_EQ (BMGetHandleSize (h), 4096u);
    EXPECT_EQ (std::memcmp (*h, "abcd", 4), 0);
    EXPECT_EQ ((*h)[4095], 0);
    // Kill takes the handle's address so it can set the handle to null. Sizing a null handle gives
    // 0, and resizing one reports ErrNullHandle.
    BMKillHandle (&h);
    EXPECT_EQ (h, nullptr);
    BMKillHandle (&h);   // harmless
    EXPECT_EQ (BMGetHandleSize (nullptr), 0u);
    EXPECT_EQ (BMReallocHandle (nullptr, 1), ErrNullHandle);
}

TEST (Guid, TextRoundTripAndRejects)
{
    // Parsing accepts the text with or without braces and with hex digits in either case. Printing
    // gives braces and upper case.
    GS::Guid g ("{9349160F-1FF1-4be3-9909-314107CCB286}");
    EXPECT_FALSE (g.IsNull ());
    EXPECT_EQ (g.ToUniString ().ToStd (), "{9349160F-1FF1-4BE3-9909-314107CCB286}");
    GS::Guid same ("9349160f-1ff1-4BE3-9909-314107ccb286");
    EXPECT_EQ (g, same);
    GS::Guid bad;
    // Text with a character that is not a hex digit, or text that is too short, is refused, and
    // the failed conversions leave the GUID null.
    EXPECT_FALSE (bad.ConvertFromString ("{9349160F-1FF1-4be3-9909-314107CCB28G}"));
    EXPECT_FALSE (bad.ConvertFromString ("short"));
    EXPECT_TRUE (bad.IsNull ());
}

TEST (IOName, ExtensionsAreTestedReadDeletedAndAppended)
{
    // GetLastLocalName takes the final path component. Its extension here is the text after the
    // dot, and replacing it changes the location's path.
    IO::Location location (GS::String ("/opt/addons/Tessera.APX"));
    IO::Name name;
    ASSERT_EQ (location.GetLastLocalName (&name), NoError);
    EXPECT_TRUE (name.HasExtension ());
    EXPECT_EQ (name.GetExtension ().ToStd (), "APX");
    name.DeleteExtension ();
    name.AppendExtension ("txt");
    location.SetLastLocalName (name);
    EXPECT_EQ (location.ToPath ().ToStd (), "/opt/addons/Tessera.txt");

    EXPECT_FALSE (IO::Name (GS::String ("Tessera")).HasExtension ());
    // A name whose only dot is its first character has no extension, nor does a name with no dot.
    EXPECT_FALSE (IO::Name (GS::String (".hidden")).HasExtension ());
    // A path ending in a slash has no last name, so the call fails.
    EXPECT_NE (IO::Location (GS::String ("/dir/")).GetLastLocalName (&name), NoError);
}

// The time the test clock returns. Tests set it by hand to move time.
double testNow = 0.0;
double TestClock () { return testNow; }

TEST (Stopwatch, MeasuresOnTheClockSourceGiven)
{
    // Installing TestClock makes stopwatches read it. Passing nullptr at the end restores the
    // default clock for later tests.
    GS::SetClockSource (&TestClock);
    testNow = 100.0;
    GS::Stopwatch watch;
    watch.Reset ();
    watch.Start ();
    testNow = 100.25;
    // While running, the reading is 100.25 − 100.0 = 0.25. After Stop, moving the clock to 200
    // leaves the reading at 0.25, and Reset brings it to 0.
    EXPECT_DOUBLE_EQ (watch.GetElapsedTime (), 0.25);
    watch.Stop ();
    testNow = 200.0;
    EXPECT_DOUBLE_EQ (watch.GetElapsedTime (), 0.25);
    watch.Reset ();
    EXPECT_DOUBLE_EQ (watch.GetElapsedTime (), 0.0);
    GS::SetClockSource (nullptr);
}

// The default clock: while a stopwatch runs, its readings come from the clock thread's latest
// time. They never go back, across holds and releases, and they keep up with the system's clock
// (waited for, not timed: a busy machine may run the thread late).
TEST (Stopwatch, DefaultClockAdvancesWhileRunningAndNeverGoesBack)
{
    using namespace std::chrono_literals;
    GS::SetClockSource (nullptr);
    // last carries across rounds, so Clock::Seconds must not go back even between one stopwatch
    // and the next.
    double last = 0.0;
    for (int round = 0; round < 3; ++round) {
        GS::Stopwatch watch;
        watch.Start ();
        const double started = GS::TickingClock::SystemSeconds ();
        double elapsed = 0.0;
        // Sleeps 1 ms at a time until the stopwatch shows at least 0.02 seconds, giving up after
        // 2000 tries.
        for (int wait = 0; wait < 2000 && elapsed < 0.02; ++wait) {
            std::this_thread::sleep_for (1ms);
            const double now = GS::Clock::Seconds ();
            ASSERT_GE (now, last) << "round " << round;
            last = now;
            elapsed = watch.GetElapsedTime ();
        }
        EXPECT_GE (elapsed, 0.02) << "round " << round;
        // No more than the system's clock has moved since the start (the reading may lag it).
        EXPECT_LE (elapsed, GS::TickingClock::SystemSeconds () - started + 0.005) << "round " << round;
        watch.Stop ();
        // After Stop, the reading stays the same across a 5 ms sleep.
        const double kept = watch.GetElapsedTime ();
        std::this_thread::sleep_for (5ms);
        EXPECT_EQ (watch.GetElapsedTime (), kept);
    }
}

TEST (ResourceFile, BadInputNamesTheFileThePlaceAndWhatWasExpected)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Each expected message begins with the file name, then a JSON path to the bad value ($ is the
    // root, .name a member, [n] an element), then what was expected. Only that start is compared.
    const Case cases[] = {
        {"{", "res.json: $: expected JSON"},
        {R"({"strings": {"x1": ["a"]}})", "res.json: $.strings.x1: expected a resource number"},
        {R"({"strings": {"151": ["a", 3]}})", "res.json: $.strings.151[1]: expected a text"},
        {R"({"dialogs": {"128": {"width": 1, "height": 1}}})", "res.json: $.dialogs.128: expected a member \"items\""},
        {R"({"dialogs": {"128": {"width": 1, "height": 1, "items": [{"kind": "button", "rect": [1, 2]}]}}})",
         "res.json: $.dialogs.128.items[0].rect: expected a rectangle"},
        {R"({"icons": {"32600": {}}})", "res.json: $.icons.32600: expected a member \"glyph\""},
    };
    for (const Case& c : cases) {
        RSRC::ResourceFile file;
        std::string error;
        EXPECT_FALSE (file.LoadText (c.text, "res.json", &error)) << c.text;
        EXPECT_EQ (error.rfind (c.message, 0), 0u) << error;
        // A failed load leaves no strings: number 151, which one case held, is not found.
        EXPECT_EQ (file.GetString (151, 1), nullptr);
    }
}

TEST (ResourceFile, StringsCountFromOne)
{
    RSRC::ResourceFile file;
    ASSERT_TRUE (file.LoadText (R"({"strings": {"130": ["first", "second"]}})", "r", nullptr));
    // String numbers start at 1. Index 0, an index past the end, and an unknown resource number
    // all give null.
    EXPECT_EQ (*file.GetString (130, 1), "first");
    EXPECT_EQ (*file.GetString (130, 2), "second");
    EXPECT_EQ (file.GetString (130, 0), nullptr);
    EXPECT_EQ (file.GetString (130, 3), nullptr);
    EXPECT_EQ (file.GetString (131, 1), nullptr);
}

}   // namespace
