// A user's files are not written over: a save never replaces a file of another format or the file
// a project was opened from under another name, never follows a link another user planted in a
// shared folder, never replaces a file that changed on disk since the load, and two savers of one
// file never both succeed; exports, --save-as and tessera-import never write over the opened file;
// a census export is not opened as a project, nor a project read as an export.
#include "TestHost.h"

#include "FileText.h"
#include "hostsim/FileStamp.h"
#include "hostsim/FolderLock.h"
#include "hostsim/PartsSummary.h"
#include "hostsim/ProjectFile.h"
#include "hostsim/SaveTarget.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using HostSim::LoadProject;
using HostSim::Project;
using HostSim::SaveProject;

// Texts for the format checks: a project, a census export, an IFC file with its STEP header, and
// plain text.
const std::string ProjectText = "{ \"version\": 1, \"stories\": [ { \"index\": 0, \"name\": \"Ground\" } ] }\n";
const std::string CensusText = "{\n  \"format\": \"tessera-census\",\n  \"version\": 1,\n  \"parts\": []\n}\n";
const std::string IfcText =
    "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
const std::string OtherText = "keep me\n";
// The census marker appears here only inside a nested object and inside a string value, with its
// quotes escaped. A save must still take this file for a project.
const std::string NestedText = "{ \"version\": 1, \"note\": { \"format\": \"tessera-census\" }, \"s\": "
                               "\"\\\"format\\\": \\\"tessera-census\\\"\" }";
// Here the marker is a top-level member that comes after "version", with a space before the colon,
// and the file is still taken for a census export.
const std::string LaterMarkerText = "{ \"version\": 1,\n\"format\" : \"tessera-census\" }";
// An empty file is a target a save may replace, as the empty.json case expects.
const std::string EmptyText;

using TestSupport::ReadText;

// Creates or truncates the file; binary mode writes the text's bytes unchanged.
void WriteText (const std::string& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary);
    out << text;
}

// Fixture giving each test its own temporary folder, removed with everything in it afterwards.
class FileSafetyTest : public ::testing::Test {
public:
    void SetUp () override
    {
        char pattern[] = "/tmp/tessera-safety-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        folder = pattern;
    }
    void TearDown () override { std::filesystem::remove_all (folder); }

    // The folder's entries that are temporary files of a save.
    std::vector<std::string> Leftovers (const std::string& in) const
    {
        // Matches names containing ".saving-", the prefix of a save's temporary files. An empty
        // result means no save left one behind.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (in))
            if (entry.path ().filename ().string ().find (".saving-") != std::string::npos)
                names.push_back (entry.path ().filename ().string ());
        return names;
    }

    std::string folder;
    std::string error;
};

// ---- what a save may replace ----------------------------------------------------------------

TEST_F (FileSafetyTest, ASaveReplacesOnlyAProjectFileAndNeverTakesAnIfcName)
{
    // Each case is a file name, the text written there first (null for no file), and a fragment
    // the refusal must contain (null when the save must succeed).
    const struct {
        const char* name;
        const std::string* existing;   // null: no file there
        const char* refusal;           // null: saved
    } cases[] = {
        {"w.ifc", nullptr, "w.ifc is an IFC file's name (.ifc, .ifczip, .ifcxml), and a project file is JSON"},
        {"W.IfcZip", nullptr, "is an IFC file's name"},
        {"w.ifcXML", &ProjectText, "is an IFC file's name"},
        {"model.json", &IfcText,
         "the file there is an IFC file (it begins with the STEP header ISO-10303-21;), not a project file"},
        {"census.json", &CensusText, "the file there is a census export (JSON with \"format\": \"tessera-census\""},
        {"later.json", &LaterMarkerText, "the file there is a census export"},
        {"notes.txt", &OtherText, "the file there is a file of another format"},
        {"p.json", &ProjectText, nullptr},
        {"empty.json", &EmptyText, nullptr},
        {"nested.json", &NestedText, nullptr},   // the marker in a nested object or a string is not the export's
        {"new.json", nullptr, nullptr},
    };
    // Every case uses its own file name, so files written by earlier cases do not bear on later
    // ones.
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        if (c.existing != nullptr)
            WriteText (path, *c.existing);
        Project p;
        // Setting a non-default window marks the save's output: a successful case looks for
        // "currentWindow": 4 in the written file.
        p.currentWindow = 4;
        const bool saved = SaveProject (p, path, &error);
        EXPECT_EQ (saved, c.refusal == nullptr) << c.name << ": " << error;
        if (c.refusal != nullptr) {
            EXPECT_EQ (error.rfind (path + ": cannot save: ", 0), 0u) << error;
            EXPECT_NE (error.find (c.refusal), std::string::npos) << error;
            // A refused save must leave an existing file byte for byte, and must not create a file
            // where there was none.
            if (c.existing != nullptr)
                EXPECT_EQ (ReadText (path), *c.existing) << c.name;
            else
                EXPECT_FALSE (std::filesystem::exists (path)) << c.name;
        } else {
            EXPECT_NE (ReadText (path).find ("\"currentWindow\": 4"), std::string::npos) << c.name;
        }
    }
    // After refusals and saves alike, no temporary file may remain.
    EXPECT_TRUE (Leftovers (folder).empty ());
}

