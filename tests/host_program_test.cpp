// The host program's session: the script parser's messages and accepted forms, and the runner on
// host-level actions (events by mask, open, close, save, merge, menu, palette messages, undo,
// cancel, modal answers) with the add-on bound in process. Handlers are installed through the
// host's table, as any add-on installs them.
#include "TestHost.h"

#include "dg/ListBox.h"
#include "dg/Palette.h"
#include "dg/PanelObserver.h"
#include "dg/PanelState.h"
#include "dg/TabControl.h"
#include "dg/TabPage.h"
#include "dg/TextRenderer.h"
#include "gs/MemoryHandle.h"
#include "host/Dlg_ErrorMessage.h"
#include "host/ResourceModuleLock.h"
#include "hostsim/PartsSummary.h"
#include "hostsim/ProjectFile.h"
#include "hostsim/SessionScript.h"
#include "hostsim/SessionScriptRun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using HostSim::Outcome;
using HostSim::ScriptAction;
using HostSim::SessionScript;

// ---- the parser -------------------------------------------------------------------------

TEST (SessionScriptParser, BadLinesNameFileLineAndWhatWasExpected)
{
    // Each case must be refused with a message that begins with "s.txt:" and the listed text; the
    // prefix match lets long lists, such as the accepted actions, be cut short here. Lines are
    // counted with blanks and comments included, so in the second case click is on the fourth
    // line. Numbers are checked against their ranges: 32768 is past 32767, and 99999999999 does
    // not fit a 32-bit value.
    struct Case {
        const char* text;
        const char* message;   // the whole message after "s.txt:"
    };
    const Case cases[] = {
        {"clik 1 2", "1: unknown action 'clik'; expected one of menu, click,"},
        {"menu\n\n  # note\nclick 32514", "4: click: expected an item number (1 to 32767), found the end of the line"},
        {"click 0 2", "1: click: expected a dialog number (1 to 32767), found '0'"},
        {"click 32768 2", "1: click: expected a dialog number (1 to 32767), found '32768'"},
        {"click 32514 2x", "1: click: expected an item number (1 to 32767), found '2x'"},
        {"edit 32510 3 99999999999", "1: edit: expected a value (-2147483648 to 2147483647), found '99999999999'"},
        {"edit 32510 3 -", "1: edit: expected a value"},
        {"menu now", "1: menu: expected the end of the line, found 'now'"},
        {"print everything",
         "1: print: expected what to print (report, palette, selection, module-data, dialogs, host-calls, menu), found 'everything'"},
        {"print", "1: print: expected what to print (report, palette, selection, module-data, dialogs, host-calls, menu), found the end "
                  "of the line"},
        {"list-click 32513 6 1 5 command command", "1: list-click: expected a modifier key not named before"},
        {"double-click 32513 6 1",
         "1: double-click: expected a horizontal offset in pixels (0 to 32767), found the end of the line"},
        {"select-rows 32513 6", "1: select-rows: expected a row number (1 to 32767) or row \"TEXT\", found the end of the line"},
        {"select-rows 32513 6 0", "1: select-rows: expected a row number (1 to 32767), found '0'"},
        {"select-rows 32513 6 Fig", "1: select-rows: expected a row number (1 to 32767) or row \"TEXT\", found 'Fig'"},
        {"list-click 32513 6 row Fig 5", "1: list-click: expected a row's text in double quotes, found 'Fig'"},
        {"list-click 32513 6 row \"\" 5", "1: list-click: expected a row's text in double quotes, found '\"\"'"},
        {"list-click 32513 6 row \"Fig Tree 5", "1: list-click: expected a row's text in double quotes, found '\"Fig Tree 5'"},
        {"list-click 32513 6 row \"Fig\"x 5", "1: list-click: expected a row's text in double quotes, found '\"Fig\"x'"},
        {"double-click 32513 6 row \"Fig Tree\"", "1: double-click: expected a horizontal offset in pixels (0 to 32767), found the end"},
        {"answer frobnicate", "1: answer: expected an answer (click, check, uncheck, select, list-click, double-click, "
                              "hotkey, close-box, done), found 'frobnicate'"},
        {"answer hotkey f1", "1: answer: expected a key (enter, tab, back, delete, escape, up, down, left, right or "
                             "one character), found 'f1'"},
        {"answer 0 click 1", "1: answer: expected a dialog number (1 to 32767), found '0'"},
        {"answer select 2", "1: answer: expected a row number (1 to 32767), found the end of the line"},
        {"open", "1: open: expected a project file, found the end of the line"},
        {"event 0", "1: event: expected a project event number (1 to 2147483647), found '0'"},
        {"cancel-at-poll -1", "1: cancel-at-poll: expected a poll number (1 to 2147483647), found '-1'"},
        {"resize 32510 -5 10", "1: resize: expected a width in pixels (1 to 32767), found '-5'"},
        {"resize window 5 5", "1: resize: expected a dialog number (1 to 32767) or palette, found 'window'"},
        {"close-box palette now", "1: close-box: expected the end of the line, found 'now'"},
        {"popup 32512 2 0", "1: popup: expected a pop-up entry (1 to 32767), found '0'"},
        {"check 128", "1: check: expected an item number (1 to 32767), found the end of the line"},
        {"fail GDAT", "1: fail: expected an error code (a nonzero whole number, or 0x and 1 to 8 hex digits), found "
                      "the end of the line"},
        {"fail GDAT 0x123456789", "1: fail: expected an error code"},
        {"fail GDAT 0xZZ", "1: fail: expected an error code"},
        {"fail GDAT 0", "1: fail: expected an error code"},
        {"fail GDAT -5 0", "1: fail: expected the first failing call (1 to 2147483647), found '0'"},
        {"fail GDAT -5 1 2 3", "1: fail: expected the end of the line, found '3'"},
        {"set-level \"Fig Tree\"", "1: set-level: expected a level's name or number (in double quotes when it holds a "
                                   "blank), found the end of the line"},
        {"set-level \"Fig Tree Block", "1: set-level: expected a library part's name or unique ID (in double quotes "
                                       "when it holds a blank), found '\"Fig Tree Block'"},
        {"set-level Fig Tree Block", "1: set-level: expected the end of the line, found 'Block'"},
    };
    // Each case parses into a fresh script, so no step of an earlier case remains.
    for (const Case& c : cases) {
        SessionScript script;
        std::string error;
        EXPECT_FALSE (HostSim::ParseSessionScript ("s.txt", c.text, &script, &error)) << c.text;
        EXPECT_EQ (error.rfind (std::string ("s.txt:") + c.message, 0), 0u) << c.text << "\n  got: " << error;
    }
}

