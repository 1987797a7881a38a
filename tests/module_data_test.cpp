// The project's stored detail levels: the block's exact bytes, reading damaged or odd blocks,
// reading through the host (nothing stored, another version, failures, read once per project)
// and the merge of two projects' blocks.
#include "TestHost.h"

#include "dg/RecordingAgent.h"
#include "gs/MemoryHandle.h"
#include "host/ACAPI.h"
#include "store/Data.h"
#include "store/ModuleData.h"
#include "store/TesseraModuleData.h"

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Records = std::vector<std::pair<std::string, Int16>>;

// D is the key whose record carries the project's default level: ModuleData takes that record out
// of the table and reads the default from it, as DefaultRecordMovesOutOfTheTable shows.
const std::string D = defaultDetLevGuid;
// A record is key, zero byte, level text, zero byte, so P with a one-digit level takes 40 + 1 + 1
// + 1 = 43 bytes.
const std::string P = "{11111111-2222-3333-4444-555555555555}-1";   // 40 characters
// Q is 41 characters, one more than P, so the truncation test below meets keys of different
// lengths.
const std::string Q = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}-02";

// One stored record as the block holds it; Rec (P, "1") is 43 bytes, and Rec (P, "") is 42 with
// two zero bytes in a row.
std::string Rec (const std::string& key, const std::string& value)
{
    return key + '\0' + value + '\0';
}

// A host block holding exactly `bytes` (no spare byte, so a read past it is a fault).
GSHandle BlockOf (const std::string& bytes)
{
    // The handle is sized to the text exactly. The copy is skipped for an empty text, so a
    // zero-length block gets no write.
    GSHandle block = BMAllocateHandle (bytes.size ());
    if (!bytes.empty ())
        std::memcpy (*block, bytes.data (), bytes.size ());
    return block;
}

std::string BytesOf (GSHandle block)
{
    // The size is checked first so that a zero-length block is never dereferenced.
    return BMGetHandleSize (block) == 0 ? std::string () : std::string (*block, BMGetHandleSize (block));
}

// Pairs walks the table in its own order, so every comparison below checks the order of the
// records as well as their contents.
Records Pairs (const detLevValuesGuidIndex& table)
{
    Records out;
    for (const auto& pair : table)
        out.emplace_back (pair.key.c_str (), pair.value);
    return out;
}

// Records are added in the order given, which is the order WriteValues sees them in.
detLevValuesGuidIndex TableOf (const Records& records)
{
    detLevValuesGuidIndex table;
    for (const auto& [key, value] : records)
        table.Add (GuidStr (key.c_str ()), value);
    return table;
}

// Parses a block with the record form of ReadValues.
Records Read (const std::string& bytes)
{
    API_ModulData record{};
    // Version 2 is what WriteValues stores (see WritingStoresVersionSignAndExactBytesAsACopy), so
    // the block is taken as current data.
    record.dataVersion = 2;
    record.dataHdl = BlockOf (bytes);
    detLevValuesGuidIndex table;
    // The stale entry is never among the expected results, so every call here also checks that
    // ReadValues empties the table before filling it.
    table.Add (GuidStr ("stale"), 1);
    EXPECT_EQ (ReadValues (&table, &record), NoError);
    // The block belongs to this helper, so it is freed here once ReadValues has returned.
    BMKillHandle (&record.dataHdl);
    return Pairs (table);
}

std::string Write (const Records& records)
{
    detLevValuesGuidIndex table = TableOf (records);
    API_ModulData record{};
    // WriteValues allocates record.dataHdl; its bytes are copied out before the handle is freed.
    EXPECT_EQ (WriteValues (&table, &record), NoError);
    std::string bytes = BytesOf (record.dataHdl);
    BMKillHandle (&record.dataHdl);
    return bytes;
}