TEST_F (FileSafetyTest, ACensusExportIsNotOpenedAsAProjectNorAProjectReadAsAnExport)
{
    const std::string census = folder + "/census.json", project = folder + "/p.json";
    WriteText (census, CensusText);
    WriteText (project, ProjectText);
    Project p;
    // The path is set first so the test can show that a load which fails does not write into the
    // project.
    p.path = "untouched";
    EXPECT_FALSE (LoadProject (census, &p, &error));
    EXPECT_EQ (error, census + ": $.format: \"tessera-census\" marks a census export (written by Export Census), not "
                               "a project file; open the project file the census was made from");
    EXPECT_EQ (p.path, "untouched");

    std::ostringstream out;
    // PrintPartsSummary reads census exports only. Given a project file it fails with a message
    // naming both formats and prints nothing.
    EXPECT_FALSE (HostSim::PrintPartsSummary (project, out, &error));
    EXPECT_EQ (error, project + ": a project file (\"version\" without \"format\"), not a census export (JSON with "
                                "\"format\": \"tessera-census\", written by Export Census)");
    EXPECT_TRUE (out.str ().empty ());
    // The stream, shown empty above, then takes the census summary.
    EXPECT_TRUE (HostSim::PrintPartsSummary (census, out, &error)) << error;
}

// ---- the opened file, by any of its names ----------------------------------------------------