TEST (SessionScriptParser, ZeroByteIsAnErrorNotAnEnd)
{
    SessionScript script;
    std::string error;
    // The length 16 keeps the zero byte and the text after it in the string: "menu\n" is 5 bytes
    // and "undo" 4, so the zero is the tenth byte, reported on the second line instead of ending
    // the text there.
    EXPECT_FALSE (HostSim::ParseSessionScript ("z.txt", std::string ("menu\nundo\0 menu\n", 16), &script, &error));
    EXPECT_EQ (error, "z.txt:2: a zero byte; expected text");
}

TEST (SessionScriptParser, CommentsBlanksTabsAndLineEndsAreReadAsAUserWroteThem)
{
    // Twelve lines give ten steps: the comment line and the blank line make none, so "menu" is on
    // the third line. The lines mix CRLF and LF endings, a trailing comment and a leading tab.
    const std::string text = "# a session\r\n"
                             "\r\n"
                             "menu   # first click\r\n"
                             "\tlist-click 32513 6 2 140 option command\n"
                             "edit 32510 3 -1\n"
                             "check 128 5\n"
                             "answer 32402 select 2 3\n"
                             "answer hotkey\n"
                             "select-rows 32513 6 1 4\n"
                             "close-box\n"
                             "resize palette 300 420\n"
                             "open other.json";
    SessionScript script;
    std::string error;
    ASSERT_TRUE (HostSim::ParseSessionScript ("s.txt", text, &script, &error)) << error;
    ASSERT_EQ (script.steps.size (), 10u);

    EXPECT_EQ (script.steps[0].action, ScriptAction::Menu);
    EXPECT_EQ (script.steps[0].line, 3);
    const auto& click = script.steps[1];
    EXPECT_EQ (click.action, ScriptAction::ListClick);
    EXPECT_EQ (click.line, 4);
    // A step's text is its line without the leading tab, the line ending or a comment.
    EXPECT_EQ (click.text, "list-click 32513 6 2 140 option command");
    EXPECT_EQ (click.panel, 32513);
    EXPECT_EQ (click.item, 6);
    EXPECT_EQ (click.row, 2);
    EXPECT_EQ (click.number, 140);
    // Modifiers are combined as bit flags, so their order on the line does not matter.
    EXPECT_EQ (click.modifiers, DG::Key::Command | DG::Key::Option);
    EXPECT_EQ (script.steps[2].number, -1);

    // "check 128 5" is read as an answer for dialog 128, not as an action of its own: step kind
    // Answer with action Check.
    const auto& check = script.steps[3];
    EXPECT_EQ (check.action, ScriptAction::Answer);
    EXPECT_EQ (check.answer.action, DG::Answer::Action::Check);
    EXPECT_EQ (check.answer.item, 5);
    EXPECT_EQ (check.answer.resourceId, 128);
    const auto& select = script.steps[4].answer;
    EXPECT_EQ (select.action, DG::Answer::Action::SelectRow);
    EXPECT_EQ (select.item, 2);
    EXPECT_EQ (select.row, 3);
    EXPECT_EQ (select.resourceId, 32402);
    EXPECT_EQ (script.steps[5].answer.action, DG::Answer::Action::Key);
    // "answer hotkey" without a key is read as Escape.
    EXPECT_EQ (script.steps[5].answer.key, DG::Key::Escape);
    EXPECT_EQ (script.steps[6].rows, (std::vector<Int16>{1, 4}));
    EXPECT_EQ (script.steps[7].panel, 0) << "close-box without a dialog: the palette";
    EXPECT_EQ (script.steps[8].action, ScriptAction::Resize);
    EXPECT_EQ (script.steps[8].panel, 0) << "the palette";
    EXPECT_EQ (script.steps[8].number, 300);
    EXPECT_EQ (script.steps[8].height, 420);
    EXPECT_EQ (script.steps[9].path, "other.json");
}

TEST (SessionScriptParser, RowsByTheirTextAreQuotedWordsKeptForTheRun)
{
    const std::string text = "double-click 32513 6 row \"Fig Tree\" 40 command  # the tree\n"
                             "select-rows 32513 6 2 row \"# not a comment\" row \"Sofa\"\n"
                             "list-click 32513 6 7 5\n";
    SessionScript script;
    std::string error;
    ASSERT_TRUE (HostSim::ParseSessionScript ("s.txt", text, &script, &error)) << error;
    ASSERT_EQ (script.steps.size (), 3u);
    // A row named by its text leaves row at 0 and puts the text in rowTexts, to be looked up when
    // the step runs.
    EXPECT_EQ (script.steps[0].row, 0);
    EXPECT_EQ (script.steps[0].rowTexts, (std::vector<std::string>{"Fig Tree"}));
    EXPECT_EQ (script.steps[0].number, 40);
    EXPECT_EQ (script.steps[0].modifiers, DG::Key::Command);
    EXPECT_EQ (script.steps[0].text, "double-click 32513 6 row \"Fig Tree\" 40 command");
    // rows and rowTexts run in parallel: a numbered row has an empty text, and a named row has
    // number 0. A # inside the quotes starts no comment.
    EXPECT_EQ (script.steps[1].rows, (std::vector<Int16>{2, 0, 0}));
    EXPECT_EQ (script.steps[1].rowTexts, (std::vector<std::string>{"", "# not a comment", "Sofa"}));
    EXPECT_EQ (script.steps[2].row, 7);
    EXPECT_TRUE (script.steps[2].rowTexts.empty ());
}

