// The detail-parameter names file: where it is looked for, how its lines become entries, which
// messages its faults raise, and that the reader stops at the text's end or a zero byte.
// Each test writes the file into a fresh folder and binds the add-on as if it lived there.
#include "TestHost.h"

#include "census/DetParNames.h"
#include "dg/RecordingAgent.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TestSupport::AddonString;
using Entries = std::vector<std::pair<std::string, std::vector<std::string>>>;
using Values = std::vector<std::string>;

// ErrorDialog is the dialog resource. The other numbers are string resources whose items 1 and 2
// are the dialog's two lines, which is how Populate tells the messages apart.
constexpr Int16 ErrorDialog = 128;
constexpr Int32 TooFewValues = 130;
constexpr Int32 NoNamesFile = 131;
constexpr Int32 NoEntries = 135;
constexpr Int32 ZeroByte = 136;
constexpr Int32 NotText = 137;

class NamesFileTest : public TestSupport::AddonTest {
public:
    void SetUp () override
    {
        AddonTest::SetUp ();
        // mkdtemp replaces the X's in place and creates the folder, so `pattern` then holds the
        // folder's real path.
        char pattern[] = "/tmp/tessera-names-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        folder = pattern;
        // With the add-on placed in the new folder, the reader looks for its names file there.
        client->modulePath = folder + "/Tessera.apx";
    }
    void TearDown () override
    {
        // detParNames is global, so it is cleared here to keep one test's entries out of the next.
        std::filesystem::remove_all (folder);
        detParNames.clear ();
        AddonTest::TearDown ();
    }