TEST_F (FileSafetyTest, SaveAsAndExportsRefuseTheOpenedFileByAnyOfItsNames)
{
    const std::string path = folder + "/p.json";
    WriteText (path, ProjectText);
    // A symbolic link and a hard link give the opened file two more names. The hard link shares
    // the file's inode but shares nothing with its path.
    ASSERT_EQ (symlink ((folder + "/p.json").c_str (), (folder + "/link.json").c_str ()), 0);
    ASSERT_EQ (link ((folder + "/p.json").c_str (), (folder + "/hard.json").c_str ()), 0);
    std::filesystem::create_directory (folder + "/sub");
    Project p;
    ASSERT_TRUE (LoadProject (path, &p, &error)) << error;
    // The working folder is switched to the test folder so the relative spellings resolve there.
    // It is put back before the last check.
    const std::string cwd = std::filesystem::current_path ().string ();
    std::filesystem::current_path (folder);
    // Seven spellings of the one file: absolute, bare, with "./", through ".." from sub, with a
    // doubled slash, through the symbolic link and through the hard link.
    const std::string spellings[] = {path,        "p.json",   "./p.json", "sub/../p.json", folder + "//p.json",
                                     "link.json", "hard.json"};
    for (const std::string& name : spellings) {
        EXPECT_FALSE (HostSim::CheckSaveAs (p, name, &error)) << name;
        // The message quotes the spelling given and the path the project was loaded from.
        EXPECT_EQ (error, "--save-as: " + name + " is the file that was opened (" + path +
                              "): use --save to write it back, or --save-as another name");
        EXPECT_FALSE (HostSim::CheckExportTarget (p, name, &error)) << name;
        EXPECT_EQ (error, name + ": is the file that was opened (" + path +
                              "); an export never writes over it: choose another name");
    }
    EXPECT_TRUE (HostSim::CheckSaveAs (p, "other.json", &error)) << error;
    EXPECT_TRUE (HostSim::CheckExportTarget (p, "census.json", &error)) << error;
    // Once a census export exists at that name, the next export may replace it.
    WriteText ("census.json", CensusText);   // an export's own file is replaced by the next export
    EXPECT_TRUE (HostSim::CheckExportTarget (p, "census.json", &error)) << error;
    WriteText ("another.json", ProjectText);   // another project is not
    // A project file under a different name is still refused as an export target, with a message
    // naming its format.
    EXPECT_FALSE (HostSim::CheckExportTarget (p, "another.json", &error));
    EXPECT_EQ (error, "another.json: is a project file (a JSON object), not a census export; an export never writes "
                      "over it: choose another name");

    // Saved elsewhere: that file is now the project's, and the opened one is still refused.
    ASSERT_TRUE (SaveProject (p, "other.json", &error)) << error;
    // After the save to other.json, that file is the project's own. An export to it is refused
    // with the "open project's file" wording and the folder's full path, and p.json is still
    // refused as the opened file.
    EXPECT_FALSE (HostSim::CheckExportTarget (p, "./other.json", &error));
    EXPECT_EQ (error, "./other.json: is the open project's file (" + folder +
                          "/other.json); an export never writes over it: choose another name");
    EXPECT_FALSE (HostSim::CheckExportTarget (p, "p.json", &error));
    // The working folder is restored, and the opened file must have kept its text through every
    // check and the save elsewhere.
    std::filesystem::current_path (cwd);
    EXPECT_EQ (ReadText (path), ProjectText);
}

// ---- changed on disk, two savers ------------------------------------------------------------

TEST_F (FileSafetyTest, AFileChangedOnDiskSinceTheLoadIsNotSavedOver)
{
    const std::string path = folder + "/p.json";
    // This text differs from ProjectText in one character at the same length. A change to it
    // therefore cannot be caught by the file's size.
    const std::string other = "{ \"version\": 1, \"stories\": [ { \"index\": 0, \"name\": \"Groun!\" } ] }\n";
    ASSERT_EQ (other.size (), ProjectText.size ());
    // Each case changes the file on disk between the load and the save in its own way, writing the
    // other text.
    const struct {
        const char* change;
        void (*make) (const std::string& path, const std::string& text);
    } cases[] = {
        {"rewritten in place, same size, its time put back",
         [] (const std::string& p, const std::string& text) {
             // The access and modification times from before the rewrite are put back with
             // utimensat. The change then shows in neither the size nor the modification time.
             struct stat before {};
             stat (p.c_str (), &before);
             WriteText (p, text);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             utimensat (AT_FDCWD, p.c_str (), times, 0);
         }},
        {"replaced by a rename, as another saver does",
         [] (const std::string& p, const std::string& text) {
             // Writing a new file and renaming it over the path puts a different inode at the
             // path.
             WriteText (p + ".new", text);
             std::rename ((p + ".new").c_str (), p.c_str ());
         }},
        {"grown", [] (const std::string& p, const std::string& text) { WriteText (p, text + "\n"); }},
    };
    for (const auto& c : cases) {
        // Each case starts from the original text and a fresh load, so the project's record of the
        // file matches what is on disk before the change.
        WriteText (path, ProjectText);
        Project p;
        ASSERT_TRUE (LoadProject (path, &p, &error)) << error;
        c.make (path, other);
        // The changed bytes are kept to check that the refused save left them exactly as they
        // were.
        const std::string changed = ReadText (path);
        p.currentWindow = 4;
        EXPECT_FALSE (SaveProject (p, path, &error)) << c.change;
        EXPECT_EQ (error, path + ": cannot save: the file changed on disk since it was opened or last saved (another "
                                 "program or another tessera-host wrote it); the file was not changed: save with "
                                 "--save-as OTHER.json to keep both")
            << c.change;
        EXPECT_EQ (ReadText (path), changed) << c.change;
        // Saving under another name still works after the refusal.
        EXPECT_TRUE (SaveProject (p, folder + "/other.json", &error)) << error;   // as the message offers
        EXPECT_TRUE (Leftovers (folder).empty ());
    }

    // Unchanged, it saves, and again after its own save.
    WriteText (path, ProjectText);
    Project p;
    ASSERT_TRUE (LoadProject (path, &p, &error)) << error;
    p.currentWindow = 4;
    EXPECT_TRUE (SaveProject (p, path, &error)) << error;
    // The second save succeeds only if the project's own first save counts as the file's new
    // state, not as a change by someone else.
    p.currentWindow = 1;
    EXPECT_TRUE (SaveProject (p, path, &error)) << error;
    EXPECT_EQ (ReadText (path), ProjectText) << "the default window is left out again";
}