TEST (SessionScriptParser, UnreadableFileNamesTheFile)
{
    SessionScript script;
    std::string error;
    // A path that cannot be opened is refused with a message beginning with the path.
    EXPECT_FALSE (HostSim::LoadSessionScript ("/nonexistent/s.txt", &script, &error));
    EXPECT_EQ (error.rfind ("/nonexistent/s.txt: cannot read the session script", 0), 0u) << error;
    // A folder opens for reading on this system but is no script: refused, never an empty session.
    EXPECT_FALSE (HostSim::LoadSessionScript ("/tmp", &script, &error));
    EXPECT_EQ (error, "/tmp: is a folder; expected a session script file");
}

TEST (SessionScriptParser, AByteOrderMarkBeforeTheFirstLineIsReadPast)
{
    SessionScript script;
    std::string error;
    // "\xEF\xBB\xBF" is the UTF-8 byte order mark; before the first line it is skipped.
    ASSERT_TRUE (HostSim::ParseSessionScript ("b.txt", "\xEF\xBB\xBFmenu\r\nundo\n", &script, &error)) << error;
    ASSERT_EQ (script.steps.size (), 2u);
    EXPECT_EQ (script.steps[0].action, ScriptAction::Menu);
    // Only at the very start: elsewhere the mark is a word like any other.
    EXPECT_FALSE (HostSim::ParseSessionScript ("b.txt", "menu\n\xEF\xBB\xBFundo\n", &script, &error));
    // Only the head of the message is pinned; the list of actions is taken from the message
    // itself.
    EXPECT_EQ (error, "b.txt:2: unknown action '\\xef\\xbb\\xbfundo'; expected one of " +
                          error.substr (error.find ("menu, ")));
}

// An excerpt keeps at most 60 bytes and then gives the full length; bytes such as 0x01, ESC and
// the backslash are shown as \xNN, each still counting as one of the 60.
TEST (SessionScriptParser, MessagesQuoteAShortEscapedExcerptOfWhatWasFound)
{
    struct Case {
        std::string text;
        std::string message;   // the whole message after "s.txt:1: "
    };
    // Three million bytes of 0x01 make a very long line: the message still quotes 60 escaped bytes
    // and counts all 3000000.
    const std::string junk (3000000, '\x01');
    const Case cases[] = {
        {"menu " + std::string (100, 'x'),
         "menu: expected the end of the line, found '" + std::string (60, 'x') + "... (100 bytes)'"},
        {"menu " + junk, "menu: expected the end of the line, found '" + [] {
             std::string escaped;
             for (int i = 0; i < 60; ++i)
                 escaped += "\\x01";
             return escaped;
         }() + "... (3000000 bytes)'"},
        {"print \x1b[2Jreport\\", "print: expected what to print (report, palette, selection, module-data, dialogs, "
                                    "host-calls, menu), found '\\x1b[2Jreport\\x5c'"},
    };
    for (const Case& c : cases) {
        SessionScript script;
        std::string error;
        EXPECT_FALSE (HostSim::ParseSessionScript ("s.txt", c.text, &script, &error));
        EXPECT_EQ (error, "s.txt:1: " + c.message);
    }
}

// ---- the parts summary ------------------------------------------------------------------

TEST (PartsSummary, AnExportOfAnotherShapeIsRefusedNamingWhereAndPrintsNothing)
{
    // One part object up to its polygons value; each case completes it differently.
    const std::string part = R"({ "name": "A", "kind": "Door", "uniqueId": "x", "placements": 1, "polygons": )";
    const struct {
        std::string text;
        std::string message;   // what the error holds after the file's name
    } cases[] = {
        {"{", ": expected a census export"},
        {R"({ "format": 7, "parts": [] })", ": expected a census export"},
        {R"({ "format": "tessera-census", "parts": [)" + part + R"("many", "share": 1, "lowerLevelOffered": false }] })",
         "($.parts[0].polygons: expected a number, found text \"many\")"},
        {R"({ "format": "tessera-census", "parts": [)" + part + R"(5, "share": 1 }] })",
         "($.parts[0]: expected a member lowerLevelOffered, found none)"},
        {R"({ "format": "tessera-census", "parts": [], "heaviestElements": [{ "kind": "Wall" }] })",
         ": $.heaviestElements: expected kind, story"},
    };
    const std::string path = ::testing::TempDir () + "summary.json";
    for (const auto& c : cases) {
        // Each case rewrites the same temporary file in binary, so the bytes land as given.
        std::ofstream (path, std::ios::binary) << c.text;
        std::ostringstream out;
        std::string error;
        // The error must begin with the file's path and hold the listed locator, and nothing may
        // be printed before the refusal.
        EXPECT_FALSE (HostSim::PrintPartsSummary (path, out, &error)) << c.text;
        EXPECT_NE (error.find (c.message), std::string::npos) << error;
        EXPECT_EQ (error.rfind (path, 0), 0u) << error;
        EXPECT_TRUE (out.str ().empty ()) << c.text;
    }
    std::remove (path.c_str ());
}

// ---- the runner -------------------------------------------------------------------------

// What the handlers below saw; cleared by each test.
std::vector<Int32> events;
// Globals, since the handlers are plain function pointers with no context of their own;
// SessionTest::SetUp clears and refills them for each test.
std::vector<API_MenuParams> menuCalls;
std::vector<std::pair<Int32, Int32>> paletteMessages;
// The running test's client and host table, so a handler can call back into the host as an add-on
// does.
API_Client currentClient = nullptr;
const API_HostTable* currentTable = nullptr;

GSErrCode RecordEvent (API_NotifyEventID event, Int32)
{
    // Records each event it is called with; the mask given at registration decides which calls
    // come.
    events.push_back (event);
    return NoError;
}

// Stores "saved" as the add-on's block before every store, as an add-on writing its settings.
GSErrCode StoreBeforeSave (API_NotifyEventID event, Int32)
{
    events.push_back (event);
    // Event 8 is the one the save test sees before the store, so the block is stored then: 5 bytes
    // "saved" with version 7. The handle is freed right after the call, and the saved file still
    // holds "saved".
    if (event == 8) {
        API_ModulData record{};
        record.dataVersion = 7;
        record.dataHdl = BMAllocateHandle (5);
        std::memcpy (*record.dataHdl, "saved", 5);
        currentTable->modulDataStore (currentClient, &record);
        BMKillHandle (&record.dataHdl);
    }
    return NoError;
}

