// Census exports: CSV fields as RFC 4180 wants them and safe from formula injection, text made
// valid UTF-8 with its control characters shown, files written whole or not at all (several as
// one, read-only ones refused, nothing left behind by a fatal signal), and the export command's
// answers for a missing census, a wrong extension, a cancelled or failing save-file dialog, a
// budget typed into it and the byte order mark's check box.
#include "TestHost.h"

#include "census/RefreshData.h"
#include "export/AtomicFile.h"
#include "export/CsvExport.h"
#include "export/ExportCommand.h"
#include "export/ExportText.h"
#include "export/HtmlExport.h"
#include "gs/VisibleText.h"
#include "store/Data.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode so CR LF pairs and byte order marks come back unchanged.
std::string Read (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf ();
    return text.str ();
}

TEST (ExportText, CsvFieldsAreQuotedOnlyWhenTheyMustBe)
{
    // CsvField quotes a field only when it holds a comma, a double quote, CR or LF, or starts with
    // a blank, doubling each double quote inside; UTF-8 letters and the empty field stay as they
    // are.
    const struct {
        const char* field;
        const char* written;
    } cases[] = {
        {"Fig Tree", "Fig Tree"},
        {"", ""},
        {"Table, round", "\"Table, round\""},
        {"The \"Big\" Sofa", "\"The \"\"Big\"\" Sofa\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {" leading blank", "\" leading blank\""},
        {"Chaise longue \xC3\xA9t\xC3\xA9", "Chaise longue \xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ExportText::CsvField (c.field), c.written) << c.field;
    // CsvRecord joins its fields with commas, quoting each as CsvField does, and ends the record
    // with CR LF.
    EXPECT_EQ (ExportText::CsvRecord ({"a", "b,c", "12"}), "a,\"b,c\",12\r\n");
}

TEST (ExportText, TextsASpreadsheetWouldRunAsFormulasAreNeutralised)
{
    // CsvText puts an apostrophe before a text starting with =, +, -, @, tab or CR, and the field
    // then comes out quoted; a text already starting with an apostrophe gets no second one but is
    // quoted too. An = later in the text, a braced identifier and the empty text pass unchanged.
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1+2", "\"'+1+2\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tTabbed", "\"'\tTabbed\""},
        {"\rReturn", "\"'\rReturn\""},
        {"'quoted", "\"'quoted\""},   // an apostrophe of its own is kept, quoted
        {"a=b", "a=b"},
        {"{5E1C0A77-0001-4D3A-9C21-7A3E0B9F0001}", "{5E1C0A77-0001-4D3A-9C21-7A3E0B9F0001}"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ExportText::CsvField (ExportText::CsvText (c.text)), c.written) << c.text;
    // Only values passed through CsvText are neutralised, so a raw -1 and the list -2 -1 0 stay
    // unquoted.
    EXPECT_EQ (ExportText::CsvRecord ({"-1", "-2 -1 0", ExportText::CsvText ("-1")}), "-1,-2 -1 0,\"'-1\"\r\n")
        << "numbers and lists of numbers (basement stories) are not texts and stay plain";
}

TEST (VisibleText, ControlCharactersAreShownAsEscapesOnTheTerminalAndInFiles)
{
    const struct {
        std::string text, terminal, file;
    } cases[] = {
        {"Fig Tree", "Fig Tree", "Fig Tree"},
        {"\x1B[2Jclear", "\\x1B[2Jclear", "\\x1B[2Jclear"},
        {"\x1B]0;title\x07", "\\x1B]0;title\\x07", "\\x1B]0;title\\x07"},
        {"del\x7F", "del\\x7F", "del\\x7F"},
        {"csi\xC2\x9B"
         "1m",
         "csi\\u009B1m", "csi\\u009B1m"},   // C1 control U+009B
        {"\xE2\x80\xAE"
         "evil",
         "\\u202Eevil",
         "\xE2\x80\xAE"
         "evil"},                                                                        // right-to-left override
        {"\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069", "\xE2\x81\xA6x\xE2\x81\xA9"},   // isolates
        {"a\tb\r\nc", "a\\x09b\\x0D\nc", "a\tb\r\nc"},
        {"caf\xE9 \xC3\xA9", "caf\\xE9 \xC3\xA9", "caf\\xE9 \xC3\xA9"},   // not UTF-8, then UTF-8
        {"back\\slash", "back\\slash", "back\\slash"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ (GS::VisibleText (c.text, GS::VisibleFor::Terminal), c.terminal) << c.text;
        EXPECT_EQ (GS::VisibleText (c.text, GS::VisibleFor::File), c.file) << c.text;
    }
}

TEST (ExportText, NamesInCsvAndHtmlCarryNoControlCharacterAndCannotReorderThePage)
{
    // A project name and a part name start with a direction override, the part name also carries
    // an escape sequence and a C1 control, and the unique ID looks like a formula.
    CensusSnapshot s;
    s.project = "\xE2\x80\xAEtcejorp";
    s.totalPolygons = 30;
    s.totalElements = 2;
    s.kinds.push_back ({6, "Object", 2, 30});
    SnapshotPart part;
    part.type = 6;
    part.kind = "Object";
    part.name = "\xE2\x80\xAE\x1B[2Jriah\xC2\x9B";
    part.guid = "=1+1";
    part.placements = 2;
    part.polygons = 30;
    s.parts.push_back (part);

    // In the parts CSV the controls become escapes, the override stays, and the ID gets its
    // apostrophe and quotes.
    const std::string csv = PartsCsv (s);
    EXPECT_NE (csv.find (",\xE2\x80\xAE\\x1B[2Jriah\\u009B,\"'=1+1\","), std::string::npos) << csv;
    // The page holds no raw control byte and wraps each name in bdi so the override cannot reorder
    // the text around it; the title, which takes no markup, encloses the name in isolate
    // characters instead.
    const std::string html = CensusHtml (s);
    for (const char* raw : {"\x1B", "\xC2\x9B"})
        EXPECT_EQ (html.find (raw), std::string::npos) << "no raw control character in the page";
    EXPECT_NE (html.find ("<h1>Polygon census of <bdi>\xE2\x80\xAEtcejorp</bdi></h1>"), std::string::npos);
    EXPECT_NE (html.find ("<strong><bdi>\xE2\x80\xAE\\x1B[2Jriah\\u009B</bdi></strong>"), std::string::npos)
        << "the headline isolates the name";
    EXPECT_NE (html.find ("<td class=\"name\"><bdi>\xE2\x80\xAE\\x1B[2Jriah\\u009B</bdi></td>"), std::string::npos);
    EXPECT_NE (html.find ("<title>Polygon census of \xE2\x81\xA8\xE2\x80\xAEtcejorp\xE2\x81\xA9</title>"),
               std::string::npos);
}

TEST (ExportText, InvalidUtf8BecomesReplacementCharacters)
{
    // ValidUtf8 gives one replacement character for each byte that is not part of a valid
    // sequence: an overlong two-byte zero gives two, an encoded surrogate three, and a three-byte
    // sequence cut after two bytes two.
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string text, valid;
    } cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9", "caf" + replacement},                            // a Latin-1 byte
        {"\xC0\x80", replacement + replacement},                     // an overlong zero
        {"\xED\xA0\x80", replacement + replacement + replacement},   // a surrogate
        {"\xF0\x9F\x8C\xB3 tree", "\xF0\x9F\x8C\xB3 tree"},          // four bytes, valid
        {"cut \xE2\x80", "cut " + replacement + replacement},        // cut at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ (ExportText::ValidUtf8 (c.text), c.valid);
}

TEST (ExportText, HtmlAndNumbersAreWrittenTheSameInEveryLocale)
{
    // Html escapes <, >, &, ' and "; Fixed rounds 12.3456 to 12.346 with a point, and Grouped
    // splits 1234567 into groups of three with a fixed UTF-8 separator instead of the locale's,
    // leaving -999 as it is.
    EXPECT_EQ (ExportText::Html ("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
    EXPECT_EQ (ExportText::Fixed (12.3456, 3), "12.346");
    EXPECT_EQ (ExportText::Grouped (1234567), "1\xE2\x80\xAF"
                                              "234\xE2\x80\xAF"
                                              "567");
    EXPECT_EQ (ExportText::Grouped (-999), "-999");
}

// Each test gets a fresh directory from mkdtemp in the system temp folder, and TearDown removes it
// with everything in it; Entries counts what the directory holds, so a leftover temporary or
// backup file shows up.
class AtomicFileTest : public ::testing::Test {
public:
    void SetUp () override
    {
        std::string pattern = (fs::temp_directory_path () / "tessera-export-XXXXXX").string ();
        ASSERT_NE (mkdtemp (pattern.data ()), nullptr);
        dir = pattern;
    }
    void TearDown () override { fs::remove_all (dir); }
    size_t Entries () const { return static_cast<size_t> (std::distance (fs::directory_iterator (dir), {})); }

    fs::path dir;
};

// The same count for any directory, used by the command tests, which have no AtomicFileTest
// fixture.
size_t Entries (const fs::path& dir)
{
    return static_cast<size_t> (std::distance (fs::directory_iterator (dir), {}));
}

TEST_F (AtomicFileTest, ReplacesAFileWholeAndKeepsItsPermissions)
{
    const fs::path target = dir / "census.csv";
    {
        std::ofstream (target) << "old";
    }
    // The old file's mode is set to 0640 beforehand so the test can tell that the replacement kept
    // it rather than taking a default.
    ASSERT_EQ (chmod (target.c_str (), 0640), 0);
    std::string error;
    ASSERT_TRUE (WriteFileAtomically (target.string (), "new text", &error)) << error;
    EXPECT_EQ (Read (target), "new text");
    struct stat info;
    ASSERT_EQ (stat (target.c_str (), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0640u);
    // One entry means the new text took the target's place and no temporary file remains.
    EXPECT_EQ (Entries (), 1u) << "nothing left beside it";
}

TEST_F (AtomicFileTest, AFailureNamesTheFileAndLeavesNothingBehind)
{
    std::string error;
    const fs::path missingFolder = dir / "no-such-folder" / "census.json";
    EXPECT_FALSE (WriteFileAtomically (missingFolder.string (), "{}", &error));
    // rfind from position 0 tests that the error starts with the target's path and the reason.
    EXPECT_EQ (error.rfind (missingFolder.string () + ": cannot create a file beside it: ", 0), 0u) << error;

    // A directory named like an HTML target is refused as not a regular file and stays a
    // directory; it is the one entry left.
    const fs::path folder = dir / "a-folder.html";
    fs::create_directory (folder);
    EXPECT_FALSE (WriteFileAtomically (folder.string (), "<html>", &error));
    EXPECT_NE (error.find ("expected a regular file"), std::string::npos) << error;
    EXPECT_TRUE (fs::is_directory (folder));
    EXPECT_EQ (Entries (), 1u);
}

// Three targets as a CSV export has them: two replaced, one new.
class AtomicFilesTest : public AtomicFileTest {
public:
    // r.csv and r-kinds.csv exist with known text and r-stories.csv does not, so one write
    // replaces two files and creates a third.
    void SetUp () override
    {
        AtomicFileTest::SetUp ();
        for (const char* name : {"r.csv", "r-kinds.csv"})
            std::ofstream (dir / name) << "old " << name;
        files = {{(dir / "r.csv").string (), "new parts"},
                 {(dir / "r-kinds.csv").string (), "new kinds"},
                 {(dir / "r-stories.csv").string (), "new stories"}};
    }
    // The folder as it was before the write: the two old files, nothing else.
    void ExpectUnchanged (const std::string& what) const
    {
        EXPECT_EQ (Entries (), 2u) << what << ": nothing left beside the targets";
        EXPECT_EQ (Read (dir / "r.csv"), "old r.csv") << what;
        EXPECT_EQ (Read (dir / "r-kinds.csv"), "old r-kinds.csv") << what;
    }

    std::vector<FileToWrite> files;
};

TEST_F (AtomicFilesTest, AReadOnlyTargetIsRefusedBeforeAnyFileChanges)
{
    // Each read-only target in turn makes the whole write fail before any file changes, with an
    // error naming the file and its mode; its mode is set back to 0644 so the next round has only
    // one read-only file.
    for (const char* readOnly : {"r.csv", "r-kinds.csv"}) {
        const fs::path target = dir / readOnly;
        ASSERT_EQ (chmod (target.c_str (), 0444), 0);
        std::string error;
        EXPECT_FALSE (WriteFilesAtomically (files, &error)) << readOnly;
        EXPECT_EQ (error, target.string () + ": cannot write: the file is read-only (mode 0444); no file was changed");
        ExpectUnchanged (readOnly);
        ASSERT_EQ (chmod (target.c_str (), 0644), 0);
    }
    std::string error;
    ASSERT_EQ (chmod ((dir / "r.csv").c_str (), 0444), 0);
    EXPECT_FALSE (WriteFileAtomically ((dir / "r.csv").string (), "new", &error)) << "one file alone too";
    ExpectUnchanged ("one file");
}

TEST_F (AtomicFilesTest, AFailingStepLeavesEveryTargetAsItWas)
{
    // Each step of each target failing in turn: the renames done before it are put back.
    for (const char* step : {"write", "backup", "rename"}) {
        for (const FileToWrite& failing : files) {
            if (std::string (step) == "backup" && failing.path == files[2].path)
                continue;   // a new file replaces nothing
            std::string error;
            // The hook is called at each step with the step name and the target path and returns
            // an errno value to inject; only the chosen step of the chosen target fails with EIO,
            // and the error must start with that path and carry strerror(EIO).
            const bool written = WriteFilesAtomically (files, &error, [&] (const char* at, const std::string& path) {
                return at == std::string (step) && path == failing.path ? EIO : 0;
            });
            const std::string what = std::string (step) + " of " + failing.path;
            EXPECT_FALSE (written) << what;
            EXPECT_EQ (error.rfind (failing.path + ": cannot ", 0), 0u) << error;
            EXPECT_NE (error.find (std::strerror (EIO)), std::string::npos) << error;
            // After any failing step the folder again holds only the two old files with their old
            // text, so renames done before the failure were put back.
            ExpectUnchanged (what);
        }
    }
    std::string error;
    // With no failure all three targets get their new text, and three entries show no backup or
    // temporary file is left.
    ASSERT_TRUE (WriteFilesAtomically (files, &error)) << error;
    for (const FileToWrite& file : files)
        EXPECT_EQ (Read (file.path), file.bytes);
    EXPECT_EQ (Entries (), 3u) << "no backup left once all are in place";
}

TEST_F (AtomicFilesTest, AFatalSignalWhileWritingLeavesNoTemporaryFile)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Each signal is raised in a forked child while the third file is written; the child must
        // die by that signal and never reach _exit, and the parent then finds the folder as it
        // was, with no temporary file left.
        const pid_t child = fork ();
        if (child == 0) {
            std::string error;
            WriteFilesAtomically (files, &error, [&] (const char* step, const std::string& path) {
                if (std::string (step) == "write" && path == files[2].path)
                    raise (signal);   // as if the user pressed Ctrl-C (or the terminal closed) mid-export
                return 0;
            });
            _exit (0);
        }
        ASSERT_GT (child, 0);
        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signal) << "the signal still ends the program";
        ExpectUnchanged ("signal " + std::to_string (signal));
    }
    // An ignored hang-up (nohup) is left ignored: the export goes on and completes.
    const pid_t child = fork ();
    // The child ignores SIGHUP before writing, so raising it during a rename must neither end the
    // child nor stop the export: the child exits 0 and all three files are in place.
    if (child == 0) {
        ::signal (SIGHUP, SIG_IGN);
        std::string error;
        const bool written = WriteFilesAtomically (files, &error, [&] (const char* step, const std::string&) {
            if (std::string (step) == "rename")
                raise (SIGHUP);
            return 0;
        });
        _exit (written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_EQ (Read (dir / "r-stories.csv"), "new stories");
    EXPECT_EQ (Entries (), 3u);
}

class ExportCommandTest : public TestSupport::AddonTest {
public:
    // registerInterface and initialize run as the host would run them so the menus and their
    // handlers exist; the project gets one story and one wall with bodies of 12 and 8 polygons, 20
    // in all, and the census covers all stories without a marquee.
    void SetUp () override
    {
        AddonTest::SetUp ();
        ASSERT_EQ (client->entries.registerInterface (), NoError);
        ASSERT_EQ (client->entries.initialize (), NoError);
        std::string pattern = (fs::temp_directory_path () / "tessera-export-XXXXXX").string ();
        ASSERT_NE (mkdtemp (pattern.data ()), nullptr);
        dir = pattern;
        host.project.stories.push_back ({0, "", 0.0});
        HostSim::Element wall;
        wall.type = 1;
        wall.bodies = {12, 8};
        host.project.AddElement (wall);
        Data::Instance ().useMarquee = false;
        Data::Instance ().allStories = true;
    }
    void TearDown () override
    {
        // freeData runs before the directory is removed and before the base class's teardown.
        client->entries.freeData ();
        fs::remove_all (dir);
        AddonTest::TearDown ();
    }
    // The export command as the host's menu delivers it.
    GSErrCode Run ()
    {
        // Calls the handler registered for ExportMenuResID with item 1, as when the user picks the
        // export command.
        API_MenuParams params{};
        params.menuItemRef.menuResID = ExportMenuResID;
        params.menuItemRef.itemIndex = 1;
        return client->menuHandlers.at (ExportMenuResID) (&params);
    }
    // Each answer is queued for the next save-file dialog; cancel makes that dialog come back
    // cancelled.
    void Answer (const std::string& path, bool cancel = false)
    {
        HostSim::FileDialogAnswer answer;
        answer.path = path;
        answer.cancel = cancel;
        host.fileDialogAnswers.push_back (answer);
    }

    fs::path dir;
};

TEST_F (ExportCommandTest, IsASecondMenuOfItsOwn)
{
    ASSERT_EQ (client->menus.size (), 2u);
    EXPECT_EQ (client->menus[0].menuStrResID, AddonMenuResID);
    EXPECT_EQ (client->menus[1].menuStrResID, ExportMenuResID);
    EXPECT_EQ (TestSupport::AddonString (ExportMenuResID, 1), "Export Census\xE2\x80\xA6");
}

TEST_F (ExportCommandTest, RefusesWhatItCannotWriteAndSaysWhy)
{
    Answer ((dir / "census.json").string ());
    // Before PopulateTree has run there is no census, so the command fails and says so in the
    // report.
    EXPECT_NE (Run (), NoError) << "no census yet";
    ASSERT_FALSE (host.report.empty ());
    EXPECT_NE (host.report.back ().find ("there is no census to export yet"), std::string::npos) << host.report.back ();

    RefreshData::PopulateTree (Data::Instance ());
    // Once a census exists, a wrong extension, no extension and a folder that does not exist are
    // each refused with a report line giving the path, a colon and the reason.
    const struct {
        std::string name;
        const char* message;
    } cases[] = {
        {"census.xlsx", "expected a file name ending in .csv, .json or .html, found .xlsx"},
        {"census", "expected a file name ending in .csv, .json or .html, found none"},
        {"no-folder/census.csv", "cannot create a file beside it"},
    };
    for (const auto& c : cases) {
        Answer ((dir / c.name).string ());
        EXPECT_NE (Run (), NoError) << c.name;
        EXPECT_NE (host.report.back ().find ((dir / c.name).string () + ": "), std::string::npos)
            << host.report.back ();
        EXPECT_NE (host.report.back ().find (c.message), std::string::npos) << host.report.back ();
    }
    // No refused case leaves a file in the directory.
    EXPECT_TRUE (fs::is_empty (dir)) << "nothing half-written";
}

TEST_F (ExportCommandTest, ACancelledDialogWritesNothingAndAFailingOneIsReported)
{
    RefreshData::PopulateTree (Data::Instance ());
    const size_t lines = host.report.size ();
    // A cancel returns NoError and adds no report line.
    Answer ("", true);
    EXPECT_EQ (Run (), NoError);
    EXPECT_EQ (host.report.size (), lines) << "a cancel is no error";

    // A failing save-file dialog's error code is returned by the command and nothing is written.
    host.failures.Fail ("ACAPI_SaveFileDialog", APIERR_GENERAL);
    Answer ((dir / "census.json").string ());
    EXPECT_EQ (Run (), APIERR_GENERAL);
    EXPECT_NE (host.report.back ().find ("save-file dialog failed"), std::string::npos);
    EXPECT_TRUE (fs::is_empty (dir));
}

TEST_F (ExportCommandTest, CsvIsFourFilesThatAddUpWithAByteOrderMarkWhenTicked)
{
    RefreshData::PopulateTree (Data::Instance ());
    const std::string bom = "\xEF\xBB\xBF";
    // host.dialogChecked is the state of the byte order mark box in the save dialog; the same
    // r.csv answer runs unticked and then ticked, each run writing r.csv with r-kinds, r-stories
    // and r-elements beside it. The parts file is only a header since no library part is placed,
    // and the wall shows as one kind, one story row and one element of 20 polygons, 100.000
    // percent.
    for (const bool ticked : {false, true}) {
        host.dialogChecked = ticked;
        Answer ((dir / "r.csv").string ());
        ASSERT_EQ (Run (), NoError) << host.report.back ();
        const std::string mark = ticked ? bom : "";
        const std::string parts = Read (dir / "r.csv"), kinds = Read (dir / "r-kinds.csv"),
                          stories = Read (dir / "r-stories.csv"), elements = Read (dir / "r-elements.csv");
        EXPECT_EQ (parts, mark + "rank,kind,part,unique_id,placements,polygons,share_percent,detail_level,stories,"
                                 "level_0_polygons,level_0_saves,level_1_polygons,level_1_saves,level_2_polygons,"
                                 "level_2_saves,levels_estimated\r\n");
        const std::string kindsStart = mark + "kind,elements,polygons,share_percent,stories\r\nWall,1,20,100.000,0\r\n";
        EXPECT_EQ (kinds.substr (0, kindsStart.size ()), kindsStart);
        EXPECT_EQ (stories, mark +
                                "story_index,story_number,story_name,elements,polygons,Wall elements,Wall polygons\r\n"
                                "0,0,,1,20,1,20\r\n");
        EXPECT_EQ (elements, mark +
                                 "rank,kind,story_index,story_number,story_name,unique_id,part,polygons,share_percent,"
                                 "ifc_global_id,ifc_name\r\n1,Wall,0,0,,1:1,,20,100.000,,\r\n");
    }
    // The ticked run replaced the four files of the unticked one, so four entries remain.
    EXPECT_EQ (Entries (dir), 4u);

    // With r-stories.csv read-only the export is refused, and r.csv still starts with the byte
    // order mark from the ticked run, so no file changed.
    ASSERT_EQ (chmod ((dir / "r-stories.csv").c_str (), 0444), 0);
    host.dialogChecked = false;
    Answer ((dir / "r.csv").string ());
    EXPECT_NE (Run (), NoError);
    EXPECT_NE (host.report.back ().find ((dir / "r-stories.csv").string () + ": cannot write: the file is read-only"),
               std::string::npos)
        << host.report.back ();
    EXPECT_EQ (Read (dir / "r.csv").substr (0, 3), bom) << "the parts file is left as it was";
}

TEST_F (ExportCommandTest, TheBudgetTypedInTheDialogReachesTheExport)
{
    RefreshData::PopulateTree (Data::Instance ());
    HostSim::FileDialogAnswer answer;
    answer.path = (dir / "census.json").string ();
    answer.hasOption = true;
    // The number typed in the dialog's option field, 15, is written as the JSON's budget; the
    // dialog's title is item 1 of string list 160.
    answer.option = 15;
    host.fileDialogAnswers.push_back (answer);
    ASSERT_EQ (Run (), NoError);
    const nlohmann::json doc = nlohmann::json::parse (Read (dir / "census.json"));
    EXPECT_EQ (doc["budget"], 15);
    EXPECT_EQ (doc["total"]["polygons"], 20);
    EXPECT_EQ (doc["stories"][0]["polygons"], 20);
    ASSERT_EQ (host.fileDialogsShown.size (), 1u);
    EXPECT_EQ (host.fileDialogsShown[0], TestSupport::AddonString (160, 1));
}

// The heaviest elements and the stories' names as the host has them, in the JSON and the
// elements' CSV: kinds, placements and an imported model's IFC identities, the lightest cut off at
// the bound, an element without polygons never listed.
TEST_F (ExportCommandTest, TheHeaviestElementsCarryTheirStoriesAndIfcIdentities)
{
    // A story name with quotes and one starting with = exercise escaping in the JSON and
    // neutralising in the CSV.
    host.project.stories[0].name = "Ground \"floor\"";
    host.project.stories.push_back ({1, "=Roof", 3.0});
    HostSim::LibPart tree;
    tree.guid = "{TREE}";
    tree.name = "Fig Tree";
    // Placement 6:1 of this part has bodies of 500 and 100 polygons, 600 in all; with the wall's
    // 20 and slabs of 1 to 30, 465 together, the total is 1085 over 32 counted elements, the zone
    // not among them.
    tree.EditBodies () = {500, 100};
    host.project.AddLibPart (tree);
    HostSim::Element placement;
    placement.type = 6;
    placement.story = 1;
    placement.libInd = 1;
    host.project.AddElement (placement);
    HostSim::Element zone;   // no 3D model: no polygons
    zone.type = 17;
    zone.has3D = false;
    host.project.AddElement (zone);
    for (Int32 i = 0; i < 30; ++i) {   // slabs 8:1 .. 8:30 of 1 to 30 polygons
        HostSim::Element slab;
        slab.type = 8;
        slab.story = 1;
        slab.bodies = {i + 1};
        host.project.AddElement (slab);
    }
    // The project file's text holds IFC identities for 6:1 and 8:30 only, and the one for 8:30 has
    // no name.
    host.project.ifcImported = true;
    host.project.fileText.assign (R"({"version": 1, "ifcImport": {}, "elements": [
        {"type": 6, "index": 1, "ifc": {"globalId": "3vB2YO$MX4xv5uCqZZG05x", "name": "Fig \u00c4"}},
        {"type": 8, "index": 30, "ifc": {"globalId": "0TessSlab000000000030"}}]})");
    RefreshData::PopulateTree (Data::Instance ());
    Answer ((dir / "census.json").string ());
    ASSERT_EQ (Run (), NoError) << host.report.back ();
    const nlohmann::json doc = nlohmann::json::parse (Read (dir / "census.json"));
    EXPECT_EQ (doc["stories"][0]["name"], "Ground \"floor\"");
    EXPECT_EQ (doc["stories"][1]["name"], "=Roof");
    const nlohmann::json& elements = doc["heaviestElements"];
    // By polygons: the part placement first, slabs 30 down to 21 at indices 1 to 10, the wall
    // ahead of slab 20 on their tie at 11 and 12, then slabs 19 down to 8 at indices 13 to 24,
    // where the bound of 25 stops.
    ASSERT_EQ (elements.size (), 25u) << "a bound of 25 of 32 counted elements";
    // The share is 600 / 1085, 55.2995 percent, rounded to three decimals as 55.300, the value the
    // CSV row below shows too.
    const nlohmann::json tree0 = {{"rank", 1},
                                  {"type", 6},
                                  {"kind", "Object"},
                                  {"story", 1},
                                  {"storyName", "=Roof"},
                                  {"uniqueId", "6:1"},
                                  {"part", "Fig Tree"},
                                  {"polygons", 600},
                                  {"share", std::round (600.0 / 1085.0 * 100000.0) / 1000.0},
                                  {"ifcGlobalId", "3vB2YO$MX4xv5uCqZZG05x"},
                                  {"ifcName", "Fig \xC3\x84"}};
    EXPECT_EQ (elements[0], tree0);
    EXPECT_EQ (elements[1]["uniqueId"], "8:30");
    EXPECT_EQ (elements[1]["ifcGlobalId"], "0TessSlab000000000030");
    EXPECT_EQ (elements[1]["ifcName"], "") << "an entity without a Name";
    EXPECT_EQ (elements[1]["part"], nullptr);
    EXPECT_EQ (elements[2]["uniqueId"], "8:29");
    EXPECT_EQ (elements[2]["ifcGlobalId"], nullptr) << "a model's element the import did not note";
    EXPECT_EQ (elements[11]["uniqueId"], "1:1") << "the wall's 20 polygons tie with slab 20's: walls first";
    EXPECT_EQ (elements[11]["storyName"], "Ground \"floor\"");
    EXPECT_EQ (elements[12]["uniqueId"], "8:20");
    EXPECT_EQ (elements[24]["uniqueId"], "8:8") << "the lightest slabs cut off";
    for (const nlohmann::json& e : elements)
        EXPECT_NE (e["kind"], "Zone");

    // The census.csv export writes census-elements.csv in the same order: slab 30 has 30 / 1085 =
    // 2.765 percent and the wall 20 / 1085 = 1.843, the =Roof name gets its apostrophe and quotes,
    // and Ground "floor" has its quotes doubled.
    Answer ((dir / "census.csv").string ());
    ASSERT_EQ (Run (), NoError) << host.report.back ();
    const std::string csv = Read (dir / "census-elements.csv");
    const std::string start = "rank,kind,story_index,story_number,story_name,unique_id,part,polygons,share_percent,"
                              "ifc_global_id,ifc_name\r\n"
                              "1,Object,1,1,\"'=Roof\",6:1,Fig Tree,600,55.300,3vB2YO$MX4xv5uCqZZG05x,Fig \xC3\x84\r\n"
                              "2,Slab,1,1,\"'=Roof\",8:30,,30,2.765,0TessSlab000000000030,\r\n";
    EXPECT_EQ (csv.substr (0, start.size ()), start);
    EXPECT_NE (csv.find ("\r\n12,Wall,0,0,\"Ground \"\"floor\"\"\",1:1,,20,1.843,,\r\n13,Slab,"), std::string::npos)
        << csv;
    // Story 1 counts 31 elements, the part placement and the 30 slabs.
    EXPECT_NE (Read (dir / "census-stories.csv").find ("\r\n1,1,\"'=Roof\",31,"), std::string::npos);
}

}   // namespace