TEST_F (FileSafetyTest, TwoSaversOfOneFileNeverBothSucceed)
{
    const std::string path = folder + "/p.json";
    // Ten rounds give the race between the two savers several chances to go wrong.
    for (int round = 0; round < 10; ++round) {
        WriteText (path, ProjectText);
        // The pipe is a start signal. Each child blocks reading it until every write end is
        // closed, its own and the parent's, and then read returns 0 in both children at about the
        // same moment.
        int go[2];
        ASSERT_EQ (pipe (go), 0);
        pid_t savers[2];
        for (int i = 0; i < 2; ++i) {
            savers[i] = fork ();
            ASSERT_GE (savers[i], 0);
            // In each child: load, make a change of its own, wait for the signal, then save. The
            // exit code is 0 for saved, 1 for told the file changed on disk, 2 for any other
            // failure, and 3 if the load or the wait went wrong.
            if (savers[i] == 0) {
                Project p;
                std::string message;
                if (!LoadProject (path, &p, &message))
                    _exit (3);
                // Saver 0 writes index 100 and saver 1 writes 101, so the file shows which one
                // won.
                p.currentDatabase.index = 100 + i;   // each saver's own change
                char start;
                close (go[1]);
                if (read (go[0], &start, 1) != 0)   // both loaded: both save at once
                    _exit (3);
                _exit (SaveProject (p, path, &message)                         ? 0
                       : message.find ("changed on disk") != std::string::npos ? 1
                                                                               : 2);
            }
        }
        // Closing the parent's two ends releases both children.
        close (go[0]);
        close (go[1]);
        int saved = 0, winner = -1;
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            ASSERT_EQ (waitpid (savers[i], &status, 0), savers[i]);
            ASSERT_TRUE (WIFEXITED (status));
            // An exit code above 1 means a failed load, a broken wait or an unexpected error, and
            // it fails the round.
            ASSERT_LE (WEXITSTATUS (status), 1) << "round " << round << ": saver " << i;
            if (WEXITSTATUS (status) == 0) {
                ++saved;
                winner = i;
            }
        }
        ASSERT_EQ (saved, 1) << "round " << round << ": one saves, the other is told the file changed";
        // The file holds the winner's change, for example "index": 101 when saver 1 won.
        EXPECT_NE (ReadText (path).find ("\"index\": " + std::to_string (100 + winner)), std::string::npos);
        EXPECT_TRUE (Leftovers (folder).empty ());
    }
}