TEST (BlockFormat, WorkedExampleIsEightyFourExactBytesAndReadsBack)
{
    // Each level is written as one decimal digit, so the block is D's record (D's length + 3
    // bytes) plus P's 43 bytes; 84 in all requires D to be 38 bytes long.
    const Records table = {{D, 3}, {P, 2}};
    const std::string bytes = Write (table);
    EXPECT_EQ (bytes.size (), 84u);
    EXPECT_EQ (bytes, D + '\0' + '3' + '\0' + P + '\0' + '2' + '\0');
    EXPECT_EQ (Read (bytes), table);
}

TEST (BlockFormat, NothingToWriteIsABlockOfLengthZero)
{
    EXPECT_EQ (Write ({}), "");
    // When every level in the table is 5, nothing is written, not even a header, so the block has
    // length zero. Level 0 is still stored, as the next line shows.
    EXPECT_EQ (Write ({{P, 5}, {Q, 5}}), "") << "level 5 (none) is never stored";
    EXPECT_EQ (Write ({{P, 5}, {Q, 0}}), Rec (Q, "0"));
    // A zero-length block is a valid, empty table and not an error.
    EXPECT_EQ (Read (""), Records ());
}

TEST (BlockFormat, ReadingOddAndDamagedBlocks)
{
    // One byte over the longest key the reader keeps, so the two keys sit on either side of the
    // limit.
    const std::string longKey (256, 'K');
    const std::string maxKey (255, 'K');
    struct Case {
        const char* what;
        std::string bytes;
        Records expected;
    };
    // The number is read from the front of the value text, and leading spaces and a plus sign are
    // allowed. A level outside 0 to 4, or one that does not fit in 16 bits, drops its record. A
    // value that is not a number takes the last accepted level, which is 3 before any record has
    // been accepted. With seven zero bytes, the first pair is an empty key with an empty value,
    // giving {"", 3}; the next two pairs repeat that key and are ignored, and the seventh byte is
    // a key without a value.
    const Case cases[] = {
        {"a repeated key keeps its first value", Rec (P, "1") + Rec (P, "2"), {{P, 1}}},
        {"a first value that is no number is 3", Rec (P, "x"), {{P, 3}}},
        {"a later value that is no number is the running value", Rec (P, "1") + Rec (Q, "abc"), {{P, 1}, {Q, 1}}},
        {"an empty value text is the running value", Rec (P, "0") + Rec (Q, ""), {{P, 0}, {Q, 0}}},
        {"digits followed by text read as the digits", Rec (P, "2 levels"), {{P, 2}}},
        {"leading spaces and a plus sign read as a number", Rec (P, " +4"), {{P, 4}}},
        {"a level above 4 drops its record", Rec (P, "5") + Rec (Q, "2"), {{Q, 2}}},
        {"a negative level drops its record", Rec (P, "-1") + Rec (Q, "2"), {{Q, 2}}},
        {"a number past 16 bits drops its record", Rec (P, "99999999999") + Rec (Q, "1"), {{Q, 1}}},
        {"a dropped record leaves the running value", Rec (P, "1") + Rec ("X", "9") + Rec (Q, "?"), {{P, 1}, {Q, 1}}},
        {"a key of 255 bytes is kept", Rec (maxKey, "2"), {{maxKey, 2}}},
        {"a key over 255 bytes drops its record only", Rec (longKey, "2") + Rec (Q, "1"), {{Q, 1}}},
        {"a value over 255 bytes drops its record only",
         Rec (P, std::string (300, '0') + "1") + Rec (Q, "1"),
         {{Q, 1}}},
        {"a key cut off by the end", Rec (P, "1") + Q, {{P, 1}}},
        {"a key without its value", Rec (P, "1") + Q + '\0', {{P, 1}}},
        {"a value without its terminator", Rec (P, "1") + Q + '\0' + "2", {{P, 1}}},
        {"a block of zero bytes only", std::string (7, '\0'), {{"", 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ (Read (c.bytes), c.expected) << c.what;
}

TEST (BlockFormat, EveryTruncationOfAValidBlockKeepsItsWholeRecords)
{
    const Records table = {{D, 2}, {P, 0}, {Q, 4}, {"{short}", 3}, {"-", 1}};
    const std::string bytes = Write (table);
    // Every cut from zero bytes up to the whole block is read. The expected records are those
    // whose last zero byte lies within the cut, so a partly cut record never appears.
    for (USize length = 0; length <= bytes.size (); ++length) {
        Records whole;
        USize end = 0;
        for (const auto& [key, value] : table) {
            // The size of a record in the block. For {"{short}", 3} that is 7 + 1 + 1 + 1 = 10
            // bytes, and `end` adds these sizes up record by record.
            end += key.size () + 1 + std::to_string (value).size () + 1;
            if (end <= length)
                whole.emplace_back (key, value);
        }
        EXPECT_EQ (Read (bytes.substr (0, length)), whole) << "cut at " << length;
    }
}

TEST (BlockFormat, RandomBlocksReadWithoutFaultAndRewriteToThemselves)
{
    // A fixed seed, so a failing round repeats the same way on every run.
    std::mt19937 random (20240617);
    // Three of the sixteen entries are zero bytes, so separators come often enough to make many
    // short records.
    const char alphabet[] = {'\0', '\0', '\0', '0', '1', '2', '3', '4', '5', '9', '-', '+', ' ', 'x', '{', 'A'};
    for (int round = 0; round < 4000; ++round) {
        // Block lengths run from 0 to 399 bytes.
        std::string bytes (random () % 400, '\0');
        const bool longRuns = random () % 4 == 0;   // some blocks with texts past 255 bytes
        for (char& byte : bytes)
            byte = longRuns && random () % 300 != 0 ? 'L' : alphabet[random () % sizeof alphabet];
        const Records read = Read (bytes);
        for (const auto& [key, value] : read) {
            // Whatever bytes come in, the read table only holds keys the writer can store and
            // levels from 0 to 4.
            ASSERT_LE (key.size (), 255u);
            ASSERT_TRUE (value >= 0 && value <= 4) << value;
        }
        // Writing what was read and reading it again gives the same records in the same order, so
        // every table the reader produces survives a save.
        ASSERT_EQ (Read (Write (read)), read) << "round " << round;
    }
}

// ---- Reading and writing through the host ----------------------------------------------

class StoredBlockTest : public TestSupport::AddonTest {
public:
    void SetUp () override
    {
        TestSupport::AddonTest::SetUp ();
        // ModuleData is one shared instance that reads the host only once. Clearing its flag makes
        // the first query of each test read the stored block again.
        ModuleData::Instance ().ClearReadFlag ();
    }

    void Store (const std::string& bytes, Int32 version = 2)
    {
        // The block is stored under the add-on's name, with the same platform sign that
        // WriteValues is expected to store.
        host.project.moduleData[client->name] = HostSim::ModuleDataBlock{version, 0x4D4D, bytes};
    }
    // at () throws when nothing is stored under the add-on's name, so a test that reads this
    // before any store fails.
    const HostSim::ModuleDataBlock& Stored () { return host.project.moduleData.at (client->name); }

    // The code-form error dialogs shown so far, as (line 1, line 2).
    std::vector<std::pair<std::string, std::string>> Messages () const
    {
        std::vector<std::pair<std::string, std::string>> out;
        // Only dialogs from resource 128 count as error messages; their items 3 and 4 hold the two
        // text lines.
        for (const DG::ShownDialog& dialog : agent.Shown ())
            if (dialog.resourceId == 128)
                out.emplace_back (dialog.ItemText (3), dialog.ItemText (4));
        return out;
    }

    DG::RecordingAgent agent;
    DG::ScopedUserAgent scopedAgent{agent};
};

// The second line of every error dialog that ReadValues shows.
const std::string ReadPlace = "TesseraModuleData, ReadValues ()";

TEST_F (StoredBlockTest, WritingStoresVersionSignAndExactBytesAsACopy)
{
    detLevValuesGuidIndex table = TableOf ({{D, 3}, {P, 2}});
    EXPECT_EQ (WriteValues (&table), NoError);
    EXPECT_EQ (Stored ().version, 2);
    EXPECT_EQ (Stored ().platformSign, 0x4D4D);
    EXPECT_EQ (Stored ().bytes, Write ({{D, 3}, {P, 2}}));

    GSHandle mine = nullptr;
    // DataHandle_Read hands out a handle that the caller owns. Writing to its first byte below
    // must leave the host's block unchanged, and the handle must be freed here.
    ASSERT_EQ (DataHandle_Read (&mine), NoError);
    ASSERT_NE (mine, nullptr);
    (*mine)[0] = '#';
    EXPECT_EQ (Stored ().bytes[0], D[0]) << "the block handed out is the caller's own copy";
    BMKillHandle (&mine);

    // From here on the host's store call fails. WriteValues passes that code back, and the earlier
    // bytes must stay in place.
    host.failures.Fail ("ACAPI_ModulData_Store", APIERR_GENERAL);
    table.Put (GuidStr (P.c_str ()), 0);
    EXPECT_EQ (WriteValues (&table), APIERR_GENERAL);
    EXPECT_EQ (Stored ().bytes, Write ({{D, 3}, {P, 2}})) << "a failed store keeps what was stored";
}

TEST_F (StoredBlockTest, DefaultRecordMovesOutOfTheTable)
{
    struct Case {
        const char* what;
        std::string bytes;
        Int16 defaultLevel;
    };
    // In every case the D record leaves the table, so only P remains. The default is taken from D
    // when the reader keeps that record and its level is 0 to 3, and 3 is used otherwise. D "4"
    // passes the reader's 0 to 4 range but is no valid default; D "?" takes P's level 1 as the
    // running value.
    const Case cases[] = {
        {"stored default 2", Rec (P, "1") + Rec (D, "2"), 2},
        {"stored default 0 first", Rec (D, "0") + Rec (P, "1"), 0},
        {"no default record", Rec (P, "1"), 3},
        {"default 4 is outside 0 to 3", Rec (P, "1") + Rec (D, "4"), 3},
        {"default -2 is dropped", Rec (P, "1") + Rec (D, "-2"), 3},
        {"default no number takes the running value", Rec (P, "1") + Rec (D, "?"), 1},
    };
    for (const Case& c : cases) {
        Store (c.bytes);
        // ModuleData reads only once, so the flag has to be cleared again for each stored block.
        ModuleData::Instance ().ClearReadFlag ();
        EXPECT_EQ (ModuleData::Instance ().GetDefaultDetLevValueFromFile (), c.defaultLevel) << c.what;
        EXPECT_EQ (Pairs (ModuleData::Instance ().GetDetLevValuesGuidIndexFromFile ()), (Records{{P, 1}})) << c.what;
    }
}

TEST_F (StoredBlockTest, NothingStoredIsAnEmptyTableAndDefaultThreeWithoutMessage)
{
    Store (Rec (P, "1") + Rec (D, "1"));
    ModuleData& stored = ModuleData::Instance ();
    // This first read fetches the block once, which is the single Get call counted below.
    EXPECT_EQ (stored.GetDefaultDetLevValueFromFile (), 1);
    host.project.moduleData.clear ();
    stored.ClearReadFlag ();
    // With nothing stored, the read stops after the info call. It gives an empty table and default
    // 3, records no error and shows no dialog.
    EXPECT_TRUE (stored.GetDetLevValuesGuidIndexFromFile ().IsEmpty ());
    EXPECT_EQ (stored.GetDefaultDetLevValueFromFile (), 3);
    EXPECT_EQ (stored.LastReadError (), NoError);
    EXPECT_EQ (host.failures.Calls ("ACAPI_ModulData_Get"), 1) << "no fetch when the info call finds nothing";
    EXPECT_TRUE (agent.Shown ().empty ());
}

TEST_F (StoredBlockTest, ReadsOnceUntilTheReadFlagIsCleared)
{
    ModuleData& stored = ModuleData::Instance ();
    Store (Rec (P, "1"));
    EXPECT_EQ (Pairs (stored.GetDetLevValuesGuidIndexFromFile ()), (Records{{P, 1}}));
    Store (Rec (P, "2"));
    // Asking for the default does not read again either; only ClearReadFlag makes the new block
    // visible.
    stored.GetDefaultDetLevValueFromFile ();
    EXPECT_EQ (Pairs (stored.GetDetLevValuesGuidIndexFromFile ()), (Records{{P, 1}}));
    EXPECT_EQ (host.failures.Calls ("ACAPI_ModulData_GetInfo"), 1);
    stored.ClearReadFlag ();
    EXPECT_EQ (Pairs (stored.GetDetLevValuesGuidIndexFromFile ()), (Records{{P, 2}}));
    EXPECT_EQ (host.failures.Calls ("ACAPI_ModulData_GetInfo"), 2);
}

TEST_F (StoredBlockTest, AFailedReadIsNotRetriedUntilTheReadFlagIsCleared)
{
    ModuleData& stored = ModuleData::Instance ();
    Store (Rec (P, "1") + Rec (D, "0"));
    // Only the block fetch fails, and it fails once, so the read after ClearReadFlag below
    // succeeds with the same stored block.
    host.failures.Fail ("ACAPI_ModulData_Get", APIERR_GENERAL, 1, 1);
    EXPECT_TRUE (stored.GetDetLevValuesGuidIndexFromFile ().IsEmpty ());
    EXPECT_EQ (stored.GetDefaultDetLevValueFromFile (), 3);
    // The error is kept for LastReadError until the next read, and the empty result and default 3
    // stand in for the data in the meantime.
    EXPECT_EQ (stored.LastReadError (), APIERR_GENERAL);
    EXPECT_EQ (host.failures.Calls ("ACAPI_ModulData_Get"), 1) << "not retried";
    EXPECT_EQ (Messages ().size (), 1u) << "shown once";
    stored.ClearReadFlag ();
    EXPECT_EQ (Pairs (stored.GetDetLevValuesGuidIndexFromFile ()), (Records{{P, 1}}));
    EXPECT_EQ (stored.GetDefaultDetLevValueFromFile (), 0);
    EXPECT_EQ (stored.LastReadError (), NoError);
}

TEST_F (StoredBlockTest, AnotherVersionIsRefusedWithTheCodeDialog)
{
    // Version 3 is not the version 2 that WriteValues stores, so the read is refused.
    Store (Rec (P, "1"), 3);
    detLevValuesGuidIndex table = TableOf ({{Q, 2}});
    EXPECT_EQ (ReadValues (&table), APIERR_BADDATAVERSION);
    // The table is emptied even though the read is refused, so Q from before does not survive.
    EXPECT_TRUE (table.IsEmpty ());
    // The first line is the error code as a signed decimal number, the same form the next test
    // builds with std::to_string.
    EXPECT_EQ (Messages (), (std::vector<std::pair<std::string, std::string>>{{"-2130312810", ReadPlace}}));
}

TEST_F (StoredBlockTest, HostFailuresAreShownExceptNothingStored)
{
    Store (Rec (P, "1"));
    struct Case {
        const char* operation;
        GSErrCode code;
        bool shown;
    };
    // A fetch that reports no module data is treated like nothing stored: the code is still
    // returned, but no dialog is shown.
    const Case cases[] = {
        {"ACAPI_ModulData_GetInfo", APIERR_GENERAL, true},
        {"ACAPI_ModulData_Get", APIERR_BADPARS, true},
        {"ACAPI_ModulData_Get", APIERR_NOMODULEDATA, false},
    };
    for (const Case& c : cases) {
        // Failures and dialogs are reset between cases, so each case sees only its own failing
        // call and its own messages.
        host.failures.Clear ();
        host.failures.Fail (c.operation, c.code);
        detLevValuesGuidIndex table = TableOf ({{Q, 2}});
        EXPECT_EQ (ReadValues (&table), c.code) << c.operation;
        EXPECT_TRUE (table.IsEmpty ()) << c.operation;
        EXPECT_EQ (Messages ().size (), c.shown ? 1u : 0u) << c.operation;
        // The check on emptiness keeps Messages ()[0] from being read when the count check above
        // has already failed.
        if (c.shown && !Messages ().empty ()) {
            EXPECT_EQ (Messages ()[0], std::make_pair (std::to_string (c.code), ReadPlace)) << c.operation;
        }
        agent.Clear ();
    }
}

// ---- Merge ------------------------------------------------------------------------------

class MergeTest : public StoredBlockTest {
public:
    void SetUp () override
    {
        StoredBlockTest::SetUp ();
        // With the handler installed, host.CallMergeHandler reaches MergeHandlerProc.
        ASSERT_EQ (ACAPI_Install_ModulDataMergeHandler (&MergeHandlerProc), NoError);
    }
    // A version-2 block with the same sign that Store uses, holding exactly what WriteValues
    // writes.
    HostSim::ModuleDataBlock Block (const Records& records) { return {2, 0x4D4D, Write (records)}; }
};

TEST_F (MergeTest, FirstRecordWinsAndTheSecondAddsWhatIsMissing)
{
    HostSim::ModuleDataBlock merged;
    // Under command 13 the first block's records come first and keep their levels. The second
    // block then adds only the keys the first lacks: Q 4 is added, while P 0 and D 3 are ignored.
    ASSERT_EQ (host.CallMergeHandler (*client, 13, Block ({{P, 1}, {D, 2}}), Block ({{P, 0}, {Q, 4}, {D, 3}}), &merged),
               NoError);
    EXPECT_EQ (Read (merged.bytes), (Records{{P, 1}, {D, 2}, {Q, 4}}));

    ASSERT_EQ (host.CallMergeHandler (*client, 13, Block ({{P, 1}}), Block ({{D, 0}}), &merged), NoError);
    EXPECT_EQ (Read (merged.bytes), (Records{{P, 1}, {D, 0}})) << "the second's default when the first has none";

    // Q's level 9 is out of range and is dropped, P 2 is kept, and the trailing D has no
    // terminator; merged into an empty first block, this leaves P 2 alone.
    const HostSim::ModuleDataBlock damaged{2, 0x4D4D, Rec (Q, "9") + Rec (P, "2") + D};
    ASSERT_EQ (host.CallMergeHandler (*client, 13, Block ({}), damaged, &merged), NoError);
    EXPECT_EQ (Read (merged.bytes), (Records{{P, 2}})) << "a damaged source gives its readable records";
}

TEST_F (MergeTest, AnyOtherCommandChangesNothing)
{
    const HostSim::ModuleDataBlock before = Block ({{Q, 1}});
    // Commands around 13, and its negative, leave the destination block as it was.
    for (API_MDSetCmd command : {0, 1, 12, 14, -13}) {
        HostSim::ModuleDataBlock merged = before;
        EXPECT_EQ (host.CallMergeHandler (*client, command, Block ({{P, 1}}), Block ({{D, 2}}), &merged), NoError);
        EXPECT_EQ (merged.bytes, before.bytes) << command;
    }
    // Calling the handler directly with command 12, the destination handle points at a local
    // sentinel. It must come back untouched, so the handler neither frees nor replaces it.
    API_ModulData destination{};
    char* sentinel = nullptr;
    destination.dataHdl = &sentinel;
    API_ModulData source{};
    EXPECT_EQ (MergeHandlerProc (12, &source, &source, &destination), NoError);
    EXPECT_EQ (destination.dataHdl, &sentinel);
}

}   // namespace
