// A save that fails part way, step by step through the saver's fault hook: the previous project
// file stays byte for byte, no temporary file is left, and the message names the step and says the
// file was not changed.
#include "TestHost.h"

#include "FileText.h"
#include "hostsim/ProjectFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using HostSim::LoadProject;
using HostSim::Project;
using HostSim::SaveProject;

using TestSupport::ReadText;

// Fixture for these tests. Each test gets a fresh folder holding p.json with the known previous
// text. It also gets a project, loaded from the test data, to save over that file.
class FailedSaveTest : public ::testing::Test {
public:
    void SetUp () override
    {
        // mkdtemp replaces the six X's in this writable array, so pattern holds the created
        // folder's name afterwards.
        char pattern[] = "/tmp/tessera-save-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        folder = pattern;
        path = folder + "/p.json";
        ASSERT_TRUE (LoadProject (TestSupport::SourceDir () + "/tests/data/faults/project.json", &project, &error))
            << error;
        // The previous text is written only after the load succeeded. Any change a save makes then
        // shows as a difference from it.
        std::ofstream (path, std::ios::binary) << previous;
    }
    void TearDown () override { std::filesystem::remove_all (folder); }

    // Returns the names of every entry in the folder, sorted, so a test can demand that p.json is
    // the only one left.
    std::vector<std::string> FolderEntries () const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (folder))
            names.push_back (entry.path ().filename ().string ());
        std::sort (names.begin (), names.end ());
        return names;
    }

    const std::string previous = "{ \"version\": 1, \"note\": \"the previous save\" }\n";
    std::string folder, path, error;
    Project project;
};

TEST_F (FailedSaveTest, EachFailingStepLeavesThePreviousFileAndSaysWhichStepFailed)
{
    // Each case gives the step the hook fails, the errno it returns, the start of the expected
    // message, and every step the hook should have been asked about. The temporary file's name is
    // matched only up to ".saving-", since the text after it is not fixed.
    const struct {
        const char* step;
        int code;
        std::string what;   // the message after "PATH: cannot save: "
        std::vector<std::string> asked;
    } cases[] = {
        {"create", EACCES, "cannot create a temporary file in " + folder + ": Permission denied", {"create"}},
        {"write", ENOSPC, "cannot write " + folder + "/.p.json.saving-", {"create", "write"}},
        {"flush", EIO, "cannot flush " + folder + "/.p.json.saving-", {"create", "write", "flush"}},
        {"rename", EXDEV, "cannot rename " + folder + "/.p.json.saving-", {"create", "write", "flush", "rename"}},
    };
    for (const auto& c : cases) {
        // Failures inside the loop are labelled with the step, which tells the four cases apart.
        SCOPED_TRACE (c.step);
        std::vector<std::string> asked;
        // The hook records each step it is asked about. It returns the case's errno only for the
        // chosen step and 0 for the others, so every step before it goes through.
        const HostSim::SaveFaults faults = [&] (const char* step) {
            asked.push_back (step);
            return asked.back () == c.step ? c.code : 0;
        };
        EXPECT_FALSE (SaveProject (project, path, &error, faults));
        // rfind with a start of 0 can only match at position 0, so this checks that the message
        // begins with the path, "cannot save" and the case's text.
        EXPECT_EQ (error.rfind (path + ": cannot save: " + c.what, 0), 0u) << error;
        const std::string tail = std::string (": ") + std::strerror (c.code) + "; the file was not changed";
        // Checks that the message ends with the strerror text and the unchanged note. When the
        // error is shorter than that tail, the whole error is compared, and the check fails.
        EXPECT_EQ (error.size () >= tail.size () ? error.substr (error.size () - tail.size ()) : error, tail);
        EXPECT_EQ (asked, c.asked) << "the save goes no further than the failing step";
        EXPECT_EQ (ReadText (path), previous);
        EXPECT_EQ (FolderEntries (), std::vector<std::string>{"p.json"}) << "no temporary file is left";
    }
}

TEST_F (FailedSaveTest, AHookThatFailsNothingSavesAfterAskingEveryStepInOrder)
{
    std::vector<std::string> asked;
    // A hook that returns 0 for every step lets the save run normally while still seeing the
    // steps.
    ASSERT_TRUE (SaveProject (project, path, &error, [&] (const char* step) {
        asked.push_back (step);
        return 0;
    })) << error;
    EXPECT_EQ (asked, (std::vector<std::string>{"create", "write", "flush", "rename"}));
    EXPECT_NE (ReadText (path), previous);
    Project back;
    // Reloading shows the written file parses as a project and carries the same module data as the
    // project that was saved.
    ASSERT_TRUE (LoadProject (path, &back, &error)) << error;
    EXPECT_EQ (back.moduleData.at ("Tessera").bytes, project.moduleData.at ("Tessera").bytes);
    EXPECT_EQ (FolderEntries (), std::vector<std::string>{"p.json"});
}

}   // namespace