TEST_F (FileSafetyTest, ASaverWaitsForTheFoldersLockThenRefusesWithTheReason)
{
    const std::string path = folder + "/p.json";
    WriteText (path, ProjectText);
    Project p;
    ASSERT_TRUE (LoadProject (path, &p, &error)) << error;
    p.currentWindow = 4;
    // The exclusive flock on the folder itself stands for another save in progress. The save is
    // expected to wait for it and then refuse.
    const int held = open (folder.c_str (), O_RDONLY | O_DIRECTORY);   // another save's lock, never let go
    ASSERT_GE (held, 0);
    ASSERT_EQ (flock (held, LOCK_EX), 0);
    EXPECT_FALSE (SaveProject (p, path, &error));
    // The message gives the wait in whole seconds: MaxLockWaitMilliseconds divided by 1000 with
    // integer division.
    EXPECT_EQ (error, path + ": cannot save: another save into " + folder + " held its lock for " +
                          std::to_string (HostSim::MaxLockWaitMilliseconds / 1000) +
                          " seconds; the file was not changed");
    EXPECT_EQ (ReadText (path), ProjectText);
    EXPECT_TRUE (Leftovers (folder).empty ());
    // Closing the descriptor releases the lock, and the same save then succeeds.
    close (held);
    EXPECT_TRUE (SaveProject (p, path, &error)) << error;
}

// ---- links in shared folders ----------------------------------------------------------------

TEST_F (FileSafetyTest, ASaveFollowsALinkInAStickyWorldWritableFolderOnlyIfItIsTheSaversOrTheFolderOwners)
{
    // chown and lchown to another user's id need root, so the test is skipped otherwise.
    if (geteuid () != 0)
        GTEST_SKIP () << "making a link another user owns takes root";
    const uid_t other = 54321;
    // Each case sets the shared folder's mode and owner, the link's owner, and whether the save
    // must go through the link. The leading 1 in a mode such as 01777 is the sticky bit.
    const struct {
        mode_t folderMode;
        uid_t folderOwner, linkOwner;
        bool followed;
    } cases[] = {
        {01777, 0, other, false},      // /tmp: another user's link
        {01777, 0, 0, true},           // the saver's own link
        {01777, other, other, true},   // the folder owner's link
        {01777, other, 777, false},    // a third user's link in another user's shared folder
        {00777, 0, other, true},       // not sticky: links are followed, as the kernel does
        {01755, 0, other, true},       // sticky, not writable by everyone
    };
    // The link's target lies outside the shared folder. Whether its text changed shows whether the
    // save followed the link.
    const std::string victim = folder + "/victim.json";
    for (const auto& c : cases) {
        const std::string shared = folder + "/shared";
        // The shared folder is rebuilt for each case, so its mode, owner and link start fresh.
        std::filesystem::remove_all (shared);
        // The folder is made with 0700 and then given its mode with chmod, because the mode mkdir
        // sets is reduced by the umask.
        ASSERT_EQ (mkdir (shared.c_str (), 0700), 0);
        ASSERT_EQ (chmod (shared.c_str (), c.folderMode), 0);
        ASSERT_EQ (chown (shared.c_str (), c.folderOwner, 0), 0);
        const std::string link = shared + "/p.json";
        ASSERT_EQ (symlink (victim.c_str (), link.c_str ()), 0);
        // lchown sets the owner of the link itself, not of the file it points to.
        ASSERT_EQ (lchown (link.c_str (), c.linkOwner, 0), 0);
        WriteText (victim, ProjectText);
        Project p;
        p.currentWindow = 4;
        const bool saved = SaveProject (p, link, &error);
        const std::string what =
            "folder mode " + std::to_string (c.folderMode) + ", link owner " + std::to_string (c.linkOwner);
        EXPECT_EQ (saved, c.followed) << what << ": " << error;
        EXPECT_TRUE (std::filesystem::is_symlink (link)) << what << ": the link itself is never replaced";
        if (c.followed) {
            EXPECT_NE (ReadText (victim), ProjectText) << what;
        } else {
            EXPECT_EQ (ReadText (victim), ProjectText) << what;
            // The refusal names the link, its owner, the folder and the folder's owner, and states
            // the rule that decided.
            EXPECT_EQ (error, link + ": cannot save through the symbolic link " + link + ": it belongs to user " +
                                  std::to_string (c.linkOwner) + ", and its folder " + shared +
                                  " is sticky and writable by everyone; such a link is followed only when it belongs "
                                  "to you (user 0) or to the folder's owner (user " +
                                  std::to_string (c.folderOwner) +
                                  "), as the kernel's protected-links rule has it; the file was not changed");
        }
        // Both the shared folder and the folder holding the target must be free of temporary
        // files.
        EXPECT_TRUE (Leftovers (shared).empty ());
        EXPECT_TRUE (Leftovers (folder).empty ());
    }
}