    void Write (const std::string& bytes, const std::string& fileName = "Tessera.txt")
    {
        // Binary mode and truncation write the bytes exactly as given, including carriage returns
        // and zero bytes, and replace any earlier file.
        std::ofstream out (folder + "/" + fileName, std::ios::binary | std::ios::trunc);
        out.write (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
    }

    // Reads the file with a user agent that watches the dialogs; answers the message numbers shown,
    // and in `places` what each title names after the dialog's own title: the file, and its line.
    std::vector<Int32> Populate (std::vector<std::string>* places = nullptr)
    {
        DG::RecordingAgent agent;
        DG::ScopedUserAgent scope (agent);
        PopulateDetParams ();
        std::vector<Int32> messages;
        for (const DG::ShownDialog& shown : agent.Shown ()) {
            EXPECT_EQ (shown.resourceId, ErrorDialog);
            EXPECT_FALSE (shown.ItemVisible (5)) << "names-file messages never offer the check box";
            // -1 marks a dialog whose lines match none of the known messages, so the comparison
            // with the expected numbers fails visibly.
            Int32 id = -1;
            for (Int32 candidate : {TooFewValues, NoNamesFile, NoEntries, ZeroByte, NotText})
                if (shown.ItemText (3) == AddonString (candidate, 1) &&
                    shown.ItemText (4) == AddonString (candidate, 2))
                    id = candidate;
            messages.push_back (id);
            // Every title is "Tessera - " followed by the folder's path; what comes after that is
            // the file name and, for line messages, ":" and the line number.
            const std::string prefix = "Tessera - " + folder + "/";
            EXPECT_EQ (shown.title.rfind (prefix, 0), 0u) << "the title names the file: " << shown.title;
            if (places != nullptr)
                places->push_back (shown.title.substr (std::min (prefix.size (), shown.title.size ())));
        }
        return messages;
    }

    // Table copies detParNames in its own order, so the tests check the entry order as well.
    static Entries Table ()
    {
        Entries entries;
        for (const auto& [key, values] : detParNames) {
            Values texts;
            for (const GS::String& value : values)
                texts.push_back (value.ToStd ());
            entries.emplace_back (key.ToStd (), texts);
        }
        return entries;
    }

    std::string folder;
};

std::string Bytes (const char* text, size_t length)
{
    // The length is given, so zero bytes inside the text are kept; a plain char pointer would stop
    // at the first one.
    return std::string (text, length);
}

TEST_F (NamesFileTest, LinesBecomeEntries)
{
    struct Case {
        const char* what;
        std::string file;
        Entries entries;
        std::vector<Int32> messages;
    };
    const std::string longValue (5000, 'v');
    // In these cases a line with two quoted values gets an empty middle value, while one value, or
    // none, stays as it is and shows TooFewValues for that line. Entries are ordered by key, with
    // equal keys kept in file order. A lone carriage return does not end a line. Spaces, tabs,
    // commas and semicolons separate values, and text outside quotes is skipped. A zero byte ends
    // the whole text and closes any open quote. Lines of two bytes or fewer give nothing, and a
    // file without entries shows NoEntries.
    const Case cases[] = {
        {"worked example",
         "# detail parameters\n"
         "LevelOfDetail \"High\" \"Medium\" \"Low\"\n"
         "Detail3D \"Full\" \"Box\"\n"
         "Detail3D\t\"Voll\", \"Mittel\", \"Kasten\"\n"
         "Symbol \"On\"\n",
         {{"Detail3D", {"Full", "", "Box"}},
          {"Detail3D", {"Voll", "Mittel", "Kasten"}},
          {"LevelOfDetail", {"High", "Medium", "Low"}},
          {"Symbol", {"On"}}},
         {TooFewValues}},
        {"Windows line ends",
         "A \"1\" \"2\" \"3\"\r\nB \"x\" \"y\"\r\n",
         {{"A", {"1", "2", "3"}}, {"B", {"x", "", "y"}}},
         {}},
        {"carriage returns only make one line", "A \"1\" \"2\"\rB \"3\" \"4\"\r", {{"A", {"1", "2", "3", "4"}}}, {}},
        {"carriage returns only behind a number sign: all comment", "# x\rA \"1\" \"2\" \"3\"\r", {}, {NoEntries}},
        {"four values stay four", "K \"one\" \"two\" \"three\" \"four\"", {{"K", {"one", "two", "three", "four"}}}, {}},
        {"two values become three", "K \"one\" \"two\"", {{"K", {"one", "", "two"}}}, {}},
        {"unclosed quote runs to the line's end",
         "K \"open\nL \"a\" \"b\" \"c\"\n",
         {{"K", {"open"}}, {"L", {"a", "b", "c"}}},
         {TooFewValues}},
        {"unclosed second quote is the second value", "K \"a\" \"b c\n", {{"K", {"a", "", "b c"}}}, {}},
        {"text but no quotes: kept empty, one message per line",
         "K no values\nL 'single'\n",
         {{"K", {}}, {"L", {}}},
         {TooFewValues, TooFewValues}},
        {"equal keys keep file order",
         "Z \"1\" \"2\" \"3\"\nK \"b\" \"b\" \"b\"\nK \"a\" \"a\" \"a\"\n",
         {{"K", {"b", "b", "b"}}, {"K", {"a", "a", "a"}}, {"Z", {"1", "2", "3"}}},
         {}},
        {"keys in byte order, high bytes first",
         "a \"1\" \"2\" \"3\"\nB \"1\" \"2\" \"3\"\n\xE9t \"1\" \"2\" \"3\"\n",
         {{"\xE9t", {"1", "2", "3"}}, {"B", {"1", "2", "3"}}, {"a", {"1", "2", "3"}}},
         {}},
        {"comments only", "#K \"a\" \"b\" \"c\"\n  # K \"a\"\n\t#\n", {}, {NoEntries}},
        {"leading separators, doubled separators, text outside quotes",
         " \t K  x\"a\"y , \"b\";\"c\" z\n",
         {{"K", {"a", "b", "c"}}},
         {}},
        {"empty quotes give empty values", "K \"\" \"x\" \"\"\n", {{"K", {"", "x", ""}}}, {}},
        {"a zero byte ends the text",
         Bytes ("A \"1\" \"2\" \"3\"\n\0B \"4\" \"5\" \"6\"\n", 30),
         {{"A", {"1", "2", "3"}}},
         {ZeroByte}},
        {"a zero byte inside an open quote ends it with the text",
         Bytes ("A \"1\" \"2\0\" \"3\"\n", 16),
         {{"A", {"1", "", "2"}}},
         {ZeroByte}},
        {"no key before: spaces-only line and leading line feed give nothing",
         "   \t \n\nA \"1\" \"2\" \"3\"",
         {{"A", {"1", "2", "3"}}},
         {}},
        {"key with nothing after it, or one separator", "AB\nA \nB\t\n", {}, {NoEntries}},
        {"key with more separators after it has too few values", "C  \t\n", {{"C", {}}}, {TooFewValues}},
        {"spaces-only line after a key", "A \"1\" \"2\" \"3\"\n    \n\t\t\n", {{"A", {"1", "2", "3"}}}, {}},
        {"short lines are skipped", "A\n\"\n \nB \"1\" \"2\" \"3\"\n", {{"B", {"1", "2", "3"}}}, {}},
        {"empty file", "", {}, {NoEntries}},
        {"no limit on lengths", "K \"" + longValue + "\" \"x\" \"y\"", {{"K", {longValue, "x", "y"}}}, {}},
    };
    // Write truncates the file and PopulateDetParams rebuilds the table, so no case sees the one
    // before it.
    for (const Case& c : cases) {
        Write (c.file);
        EXPECT_EQ (Populate (), c.messages) << c.what;
        EXPECT_EQ (Table (), c.entries) << c.what;
    }
}

// A file that leaves every level gray, or reads other than it looks, says so once, naming its
// line; the reading itself is the one above. Lines' own messages name their lines too.
TEST_F (NamesFileTest, TheFileAsAWholeIsJudgedOnceAndEveryMessageNamesFileAndLine)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<Int32> messages;
        std::vector<std::string> places;
        size_t entries;
    };
    // A zero byte or a control byte is reported once, on the line where it first appears, and a
    // zero byte's message takes the place of NoEntries. TooFewValues names each of its lines.
    // NoEntries names the file without a line. The entry count shows that reading goes on after a
    // control byte but stops at a zero byte.
    const Case cases[] = {
        {"zero bytes only", std::string (4, '\0'), {ZeroByte}, {"Tessera.txt:1"}, 0},
        {"a wide encoding: zero bytes between the letters",
         Bytes ("\xFF\xFE#\0 \0x\0\n\0K\0 \0\"\0", 16), {ZeroByte}, {"Tessera.txt:1"}, 0},
        {"a zero byte on line 3 after good lines",
         Bytes ("A \"1\" \"2\" \"3\"\nB \"1\" \"2\" \"3\"\n\0junk\n", 34), {ZeroByte}, {"Tessera.txt:3"}, 2},
        {"control bytes on line 2, then a line of too few values",
         "A \"1\" \"2\" \"3\"\n\x01\x02\x7F \"x\"\n", {NotText, TooFewValues}, {"Tessera.txt:2", "Tessera.txt:2"}, 2},
        {"an escape sequence", "\x1B[2J \"1\" \"2\" \"3\"\n", {NotText}, {"Tessera.txt:1"}, 1},
        {"too few values on lines 2 and 4",
         "A \"1\" \"2\" \"3\"\nB x\n# c\nC \"y\"\n", {TooFewValues, TooFewValues},
         {"Tessera.txt:2", "Tessera.txt:4"}, 3},
        {"blank lines and comments only", "\n\n# nothing\n   \n", {NoEntries}, {"Tessera.txt"}, 0},
        {"tabs, carriage returns and high bytes are text", "K\t\"\xE9\" \"\xFF\" \"z\"\r\n", {}, {}, 1},
    };
    for (const Case& c : cases) {
        Write (c.file);
        std::vector<std::string> places;
        EXPECT_EQ (Populate (&places), c.messages) << c.what;
        EXPECT_EQ (places, c.places) << c.what;
        EXPECT_EQ (detParNames.size (), c.entries) << c.what;
    }
}

