// Messages a new user meets: tessera-host's own checks of its command line (the budget's number,
// the export file, misspelt options), outside text shown on one line, and the host program run as
// a user runs it: refusals before anything is imported, the add-on's own export message, where
// --save-as wrote, and on a terminal no bell unless asked and no progress line left behind.
#include "FileText.h"
#include "hostsim/CommandLine.h"
#include "hostsim/Quote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Root of the source tree, set at build time; the fixtures copy the sample project and test data
// from it into their scratch folders.
const std::string Source = TESSERA_SOURCE_DIR;

using TestSupport::ReadText;

// Shown writes each byte it will not show as \x and two lowercase hex digits. This covers
// controls, DEL, backslash, bytes of a cut-off or invalid UTF-8 sequence, and the listed invisible
// characters. Whole valid characters stay as they are. The limit counts input bytes: five \x01
// bytes with a limit of 2 show two escapes, then "... (5 bytes)" with the full input size.
TEST (Quote, OutsideTextIsShownOnOneLineAndNeverCutInsideACharacter)
{
    // One input, the byte limit handed to Shown, and the exact text it must return.
    struct Case {
        std::string text;
        size_t max;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.json", SIZE_MAX, "plain.json"},
        {"a\nb\r\tc\x1b[2J\x7f\\", SIZE_MAX, "a\\x0ab\\x0d\\x09c\\x1b[2J\\x7f\\x5c"},
        {"Caf\xC3\xA9 \xF0\x9F\xA7\xB1", SIZE_MAX, "Caf\xC3\xA9 \xF0\x9F\xA7\xB1"},   // whole characters kept
        {"x\xC3", SIZE_MAX, "x\\xc3"},                                                // a cut-off character
        {"\xE2\x80\xAE"
         "evil\xEF\xBB\xBF",
         SIZE_MAX, "\\xe2\\x80\\xaeevil\\xef\\xbb\\xbf"},   // override, BOM
        {"\xC2\x85", SIZE_MAX, "\\xc2\\x85"},               // a C1 control
        {"\xED\xA0\x80", SIZE_MAX, "\\xed\\xa0\\x80"},      // a surrogate is no UTF-8
        {"ab\xC3\xA9", 3, "ab... (4 bytes)"},               // é would pass the limit
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {std::string (5, '\x01'), 2, "\\x01\\x01... (5 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ (HostSim::Shown (c.text, c.max), c.shown) << c.shown;
    // The path is rewritten in its shown form when the message starts with it; when it comes later
    // in the message, the message is returned as it is.
    EXPECT_EQ (HostSim::WithShownPath ("a\nb.json: not JSON", "a\nb.json"), "a\\x0ab.json: not JSON");
    EXPECT_EQ (HostSim::WithShownPath ("cannot: a\nb.json", "a\nb.json"), "cannot: a\nb.json");
}

// Accepted: plain digits, or groups of three after a first group of one to three digits. The
// separator is comma, period, space, apostrophe, underscore or no-break space, and one kind per
// number. Refused: zero, signs, decimals, groups of the wrong length, mixed separators, leading or
// trailing separators or spaces, exponents, empty or non-digit text, and a value too big for
// Int64.
TEST (CommandLine, BudgetIsAWholeNumberOfPolygonsPlainOrGroupedInThrees)
{
    struct Case {
        const char* text;
        Int64 budget;   // 0: refused
    };
    const Case cases[] = {
        {"150000", 150000},
        {"1", 1},
        {"1,000", 1000},
        {"1.000", 1000},
        {"1 000", 1000},
        {"1'000", 1000},
        {"1_000_000", 1000000},
        {"1\xC2\xA0"
         "000",
         1000},
        {"12,345,678", 12345678},
        {"0", 0},
        {"000", 0},
        {"-5", 0},
        {"+5", 0},
        {"1.5", 0},
        {"10,00", 0},
        {"1,0000", 0},
        {"1000,000", 0},
        {"1,000.000", 0},
        {",100", 0},
        {"100,", 0},
        {" 100", 0},
        {"1e3", 0},
        {"", 0},
        {"abc", 0},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, so a successful read that failed to store the value would still fail the
        // comparison.
        Int64 budget = -1;
        std::string error;
        const bool read = HostSim::ParseBudget (c.text, &budget, &error);
        // Success is expected exactly for the cases with a nonzero budget.
        EXPECT_EQ (read, c.budget != 0) << c.text;
        if (read)
            EXPECT_EQ (budget, c.budget) << c.text;
        else
            EXPECT_EQ (error.rfind ("--budget: ", 0), 0u) << error;
    }
    // One full message, spelled out to show the expected form and the found text quoted back.
    std::string error;
    Int64 budget = 0;
    EXPECT_FALSE (HostSim::ParseBudget ("0", &budget, &error));
    EXPECT_EQ (error, "--budget: expected a whole number of polygons, 1 or more (150000, or grouped: 150,000), "
                      "found '0'");
}

// Errors start with the option and the path as given, then name the extension or the folder at
// fault.
TEST (CommandLine, ExportFileNeedsAKnownExtensionAndAFolderToWriteIn)
{
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char folder[] = "/tmp/command_line_test_XXXXXX";
    ASSERT_NE (mkdtemp (folder), nullptr);
    const std::string dir = folder;
    // A folder whose name looks like an export file, for the "is a folder" case.
    ASSERT_EQ (mkdir ((dir + "/sub.json").c_str (), 0755), 0);
    // A plain file, put where a later case's path expects a folder.
    std::ofstream (dir + "/file") << "x";
    struct Case {
        std::string path;
        std::string error;   // empty: accepted
    };
    // The extension check ignores case (.CSV) and takes .htm. A bare name with no folder is
    // accepted. A newline in the path shows as \x0a in the message.
    const Case cases[] = {
        {dir + "/x.html", ""},
        {dir + "/x.CSV", ""},
        {dir + "/x.htm", ""},
        {"x.json", ""},
        {dir + "/x.pdf",
         "--export: " + dir + "/x.pdf: expected a file name ending in .csv, .json or .html, found .pdf"},
        {dir + "/x", "--export: " + dir + "/x: expected a file name ending in .csv, .json or .html, found none"},
        {dir + "/x.", "--export: " + dir + "/x.: expected a file name ending in .csv, .json or .html, found none"},
        {dir + "/nosuchdir/x.html", "--export: " + dir + "/nosuchdir/x.html: its folder " + dir +
                                        "/nosuchdir cannot be used: No such file or directory"},
        {dir + "/file/x.html", "--export: " + dir + "/file/x.html: " + dir + "/file is not a folder"},
        {dir + "/sub.json", "--export: " + dir + "/sub.json: is a folder; expected a file name"},
        {dir + "/a\nb/x.csv", "--export: " + dir + "/a\\x0ab/x.csv: its folder " + dir +
                                  "/a\\x0ab cannot be used: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The result must be true exactly when no error is expected. The error text is compared
        // too, so an accepted path must leave it empty.
        EXPECT_EQ (HostSim::CheckExportPath (c.path, &error), c.error.empty ()) << c.path;
        EXPECT_EQ (error, c.error);
    }
    if (geteuid () != 0) {   // root writes anywhere
        // With the scratch folder read-only, the folder exists but the write check fails with the
        // system's permission text.
        ASSERT_EQ (chmod (folder, 0555), 0);
        std::string error;
        EXPECT_FALSE (HostSim::CheckExportPath (dir + "/x.csv", &error));
        EXPECT_EQ (error, "--export: " + dir + "/x.csv: cannot write in its folder " + dir + ": Permission denied");
        // Write permission is put back so that rm -rf can delete the entries inside the folder.
        chmod (folder, 0755);
    }
    std::system (("rm -rf " + dir).c_str ());
}

// Close misspellings, different case and a single dash get the nearest known option. Text after
// "=" stays in the quoted argument but does not stop the match. Names close to nothing get no
// suggestion. A second plain argument gets its own message about taking one PROJECT file.
TEST (CommandLine, AMisspeltOptionSuggestsTheNearestKnownOne)
{
    const std::vector<std::string> known = {"--script", "--save",       "--save-as", "--export",
                                            "--budget", "--quiet",      "--verbose", "--locale",
                                            "--addon",  "--host-calls", "--version", "--help"};
    struct Case {
        std::vector<std::string> extras;
        std::string message;
    };
    // With a file name and an unknown option both left over, the message is about the option.
    const Case cases[] = {
        {{"x.json", "--exprot"}, "unknown option '--exprot'; did you mean --export? (--help lists the options)"},
        {{"--exprot=x.json"}, "unknown option '--exprot=x.json'; did you mean --export? (--help lists the options)"},
        {{"--budgte"}, "unknown option '--budgte'; did you mean --budget? (--help lists the options)"},
        {{"--SAVE-AS"}, "unknown option '--SAVE-AS'; did you mean --save-as? (--help lists the options)"},
        {{"--sav"}, "unknown option '--sav'; did you mean --save? (--help lists the options)"},
        {{"-quiet"}, "unknown option '-quiet'; did you mean --quiet? (--help lists the options)"},
        {{"--frobnicate"}, "unknown option '--frobnicate' (--help lists the options)"},
        {{"--x"}, "unknown option '--x' (--help lists the options)"},
        {{"second.json"}, "unexpected argument 'second.json': one PROJECT file is taken (--help lists the options)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ (HostSim::UnexpectedArgumentMessage (c.extras, known), c.message);
}

// ---- the host program as a user runs it ---------------------------------------------------

class HostProgram : public ::testing::Test {
protected:
    // Each test gets its own scratch folder, with the sample project copied in as s.json so
    // commands can name it briefly.
    void SetUp () override
    {
        char name[] = "/tmp/command_line_host_XXXXXX";
        ASSERT_NE (mkdtemp (name), nullptr);
        dir = name;
        std::system (("cp " + Source + "/examples/sample-building.json " + dir + "/s.json").c_str ());
    }
    void TearDown () override { std::system (("rm -rf " + dir).c_str ()); }

    // Runs tessera-host in the scratch folder; its status, and its output in out and err.
    int Host (const std::string& arguments)
    {
        // Runs through the shell in the scratch folder and sends stdout and stderr to the files
        // out and err there. The arguments are pasted into the shell line unquoted, so a case can
        // quote itself, as the newline file name does.
        const int status = std::system (
            ("cd " + dir + " && " + std::string (TESSERA_HOST) + " " + arguments + " > out 2> err").c_str ());
        out = ReadText (dir + "/out");
        err = ReadText (dir + "/err");
        // std::system returns a wait status: the exit code if the host exited normally, otherwise
        // -1 (for example, killed by a signal).
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    // Scratch folder path, and the last run's stdout and stderr text.
    std::string dir, out, err;
};

// Every case must exit with 2, one line on err and nothing on out.
TEST_F (HostProgram, BadCommandLinesAreRefusedInOneLineBeforeAnythingIsImported)
{
    // An IFC file the import would warn about: no warning shows that it was never imported.
    std::system (("cp " + Source + "/tests/data/ifc/bad-reference.ifc " + dir + "/b.ifc").c_str ());
    // A zero-byte file, for the "file is empty" refusal.
    std::ofstream (dir + "/empty.ifc");
    struct Case {
        std::string arguments;
        std::string err;
    };
    // Paths are relative because Host runs in the scratch folder. The --quiet case is refused
    // because a budget needs an export or the summary, and --quiet with no export leaves neither.
    // The single quotes carry a real newline into the file name.
    const Case cases[] = {
        {"b.ifc --export nosuchdir/x.html",
         "tessera-host: --export: nosuchdir/x.html: its folder nosuchdir cannot be used: No such file or directory\n"},
        {"b.ifc --export x.pdf",
         "tessera-host: --export: x.pdf: expected a file name ending in .csv, .json or .html, found .pdf\n"},
        {"b.ifc --export x.json --budget 0", "tessera-host: --budget: expected a whole number of polygons, 1 or more "
                                             "(150000, or grouped: 150,000), found '0'\n"},
        {"b.ifc --budget 1,000 --quiet",
         "tessera-host: --budget: a polygon budget is given to an export or to the summary's plan; add --export FILE "
         "(.csv, .json or .html) or a --script that exports, or leave out --quiet\n"},
        {"b.ifc --exprot x.json", "tessera-host: unknown option '--exprot'; did you mean --export? (--help lists the "
                                  "options)\n"},
        {"empty.ifc", "tessera-host: empty.ifc: the file is empty (0 bytes); expected a project file (JSON) or an "
                      "IFC file\n"},
        {"'a\nb.json'", "tessera-host: a\\x0ab.json: cannot open: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        // Status 2 marks a refused command line. The export failure below exits with 1.
        EXPECT_EQ (Host (c.arguments), 2) << c.arguments;
        EXPECT_EQ (err, c.err) << c.arguments;
        EXPECT_EQ (out, "");
    }
}

TEST_F (HostProgram, AFailedExportSaysWhatTheAddonSaidAndTheCodeOnlyWhenVerbose)
{
    // A script holding only a comment line, so the run reaches the export with no census made.
    std::ofstream (dir + "/none.txt") << "# no census\n";
    // Status 1: the command line was accepted, and the failure came later, from the export.
    EXPECT_EQ (Host ("s.json --script none.txt --export c.json"), 1);
    EXPECT_EQ (err, "tessera-host: Export Census: c.json: there is no census to export yet; count first (the "
                    "palette's census)\n");
    // --verbose adds a line with the menu handler's error code, left unpinned beyond its 0x
    // prefix. The add-on's message follows on its own line, indented by two spaces.
    EXPECT_EQ (Host ("s.json --script none.txt --export c.json --verbose"), 1);
    EXPECT_NE (err.find ("the menu handler answered error 0x"), std::string::npos) << err;
    EXPECT_NE (err.find ("\n  Export Census: c.json: there is no census"), std::string::npos) << err;
}

TEST_F (HostProgram, SaveAsSaysWhereItSavedOnTheErrorStream)
{
    // The report of a plain run, compared below to show that --save-as changes nothing on stdout.
    ASSERT_EQ (Host ("s.json --quiet"), 0);
    const std::string report = out;
    ASSERT_EQ (Host ("s.json --quiet --save-as t.json"), 0);
    EXPECT_EQ (err, "tessera-host: saved t.json\n");
    EXPECT_EQ (out, report);
    // stat succeeding shows the file was written in the scratch folder, where the host ran.
    struct stat st {};
    EXPECT_EQ (stat ((dir + "/t.json").c_str (), &st), 0);
}

TEST_F (HostProgram, OnATerminalACountRingsNoBellUnlessAskedAndLeavesNoProgressLine)
{
    // Runs true under script and discards its typescript; a nonzero status means there is no
    // usable script.
    if (std::system ("script -qec true /dev/null > /dev/null 2>&1") != 0)
        GTEST_SKIP () << "no `script` to run the host on a terminal";
    // `script` gives the host a terminal; what the terminal got lands in the file typescript.
    auto onTerminal = [&] (const std::string& arguments) {
        // The host's stdout goes to /dev/null inside the terminal, so the typescript holds what
        // reached the terminal by other means. The command sits in single quotes, so the arguments
        // must not contain one.
        std::system (("cd " + dir + " && script -qec '" + std::string (TESSERA_HOST) + " s.json --quiet " + arguments +
                      " > /dev/null' typescript > /dev/null 2>&1")
                         .c_str ());
        const std::string typescript = ReadText (dir + "/typescript");
        // If "\nScript done" is missing, find gives npos and substr keeps the whole typescript.
        return typescript.substr (0, typescript.find ("\nScript done"));   // without script's own last line
    };
    // No extra arguments: only --quiet, without --beep.
    const std::string quiet = onTerminal ("");
    EXPECT_EQ (quiet.find ('\a'), std::string::npos);
    // The progress window drew its line with \r and erased it when it closed: nothing after it.
    const size_t drawn = quiet.rfind ('\r');
    ASSERT_NE (drawn, std::string::npos) << "no progress line was drawn";
    // The last carriage return must be followed only by the erase-to-end-of-line sequence, so the
    // line was drawn, erased, and nothing was printed after it.
    EXPECT_EQ (quiet.substr (drawn), "\r\x1b[K");
    // With --beep the same run must ring the bell.
    EXPECT_NE (onTerminal ("--beep").find ('\a'), std::string::npos);
}

}   // namespace