// ---- the programs -----------------------------------------------------------------------------

int RunProgram (const std::string& command, std::string* errors)
{
    // Runs the command through the shell with standard output discarded and standard error sent to
    // a file named with this process's id. That file is then read and removed.
    const std::string errorFile = "/tmp/tessera-safety-" + std::to_string (getpid ()) + ".err";
    const int status = std::system ((command + " >/dev/null 2>" + errorFile).c_str ());
    *errors = ReadText (errorFile);
    std::remove (errorFile.c_str ());
    // Returns the program's exit code, or -1 when it did not exit normally, such as when it was
    // ended by a signal.
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

TEST_F (FileSafetyTest, TheProgramsNeverWriteOverTheFileTheyOpened)
{
    const std::string host = std::string (TESSERA_HOST), import = std::string (TESSERA_IMPORT);
    const std::string project = folder + "/p.json", ifc = folder + "/w.ifc";
    // The programs work on copies of the sample project and of an IFC file inside the test folder.
    std::filesystem::copy_file (TestSupport::SourceDir () + "/examples/sample-building.json", project);
    std::filesystem::copy_file (TestSupport::SourceDir () + "/tests/data/ifc/wall-window.ifc", ifc);
    const std::string projectText = ReadText (project), ifcText = ReadText (ifc);
    // Each case is a command, its expected exit code and a text its standard error must contain.
    // In one --save-as case, substr(5) drops "/tmp/" from the folder's path, so the target goes up
    // out of the folder and back in, as in
    // /tmp/tessera-safety-ab12Cd/../tessera-safety-ab12Cd/p.json.
    const struct {
        std::string command;
        int status;
        std::string message;
    } cases[] = {
        {host + " " + project + " --quiet --export " + project, 1,
         "tessera-host: " + project + ": is the file that was opened (" + project +
             "); an export never writes over it: choose another name\n"},
        {host + " " + project + " --quiet --export " + folder + "/./p.json", 1, "is the file that was opened"},
        // An IFC name is refused for an export before anything is opened.
        {host + " " + ifc + " --quiet --export " + ifc, 2,
         "expected a file name ending in .csv, .json or .html, found .ifc"},
        {host + " " + ifc + " --save-as " + ifc, 2,
         "tessera-host: --save-as: " + ifc + " is the file that was opened (" + ifc +
             "), an IFC file, which is never written over: use --save-as OUT.json\n"},
        {host + " " + ifc + " --save-as " + folder + "/OUT.IFC", 2, "OUT.IFC is an IFC file's name"},
        {host + " " + project + " --save-as " + folder + "/../" + folder.substr (5) + "/p.json", 2,
         "is the file that was opened (" + project + "): use --save to write it back"},
        {import + " " + ifc + " " + ifc, 2,
         "tessera-import: " + ifc + ": is the IFC file being read (" + ifc +
             "), which is never written over: choose another name, ending in .json; nothing was written\n"},
        {import + " " + ifc + " " + folder + "/./w.ifc", 2, "is the IFC file being read"},
        {import + " " + ifc + " " + folder + "/out.ifcxml", 2, "is an IFC file's name"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ (RunProgram (c.command, &errors), c.status) << c.command << "\n" << errors;
        EXPECT_NE (errors.find (c.message), std::string::npos) << c.command << "\n" << errors;
        // After every command, both input files must be byte for byte as before.
        EXPECT_EQ (ReadText (project), projectText) << c.command;
        EXPECT_EQ (ReadText (ifc), ifcText) << c.command;
    }
    // The refused targets with IFC names must not have been created.
    EXPECT_FALSE (std::filesystem::exists (folder + "/OUT.IFC"));
    EXPECT_FALSE (std::filesystem::exists (folder + "/out.ifcxml"));
}

}   // namespace