TEST_F (NamesFileTest, MissingFileShowsOneThirtyOneAndEmptiesTheTable)
{
    Write ("K \"a\" \"b\" \"c\"\n");
    EXPECT_TRUE (Populate ().empty ());
    ASSERT_EQ (detParNames.size (), 1u);

    // Once the file is gone, message 131 names the file without a line, and the table filled just
    // before is emptied.
    std::filesystem::remove (folder + "/Tessera.txt");
    std::vector<std::string> places;
    EXPECT_EQ (Populate (&places), std::vector<Int32> ({NoNamesFile}));
    EXPECT_EQ (places, std::vector<std::string> ({"Tessera.txt"}));
    EXPECT_TRUE (detParNames.empty ());

    // A folder with the file's name cannot be read, so it is reported as a missing file.
    std::filesystem::create_directory (folder + "/Tessera.txt");
    EXPECT_EQ (Populate (), std::vector<Int32> ({NoNamesFile})) << "a folder in its place cannot be read";
    EXPECT_TRUE (detParNames.empty ());
}

TEST_F (NamesFileTest, TheFileIsNamedAfterTheAddonWithApxInAnyCaseOrNoExtension)
{
    struct Case {
        const char* module;      // the add-on's file name
        const char* namesFile;   // the file it reads; null: none, silently
    };
    // The names file is the add-on's file name with a .apx extension, in any case, or with no
    // extension, replaced by .txt; any other extension means no file is read and no message is
    // shown.
    const Case cases[] = {
        {"Tessera.apx", "Tessera.txt"}, {"Tessera.APX", "Tessera.txt"},     {"Tessera.aPx", "Tessera.txt"},
        {"Tessera", "Tessera.txt"},     {"My.Add-on.apx", "My.Add-on.txt"}, {"Tessera.dll", nullptr},
        {"Tessera.apx.bak", nullptr},   {"Tessera.apxx", nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, so a names file from an earlier case cannot be
        // read by mistake.
        std::filesystem::remove_all (folder);
        std::filesystem::create_directory (folder);
        Write ("Right \"1\" \"2\" \"3\"\n", c.namesFile != nullptr ? c.namesFile : "Tessera.txt");
        // A decoy under the add-on name with .txt appended, which is read only if .txt were added
        // instead of replacing the extension.
        Write ("Wrong \"1\" \"2\" \"3\"\n", "Tessera.apx.txt");
        client->modulePath = folder + "/" + c.module;
        EXPECT_TRUE (Populate ().empty ()) << c.module;
        if (c.namesFile != nullptr)
            EXPECT_EQ (Table (), Entries ({{"Right", {"1", "2", "3"}}})) << c.module;
        else
            EXPECT_TRUE (detParNames.empty ()) << c.module;
    }
}

TEST_F (NamesFileTest, NoOwnLocationReadsNothingSilently)
{
    Write ("K \"a\" \"b\" \"c\"\n");
    // This first read runs without Populate, so its dialogs are not checked; it only fills the
    // table that the failing read must empty.
    PopulateDetParams ();
    ASSERT_FALSE (detParNames.empty ());

    // When the host cannot give the add-on's location, there is no message, and the earlier table
    // is still cleared.
    host.failures.Fail ("ACAPI_GetOwnLocation", APIERR_GENERAL);
    EXPECT_TRUE (Populate ().empty ());
    EXPECT_TRUE (detParNames.empty ()) << "the previous table is emptied all the same";

    host.failures.Clear ();
    client->modulePath = folder + "/";
    EXPECT_TRUE (Populate ().empty ()) << "a location without a last name part";
    EXPECT_TRUE (detParNames.empty ());
}

// The names file that ships with the add-on is read from the source tree and must produce no
// message at all.
TEST_F (NamesFileTest, TheShippedNamesFileReadsWithoutMessages)
{
    std::filesystem::copy_file (TestSupport::SourceDir () + "/resources/Tessera.txt", folder + "/Tessera.txt");
    EXPECT_TRUE (Populate ().empty ());
    ASSERT_FALSE (detParNames.empty ());
    for (const auto& [key, values] : detParNames)
        EXPECT_GE (values.GetSize (), 3u) << key.ToStd () << ": every entry names levels 0 to 2";
}

TEST (NamesFileText, FindFirstAndGetSubstringStayWithinTheText)
{
    GS::String text ("abcabc");
    // FindFirst gives the text's length, 6 here, when the character is not found or the start is
    // at or past the end, even at the largest unsigned start.
    EXPECT_EQ (FindFirst (text, 0, 'c'), 2u);
    EXPECT_EQ (FindFirst (text, 3, 'c'), 5u);
    EXPECT_EQ (FindFirst (text, 0, 'x'), 6u);
    EXPECT_EQ (FindFirst (text, 6, 'a'), 6u);
    EXPECT_EQ (FindFirst (text, 0xFFFFFFFFu, 'a'), 6u);

    // GetSubstring takes positions from the first up to but not including the second, and clips
    // them to the text's length: (1, 3) is "bc", and (4, 100) is the last two characters. A start
    // at or past the end, or not before the end position, gives an empty text.
    EXPECT_EQ (GetSubstring (text, 1, 3), GS::String ("bc"));
    EXPECT_EQ (GetSubstring (text, 4, 100), GS::String ("bc"));
    EXPECT_EQ (GetSubstring (text, 100, 200), GS::String ());
    EXPECT_EQ (GetSubstring (text, 3, 1), GS::String ());
    EXPECT_EQ (GetSubstring (text, 2, 2), GS::String ());
}

}   // namespace
