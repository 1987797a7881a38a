// A save that takes longer than a second shows its progress on a terminal ("saving NAME: N%" on
// standard error, cleared when done), and nothing when standard error is not a terminal. The save
// is made slow by its step hook, which waits before the text is written.
#include "TestHost.h"

#include "hostsim/ProjectFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// What a slow save writes on standard error when it is `stderrFd`.
std::string SlowSaveShows (int stderrFd, int readFd)
{
    HostSim::Project project;
    std::string error;
    EXPECT_TRUE (HostSim::LoadProject (TestSupport::SourceDir () + "/examples/sample-building.json", &project, &error))
        << error;
    char folder[] = "/tmp/tessera-progress-XXXXXX";
    EXPECT_NE (mkdtemp (folder), nullptr);
    const std::string path = std::string (folder) + "/slow.json";
    const int saved = dup (STDERR_FILENO);
    dup2 (stderrFd, STDERR_FILENO);
    const bool ok = HostSim::SaveProject (project, path, &error, [] (const char* step) {
        if (std::strcmp (step, "write") == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1100));
        return 0;
    });
    dup2 (saved, STDERR_FILENO);
    close (saved);
    close (stderrFd);
    EXPECT_TRUE (ok) << error;
    std::filesystem::remove_all (folder);
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read (readFd, buffer, sizeof buffer)) > 0;)
        shown.append (buffer, static_cast<size_t> (n));
    close (readFd);
    return shown;
}

TEST (SaveProgress, ShownOnATerminalAndClearedWhenDone)
{
    const int master = posix_openpt (O_RDWR | O_NOCTTY);
    ASSERT_GE (master, 0);
    ASSERT_EQ (grantpt (master), 0);
    ASSERT_EQ (unlockpt (master), 0);
    const int terminal = open (ptsname (master), O_RDWR | O_NOCTTY);
    ASSERT_GE (terminal, 0);
    fcntl (master, F_SETFL, O_NONBLOCK);   // read what was written, then stop
    const std::string shown = SlowSaveShows (terminal, master);
    EXPECT_EQ (shown.rfind ("\rsaving slow.json: ", 0), 0u) << shown;
    EXPECT_NE (shown.find ("%"), std::string::npos) << shown;
    // The line is blanked at the end, wider than any progress shown, so the next message starts clean.
    const size_t end = shown.rfind ("%\r");
    ASSERT_NE (end, std::string::npos) << shown;
    const std::string blank = shown.substr (end + 1);
    ASSERT_GE (blank.size (), 2u);
    EXPECT_EQ (blank, "\r" + std::string (blank.size () - 2, ' ') + "\r") << shown;
    EXPECT_GE (blank.size () - 2, std::string ("saving slow.json: 100%").size ());
}

TEST (SaveProgress, NothingWhenStandardErrorIsNotATerminal)
{
    int pipeFds[2];
    ASSERT_EQ (pipe (pipeFds), 0);
    EXPECT_EQ (SlowSaveShows (pipeFds[1], pipeFds[0]), "");
}

}   // namespace