GSErrCode RecordMenu (const API_MenuParams* params)
{
    // Keeps a copy of each call's parameters for the test to inspect.
    menuCalls.push_back (*params);
    return NoError;
}

GSErrCode RecordPaletteMessage (Int32 reference, API_PaletteMessageID message)
{
    // Records the window's reference and the message, in the order the host calls.
    paletteMessages.emplace_back (reference, message);
    return NoError;
}

// Concatenates the first and second blocks into the destination.
GSErrCode ConcatenateBlocks (API_MDSetCmd command, const API_ModulData* first, const API_ModulData* second,
                             API_ModulData* destination)
{
    // Only the merge command is handled; any other command answers NoError and leaves destination
    // untouched.
    if (command != APIMDSetMerge)
        return NoError;
    const USize a = BMGetHandleSize (first->dataHdl), b = BMGetHandleSize (second->dataHdl);
    // The destination's block is allocated here and not freed: with "AB" first and "XY" second the
    // result is "ABXY".
    destination->dataHdl = BMAllocateHandle (a + b);
    std::memcpy (*destination->dataHdl, *first->dataHdl, a);
    std::memcpy (*destination->dataHdl + a, *second->dataHdl, b);
    return NoError;
}

// Shows the error dialog in its numbered form with the check box, as an add-on's command would.
GSErrCode ShowErrorDialog (const API_MenuParams*)
{
    // Records Invoke's result as 1 or 0, so a test can tell how each showing ended.
    Dlg_ErrorMessage dialog (134, true);
    events.push_back (dialog.Invoke () ? 1 : 0);
    return NoError;
}

GSErrCode ShowErrorDialogWithoutBox (const API_MenuParams*)
{
    // Without the check box, so an answer that ticks item 5 finds it hidden.
    Dlg_ErrorMessage dialog (130, false);
    dialog.Invoke ();
    return NoError;
}

// Runs scripts against the host with the add-on's client bound; SetUp resets the handler globals
// and gives each test a folder of its own.
class SessionTest : public TestSupport::AddonTest {
public:
    void SetUp () override
    {
        AddonTest::SetUp ();
        events.clear ();
        menuCalls.clear ();
        paletteMessages.clear ();
        currentClient = client;
        currentTable = &host.Table ();
        // The folder is named after the test so tests share no files; a.json and b.json left by an
        // earlier run are removed, and mkdir -p leaves an existing folder in place.
        dir = ::testing::TempDir () + "session_" + ::testing::UnitTest::GetInstance ()->current_test_info ()->name ();
        std::remove ((dir + "/a.json").c_str ());
        std::remove ((dir + "/b.json").c_str ());
        std::system (("mkdir -p '" + dir + "'").c_str ());
    }

    std::string Write (const std::string& name, const std::string& text)
    {
        // Writes the text byte for byte and returns the full path, for Open or for a script that
        // names the file.
        const std::string path = dir + "/" + name;
        std::ofstream (path, std::ios::binary) << text;
        return path;
    }

