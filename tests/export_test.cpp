// Census exports: CSV fields as RFC 4180 wants them, text made valid UTF-8, files written whole or
// not at all, and the export command's answers for a missing census, a wrong extension, a cancelled
// or failing save-file dialog and a budget typed into it.
#include "TestHost.h"

#include "census/RefreshData.h"
#include "export/AtomicFile.h"
#include "export/ExportCommand.h"
#include "export/ExportText.h"
#include "store/Data.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string Read (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf ();
    return text.str ();
}

TEST (ExportText, CsvFieldsAreQuotedOnlyWhenTheyMustBe)
{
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
    EXPECT_EQ (ExportText::CsvRecord ({"a", "b,c", "12"}), "a,\"b,c\",12\r\n");
}

TEST (ExportText, InvalidUtf8BecomesReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string text, valid;
    } cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9", "caf" + replacement},                              // a Latin-1 byte
        {"\xC0\x80", replacement + replacement},                       // an overlong zero
        {"\xED\xA0\x80", replacement + replacement + replacement},     // a surrogate
        {"\xF0\x9F\x8C\xB3 tree", "\xF0\x9F\x8C\xB3 tree"},            // four bytes, valid
        {"cut \xE2\x80", "cut " + replacement + replacement},          // cut at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ (ExportText::ValidUtf8 (c.text), c.valid);
}

TEST (ExportText, HtmlAndNumbersAreWrittenTheSameInEveryLocale)
{
    EXPECT_EQ (ExportText::Html ("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
    EXPECT_EQ (ExportText::Fixed (12.3456, 3), "12.346");
    EXPECT_EQ (ExportText::Grouped (1234567), "1\xE2\x80\xAF" "234\xE2\x80\xAF" "567");
    EXPECT_EQ (ExportText::Grouped (-999), "-999");
}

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

TEST_F (AtomicFileTest, ReplacesAFileWholeAndKeepsItsPermissions)
{
    const fs::path target = dir / "census.csv";
    {
        std::ofstream (target) << "old";
    }
    ASSERT_EQ (chmod (target.c_str (), 0640), 0);
    std::string error;
    ASSERT_TRUE (WriteFileAtomically (target.string (), "new text", &error)) << error;
    EXPECT_EQ (Read (target), "new text");
    struct stat info;
    ASSERT_EQ (stat (target.c_str (), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0640u);
    EXPECT_EQ (Entries (), 1u) << "nothing left beside it";
}

TEST_F (AtomicFileTest, AFailureNamesTheFileAndLeavesNothingBehind)
{
    std::string error;
    const fs::path missingFolder = dir / "no-such-folder" / "census.json";
    EXPECT_FALSE (WriteFileAtomically (missingFolder.string (), "{}", &error));
    EXPECT_EQ (error.rfind (missingFolder.string () + ": cannot create a file beside it: ", 0), 0u) << error;

    const fs::path folder = dir / "a-folder.html";
    fs::create_directory (folder);
    EXPECT_FALSE (WriteFileAtomically (folder.string (), "<html>", &error));
    EXPECT_NE (error.find ("expected a regular file"), std::string::npos) << error;
    EXPECT_TRUE (fs::is_directory (folder));
    EXPECT_EQ (Entries (), 1u);
}

class ExportCommandTest : public TestSupport::AddonTest {
public:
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
        client->entries.freeData ();
        fs::remove_all (dir);
        AddonTest::TearDown ();
    }
    // The export command as the host's menu delivers it.
    GSErrCode Run ()
    {
        API_MenuParams params{};
        params.menuItemRef.menuResID = ExportMenuResID;
        params.menuItemRef.itemIndex = 1;
        return client->menuHandlers.at (ExportMenuResID) (&params);
    }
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
    EXPECT_NE (Run (), NoError) << "no census yet";
    ASSERT_FALSE (host.report.empty ());
    EXPECT_NE (host.report.back ().find ("there is no census to export yet"), std::string::npos) << host.report.back ();

    RefreshData::PopulateTree ();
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
        EXPECT_NE (host.report.back ().find ((dir / c.name).string () + ": "), std::string::npos) << host.report.back ();
        EXPECT_NE (host.report.back ().find (c.message), std::string::npos) << host.report.back ();
    }
    EXPECT_TRUE (fs::is_empty (dir)) << "nothing half-written";
}

TEST_F (ExportCommandTest, ACancelledDialogWritesNothingAndAFailingOneIsReported)
{
    RefreshData::PopulateTree ();
    const size_t lines = host.report.size ();
    Answer ("", true);
    EXPECT_EQ (Run (), NoError);
    EXPECT_EQ (host.report.size (), lines) << "a cancel is no error";

    host.failures.Fail ("ACAPI_SaveFileDialog", APIERR_GENERAL);
    Answer ((dir / "census.json").string ());
    EXPECT_EQ (Run (), APIERR_GENERAL);
    EXPECT_NE (host.report.back ().find ("save-file dialog failed"), std::string::npos);
    EXPECT_TRUE (fs::is_empty (dir));
}

TEST_F (ExportCommandTest, TheBudgetTypedInTheDialogReachesTheExport)
{
    RefreshData::PopulateTree ();
    HostSim::FileDialogAnswer answer;
    answer.path = (dir / "census.json").string ();
    answer.hasOption = true;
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

}   // namespace