    static std::string Read (const std::string& path)
    {
        // Reads the whole file as bytes.
        std::ifstream file (path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf ();
        return text.str ();
    }

    // Parses and runs `text` as a script that lies in the test's folder.
    Outcome Run (HostSim::Session& session, const std::string& text)
    {
        // The script is named "s.txt", so each step message begins with "s.txt:" and the line. A
        // parse failure is reported, but whatever steps were parsed still run.
        SessionScript script;
        std::string error;
        EXPECT_TRUE (HostSim::ParseSessionScript ("s.txt", text, &script, &error)) << error;
        // Relative paths in open and merge steps are taken from the test's folder.
        script.directory = dir;
        return HostSim::RunSessionScript (session, script);
    }

    void CatchEvents (Int32 mask, APIProjectEventHandlerProc handler = &RecordEvent)
    {
        // Registers the handler for the events whose bits are in mask.
        ASSERT_EQ (host.Table ().notifyCatchProjectEvent (client, mask, handler), NoError);
    }

    std::string dir;
    std::ostringstream out;
};

TEST_F (SessionTest, EventsReachOnlyAHandlerWhoseMaskHoldsTheirBit)
{
    HostSim::Session session (host, *client, out);
    // The mask 8 | 32 | 256 lets through only events 8, 32 and 256; events 1, 16, 64 and 4 have no
    // bit in it.
    CatchEvents (8 | 32 | 256);
    ASSERT_TRUE (Run (session, "event 1\nevent 8\nevent 16\nevent 32\nevent 64\nevent 256\nevent 4\n").IsOk ());
    EXPECT_EQ (events, (std::vector<Int32>{8, 32, 256}));

    events.clear ();
    // A null handler with a full mask is called for nothing.
    ASSERT_EQ (host.Table ().notifyCatchProjectEvent (client, 0xFF, nullptr), NoError);
    ASSERT_TRUE (Run (session, "event 8\nevent 32\n").IsOk ());
    EXPECT_TRUE (events.empty ()) << "a mask without a handler catches nothing";
}

TEST_F (SessionTest, OpenClosesTheCurrentProjectFirstAndABadFileChangesNothing)
{
    HostSim::Session session (host, *client, out);
    // Each project file has one story named after the file, so the current project can be told by
    // its story's name.
    const std::string first = Write ("a.json", R"({ "version": 1, "stories": [{ "index": 0, "name": "A" }] })");
    Write ("b.json", R"({ "version": 1, "stories": [{ "index": 0, "name": "B" }] })");
    const std::string bad = Write ("bad.json", R"({ "version": 1, "stories": 3 })");
    // The first project is opened before events are caught, so only the script's steps are
    // recorded.
    ASSERT_TRUE (session.Open (first).IsOk ());
    CatchEvents (0xFF);

    ASSERT_TRUE (Run (session, "open b.json\n").IsOk ()) << "a relative path is taken from the script's folder";
    // Opening another project raises 32, the close of the current one, before 4 for the open.
    EXPECT_EQ (events, (std::vector<Int32>{32, 4}));
    EXPECT_EQ (host.project.stories.at (0).name, "B");

    events.clear ();
    // The bad file fails on its "stories" member, and the step after it must not run.
    const Outcome outcome = Run (session, "open bad.json\nevent 8\n");
    EXPECT_EQ (outcome.kind, Outcome::Kind::BadInput);
    // The message carries the script's line, the step's text, the file's path and where in the
    // JSON it went wrong.
    EXPECT_EQ (outcome.message.rfind ("s.txt:1: open bad.json: " + bad + ": $.stories: expected", 0), 0u)
        << outcome.message;
    EXPECT_TRUE (events.empty ()) << "neither a close nor the next step";
    EXPECT_EQ (host.project.stories.at (0).name, "B");
    // The project opened before stays open and unchanged.
    EXPECT_TRUE (session.HasProject ());
}

TEST_F (SessionTest, SaveRaisesTheBeforeStoreEventThenWritesWhatTheAddonStored)
{
    HostSim::Session session (host, *client, out);
    // "note" is a member the host does not read; it must survive the save.
    const std::string path = Write ("a.json", R"({ "version": 1, "note": "kept" })");
    ASSERT_TRUE (session.Open (path).IsOk ());
    CatchEvents (0xFF, &StoreBeforeSave);
    // Events: 8 from the save, 32 from the close.
    ASSERT_TRUE (Run (session, "save\nclose\n").IsOk ());
    EXPECT_EQ (events, (std::vector<Int32>{8, 32}));

    HostSim::Project saved;
    std::string error;
    // Reading the saved file back shows the block the handler stored, under "Tessera", with its
    // version.
    ASSERT_TRUE (HostSim::LoadProject (path, &saved, &error)) << error;
    ASSERT_EQ (saved.moduleData.count ("Tessera"), 1u);
    EXPECT_EQ (saved.moduleData["Tessera"].bytes, "saved");
    EXPECT_EQ (saved.moduleData["Tessera"].version, 7);
    EXPECT_NE (Read (path).find ("\"note\": \"kept\""), std::string::npos) << "members the host does not read survive";

    // After the close no project is open, so the save is refused.
    const Outcome again = Run (session, "save\n");
    EXPECT_EQ (again.message, "s.txt:1: save: no project is open to save");
}

TEST_F (SessionTest, MergeHandsTheHandlerThisProjectsBlockFirstAndKeepsTheResult)
{
    HostSim::Session session (host, *client, out);
    // Module-data bytes are written in hex in the file: "4142" loads as "AB", and "5859" as "XY".
    const std::string mine =
        Write ("a.json", R"({ "version": 1, "moduleData": { "Tessera": { "version": 2, "bytes": "4142" } } })");
    const std::string theirs =
        Write ("b.json", R"({ "version": 1, "moduleData": { "Tessera": { "version": 2, "bytes": "5859" } } })");
    const std::string theirsBefore = Read (theirs);
    ASSERT_TRUE (session.Open (mine).IsOk ());

    // With no merge handler installed the step fails, and this project's block stays "AB".
    const Outcome noHandler = Run (session, "merge b.json\n");
    EXPECT_EQ (noHandler.kind, Outcome::Kind::Failed);
    EXPECT_NE (noHandler.message.find ("installed no module-data merge handler"), std::string::npos)
        << noHandler.message;
    EXPECT_EQ (host.project.moduleData["Tessera"].bytes, "AB");

    ASSERT_EQ (host.Table ().installModulDataMergeHandler (client, &ConcatenateBlocks), NoError);
    // ConcatenateBlocks puts its first block before its second, so "ABXY" shows this project's
    // block is handed first.
    ASSERT_TRUE (Run (session, "merge b.json\n").IsOk ());
    EXPECT_EQ (host.project.moduleData["Tessera"].bytes, "ABXY");
    EXPECT_EQ (Read (theirs), theirsBefore) << "the other project's file is only read";

    // A project without a block takes the other's as it is; one with nothing to give changes nothing.
    host.project.moduleData.clear ();
    ASSERT_TRUE (Run (session, "merge b.json\n").IsOk ());
    EXPECT_EQ (host.project.moduleData["Tessera"].bytes, "XY");
    // c.json has no moduleData member.
    Write ("c.json", R"({ "version": 1 })");
    ASSERT_TRUE (Run (session, "merge c.json\n").IsOk ());
    EXPECT_EQ (host.project.moduleData["Tessera"].bytes, "XY");
}

TEST_F (SessionTest, MenuCallsTheFirstRegisteredMenusHandlerWithItemOne)
{
    HostSim::Session session (host, *client, out);
    // With no menu registered the step fails and says so.
    const Outcome none = Run (session, "menu\n");
    EXPECT_NE (none.message.find ("registered no menu command"), std::string::npos) << none.message;

    // Two menus, 32500 registered first; neither has a handler yet, so the failure names 32500.
    ASSERT_EQ (host.Table ().registerMenu (client, 32500, 32502, 12, 0), NoError);
    ASSERT_EQ (host.Table ().registerMenu (client, 32600, 32602, 12, 0), NoError);
    const Outcome noHandler = Run (session, "menu\n");
    EXPECT_NE (noHandler.message.find ("installed no handler for its menu 32500"), std::string::npos)
        << noHandler.message;

    // Handlers installed in the opposite order; both calls still go to menu 32500, the first
    // registered, with item 1.
    ASSERT_EQ (host.Table ().installMenuHandler (client, 32600, &RecordMenu), NoError);
    ASSERT_EQ (host.Table ().installMenuHandler (client, 32500, &RecordMenu), NoError);
    ASSERT_TRUE (Run (session, "menu\nmenu\n").IsOk ());
    ASSERT_EQ (menuCalls.size (), 2u);
    EXPECT_EQ (menuCalls[0].menuItemRef.menuResID, 32500);
    EXPECT_EQ (menuCalls[0].menuItemRef.itemIndex, 1);
}

TEST_F (SessionTest, PaletteMessagesGoToEveryRegisteredWindow)
{
    HostSim::Session session (host, *client, out);
    // With no window registered the message reaches no one, and the step still succeeds.
    ASSERT_TRUE (Run (session, "palette-message 2\n").IsOk ()) << "no window: nothing to tell";
    ASSERT_EQ (host.Table ().registerModelessWindow (client, 11, &RecordPaletteMessage, 5), NoError);
    ASSERT_EQ (host.Table ().registerModelessWindow (client, 12, &RecordPaletteMessage, 5), NoError);
    ASSERT_TRUE (Run (session, "palette-message 2\npalette-message 3\n").IsOk ());
    // Each message reaches every window in registration order before the next message is sent.
    EXPECT_EQ (paletteMessages, (std::vector<std::pair<Int32, Int32>>{{11, 2}, {12, 2}, {11, 3}, {12, 3}}));
}

TEST_F (SessionTest, UndoRevertsOneStepAndAFailingStepStopsTheScript)
{
    HostSim::Session session (host, *client, out);
    host.project.currentStory = 5;
    // One recorded undo step: undoing it sets the current story to 1.
    host.RecordUndo ([] (HostSim::Project& p) { p.currentStory = 1; });
    CatchEvents (0xFF);
    // The first undo uses the only record, and cancel-at-poll sets host.progress.cancelAtPoll to
    // 3; the second undo, on the third line, has nothing left and fails, so event 8 never runs.
    const Outcome outcome = Run (session, "undo\ncancel-at-poll 3\nundo\nevent 8\n");
    EXPECT_EQ (host.project.currentStory, 1);
    EXPECT_EQ (host.progress.cancelAtPoll, 3);
    EXPECT_EQ (outcome.kind, Outcome::Kind::Failed);
    EXPECT_EQ (outcome.message, "s.txt:3: undo: there is nothing to undo");
    EXPECT_TRUE (events.empty ()) << "the step after the failing one did not run";
}

TEST_F (SessionTest, ModalDialogsAreAnsweredFromTheQueueAndPrinted)
{
    HostSim::Session session (host, *client, out);
    ASSERT_EQ (host.Table ().registerMenu (client, 32500, 32502, 12, 0), NoError);
    ASSERT_EQ (host.Table ().installMenuHandler (client, 32500, &ShowErrorDialog), NoError);
    // "check 128 5" and "answer click 1" queue answers that the first showing uses; the second
    // showing finds the queue empty and closes by its button.
    ASSERT_TRUE (Run (session, "check 128 5\nanswer click 1\nmenu\nmenu\nprint dialogs\n").IsOk ());
    EXPECT_EQ (events, (std::vector<Int32>{1, 0})) << "ticked in the first dialog; the second closes by its button";
    const std::string printed = out.str ();
    // The printout shows the check box unticked, as rendered when the dialog opened, and how each
    // dialog closed.
    EXPECT_NE (printed.find ("[ ] "), std::string::npos) << "rendered as shown, before the answers: " << printed;
    EXPECT_NE (printed.find ("-- dialog 128 closed with OK"), std::string::npos) << printed;
    EXPECT_NE (printed.find ("-- dialog 128 closed with Cancel"), std::string::npos) << printed;
    // Only the dialog no answer reached is noted, with its texts, as nobody saw it.
    const std::vector<std::string> notes = session.UnansweredDialogs ();
    ASSERT_EQ (notes.size (), 1u);
    // The note quotes the add-on's texts AddonString (134, 1) and AddonString (134, 2), joined by
    // " | ".
    EXPECT_EQ (notes[0], "the add-on showed dialog 128 \"Tessera\": " + TestSupport::AddonString (134, 1) + " | " +
                             TestSupport::AddonString (134, 2) + " (closed by its button: no answer was queued)");
}

TEST_F (SessionTest, ANoteOfAnUnansweredDialogGivesTheMeaningOfAHostErrorCode)
{
    HostSim::Session session (host, *client, out);
    {
        // 0x81060196 does not fit a positive Int32: as a signed value it is 2164654486 -
        // 4294967296 = -2130312810, the number the note prints before the hex code and its
        // meaning. 12345 is a code the host has no meaning for.
        Dlg_ErrorMessage dialog (static_cast<Int32> (0x81060196), "ReadValues ()");
        dialog.Invoke ();
        Dlg_ErrorMessage other (static_cast<Int32> (12345), "elsewhere");
        other.Invoke ();
    }
    // Both dialogs were shown with no answer queued, so both are noted, in the order shown.
    const std::vector<std::string> notes = session.UnansweredDialogs ();
    ASSERT_EQ (notes.size (), 2u);
    EXPECT_NE (notes[0].find (": -2130312810 (host error 0x81060196: stored module data of another version, which the "
                              "add-on could not read) | ReadValues ()"),
               std::string::npos)
        << notes[0];
    EXPECT_NE (notes[1].find (": 12345 | elsewhere ("), std::string::npos) << "no meaning for a code the host lacks";
}

TEST_F (SessionTest, RefusedAndUnusedAnswersFailNamingTheirLine)
{
    HostSim::Session session (host, *client, out);
    ASSERT_EQ (host.Table ().registerMenu (client, 32500, 32502, 12, 0), NoError);
    ASSERT_EQ (host.Table ().installMenuHandler (client, 32500, &ShowErrorDialogWithoutBox), NoError);
    // The answer queued on the first line is tried when the menu on the second line shows dialog
    // 128 without its box, so the failure names the second line and the hidden item.
    const Outcome refused = Run (session, "answer check 5\nmenu\n");
    EXPECT_EQ (refused.message.rfind (
                   "s.txt:2: menu: dialog 128 refused an answer: cannot tick item 5 of dialog 128: it is hidden", 0),
               0u)
        << refused.message;

    // A fresh session: the menu's dialog closes by its button before the answer on the second line
    // is queued, and that answer is still unused when the script ends.
    HostSim::Session later (host, *client, out);
    const Outcome unused = Run (later, "menu\nanswer 32402 click 3\n");
    EXPECT_EQ (unused.message, "s.txt:2: the answer was never used: no dialog it fits was shown");
}

TEST_F (SessionTest, FailNamingAnOperationTheHostLacksIsRefusedBeforeAnythingRuns)
{
    HostSim::Session session (host, *client, out);
    SessionScript script;
    std::string error;
    // Accepted names: an API function name, a four-letter selector and a name with a part after a
    // colon.
    const char* const known[] = {"fail ACAPI_Element_Get 5", "fail GDAT 5", "fail SaveProject:rename 5"};
    for (const char* line : known) {
        ASSERT_TRUE (HostSim::ParseSessionScript ("s.txt", line, &script, &error)) << error;
        EXPECT_TRUE (HostSim::CheckSessionScript (session, script).IsOk ()) << line;
    }
    // Misspelt names, a selector nobody registered, a name that differs only in case.
    for (const char* name : {"ACAPI_Element_Gett", "QQQQ", "acapi_element_get", "SaveProject:"}) {
        // The bad fail sits on the second line, after a menu, and the message must name that line.
        ASSERT_TRUE (HostSim::ParseSessionScript ("s.txt", std::string ("menu\nfail ") + name + " 5\n", &script, &error));
        const Outcome checked = HostSim::CheckSessionScript (session, script);
        EXPECT_EQ (checked.kind, Outcome::Kind::BadInput) << name;
        EXPECT_EQ (checked.message.rfind (std::string ("s.txt:2: fail: the host has no operation '") + name + "'", 0), 0u)
            << checked.message;
    }
    // Run does not call CheckSessionScript; the step itself refuses the name, and the switch
    // records no call for it.
    const Outcome ran = Run (session, "fail ACAPI_Element_Gett 5\n");
    EXPECT_EQ (ran.kind, Outcome::Kind::BadInput) << "run unchecked, the step still refuses";
    EXPECT_EQ (host.failures.Calls ("ACAPI_Element_Gett"), 0);
}

TEST_F (SessionTest, LeadingFailLinesReachTheAddonsStartAndLaterOnesWaitForTheirTurn)
{
    const struct {
        const char* text;
        bool starts;
        // Whether the add-on starts, and how many steps stay for after the start.
        size_t left;   // steps left for after the start
    } cases[] = {
        {"fail ACAPI_Register_Menu -5\nmenu\n", false, 1},
        {"fail ACAPI_Register_Menu -5\nfail-clear\nmenu\nfail ACAPI_Register_Menu -5\n", true, 2},
        {"menu\nfail ACAPI_Register_Menu -5\n", true, 2},
    };
    // A leading fail on ACAPI_Register_Menu makes the start fail; fail-clear also counts as
    // leading, so in the second case both leading lines run before the start and two steps remain;
    // in the third no line is leading, and both stay.
    for (const auto& c : cases) {
        // The switch is cleared before each case, so a failure set by the previous case cannot
        // reach this start.
        host.failures.Clear ();
        HostSim::Session session (host, *client, out);
        SessionScript script;
        std::string error;
        ASSERT_TRUE (HostSim::ParseSessionScript ("s.txt", c.text, &script, &error)) << error;
        const Outcome started = HostSim::StartSessionWithScript (session, &script);
        EXPECT_EQ (started.IsOk (), c.starts) << c.text << started.message;
        if (!c.starts) {
            EXPECT_NE (started.message.find ("RegisterInterface answered error"), std::string::npos) << started.message;
        }
        // The leading lines are taken out of the script, so in every case the first step left is
        // the menu.
        ASSERT_EQ (script.steps.size (), c.left) << c.text;
        EXPECT_EQ (script.steps.front ().action, ScriptAction::Menu) << c.text;
        EXPECT_TRUE (session.Finish ().IsOk ());
    }

    // A bad `fail` anywhere refuses the script before its leading lines run or the add-on starts.
    host.failures.Clear ();
    HostSim::Session session (host, *client, out);
    SessionScript script;
    std::string error;
    ASSERT_TRUE (HostSim::ParseSessionScript ("s.txt", "fail ACAPI_Register_Menu -5\nmenu\nfail QQQQ 5\n", &script,
                                              &error));
    // The call count is taken before the start, so any call made during a refused start would
    // show.
    const Int32 calls = host.failures.Calls ("ACAPI_Register_Menu");
    EXPECT_EQ (HostSim::StartSessionWithScript (session, &script).kind, Outcome::Kind::BadInput);
    EXPECT_EQ (host.failures.Calls ("ACAPI_Register_Menu"), calls);
    // A refused script keeps all three of its steps.
    EXPECT_EQ (script.steps.size (), 3u);
}

TEST_F (SessionTest, PrintsSelectionAndModuleDataAsText)
{
    HostSim::Session session (host, *client, out);
    // Kind 1 with two elements, printed in selection order.
    host.project.selection.kind = 1;
    host.project.selection.elements = {{6, 1}, {1, 2}};
    // Version 2, sign 0x4D4D and eight bytes. The literal is split after "\0" so the following "3"
    // is not read into an octal escape, and the length 8 keeps the zero bytes.
    host.project.moduleData["Tessera"] = {2, 0x4D4D,
                                          std::string ("{A}\0"
                                                       "3\0\xFF\\",
                                                       8)};
    ASSERT_TRUE (Run (session, "print selection\nprint module-data\n").IsOk ());
    // The bytes print as text, with a zero byte as \0, a byte outside text as \xFF and a backslash
    // doubled; the sign prints in hex.
    EXPECT_EQ (out.str (), "selection: 2 elements\n"
                           "element 6 1\n"
                           "element 1 2\n"
                           "module data Tessera: version 2, sign 4D4D, 8 bytes\n"
                           "{A}\\03\\0\\xFF\\\\\n");
}

// A palette with one settings page of the add-on's layouts, as an add-on builds it.
class PaletteCloseRecorder : public DG::PanelObserver {
public:
    // Counts each close request and accepts it when the palette asks.
    void PanelCloseRequested (const DG::PanelCloseRequestEvent&, bool* accepted) override
    {
        ++requests;
        if (accepted != nullptr)
            *accepted = true;
    }
    Int32 requests = 0;
};

TEST_F (SessionTest, UserActionsReachThePaletteOnlyWhileItIsShownAndTakingEvents)
{
    HostSim::Session session (host, *client, out);
    // A growable palette with a close box, 380 by 200, holding one tab page built from layout
    // 32510.
    DG::Palette palette (DG::Rect{0, 0, 380, 200}, GS::Guid (), DG::Dialog::HVGrow, DG::Dialog::CloseBox);
    DG::TabControl tabs (palette, 380);
    std::unique_ptr<DG::TabPage> page;
    {
        // The page is built while a ResourceModuleLock is held, in its own block so the lock ends
        // once the page exists.
        ResourceModuleLock lock;
        page = std::make_unique<DG::TabPage> (tabs, 1, 32510);
    }
    ASSERT_TRUE (page->IsValid ());
    PaletteCloseRecorder recorder;
    palette.Attach (recorder);

    // Before Show and BeginEventProcessing the palette takes no user action: the print prints
    // nothing, and the radio step fails.
    const Outcome hidden = Run (session, "print palette\nradio 32510 2\n");
    EXPECT_EQ (out.str (), "") << "a hidden palette is not printed";
    EXPECT_EQ (hidden.kind, Outcome::Kind::Failed);
    EXPECT_EQ (hidden.message.rfind ("s.txt:2: radio 32510 2: cannot ", 0), 0u) << hidden.message;
    // A palette that is not shown counts as none for close-box.
    EXPECT_EQ (Run (session, "close-box\n").message, "s.txt:1: close-box: no palette is open");

    palette.Show ();
    palette.BeginEventProcessing ();
    // Radio 2, then -1 typed into item 3, a resize, the close box and a print.
    ASSERT_TRUE (
        Run (session, "radio 32510 2\nedit 32510 3 -1\nresize palette 420 260\nclose-box\nprint palette\n").IsOk ());
    const DG::PanelState* state = DG::PanelStore::Find (page->GetId ());
    ASSERT_NE (state, nullptr);
    // Item numbers start at 1 and the items array at 0, so item 2 is items[1].
    EXPECT_EQ (state->items[1].value, 1) << "radio 2 selected";
    EXPECT_EQ (state->items[0].value, 0) << "radio 1 of its group deselected";
    EXPECT_EQ (state->items[2].value, -1);
    EXPECT_EQ (palette.GetClientWidth (), 420);
    // One close request, accepted by the recorder.
    EXPECT_EQ (recorder.requests, 1);
    // The printout is the panel's rendering, with a newline added only when the rendering lacks
    // one at its end.
    EXPECT_EQ (out.str (),
               DG::RenderPanel (palette.GetId ()) + (DG::RenderPanel (palette.GetId ()).back () == '\n' ? "" : "\n"));

    const Outcome missing = Run (session, "edit 32510 9 1\n");
    // The failure quotes the step and then the driver's reason.
    EXPECT_EQ (missing.message, "s.txt:1: edit 32510 9 1: cannot type into item 9 of dialog 32510: no such item")
        << "the driver's own words";
    EXPECT_EQ (Run (session, "popup 32512 1 2\n").message, "s.txt:1: popup 32512 1 2: no dialog 32512 is open");
    palette.Detach (recorder);
}

TEST_F (SessionTest, RowsNamedByTheirTextAreFoundWhenTheStepRuns)
{
    HostSim::Session session (host, *client, out);
    DG::Palette palette (DG::Rect{0, 0, 380, 500}, GS::Guid (), DG::Dialog::HVGrow, DG::Dialog::CloseBox);
    DG::TabControl tabs (palette, 380);
    std::unique_ptr<DG::TabPage> page;
    {
        ResourceModuleLock lock;
        page = std::make_unique<DG::TabPage> (tabs, 1, 32513);
    }
    ASSERT_TRUE (page->IsValid ());
    // List 6 of page 32513, filled with five one-column rows: "Object", "  Fig Tree ", "Sofa",
    // "Chair", "Chair".
    DG::MultiSelListBox list (*page, 6);
    for (const char* name : {"Object", "  Fig Tree ", "Sofa", "Chair", "Chair"}) {
        list.AppendItem ();
        // Rows are appended at the end, so the count after AppendItem is the new row's number.
        list.SetTabItemText (list.GetItemCount (), 1, GS::String (name));
    }
    palette.Show ();
    palette.BeginEventProcessing ();

    // Numbered and named rows mix: row 1, "Fig Tree" (row 2, its blanks set aside) and "Sofa" (row
    // 3).
    ASSERT_TRUE (Run (session, "select-rows 32513 6 row \"Fig Tree\" 1 row \"Sofa\"\n").IsOk ());
    EXPECT_EQ (list.GetSelectedItems (), (GS::Array<Int16>{1, 2, 3})) << "blanks around a row's text aside";

    // The rows move; the same line finds the tree where it is now.
    list.InsertItem (1);
    // The new first row shifts the tree to row 3, where the list-click finds it when the step
    // runs.
    list.SetTabItemText (1, 1, GS::String ("Wall"));
    ASSERT_TRUE (Run (session, "list-click 32513 6 row \"Fig Tree\" 40\n").IsOk ());
    EXPECT_EQ (list.GetSelectedItems (), (GS::Array<Int16>{3}));

    // A row's text must match whole, blanks aside; "Fig" matches none of the six rows.
    EXPECT_EQ (Run (session, "list-click 32513 6 row \"Fig\" 40\n").message,
               "s.txt:1: list-click 32513 6 row \"Fig\" 40: no row of list 6 of dialog 32513 reads \"Fig\" (it has 6 rows)")
        << "the whole text, not a part";
    // "Chair" is now on rows 5 and 6, and a text that matches two rows is refused.
    EXPECT_EQ (Run (session, "double-click 32513 6 row \"Chair\" 40\n").message,
               "s.txt:1: double-click 32513 6 row \"Chair\" 40: rows 5, 6 of list 6 of dialog 32513 read \"Chair\"; "
               "expected one");
    // Item 1 is no list, so no row can be named on it.
    EXPECT_EQ (Run (session, "list-click 32513 1 row \"Name\" 4\n").message,
               "s.txt:1: list-click 32513 1 row \"Name\" 4: list 1 of dialog 32513 is no list with rows");
    // None of the refused steps changed the selection left by the list-click.
    EXPECT_EQ (list.GetSelectedItems (), (GS::Array<Int16>{3})) << "a row not found changes nothing";
}

}   // namespace
