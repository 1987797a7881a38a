// The terminal's progress bar and the Ctrl-C flag (an async-signal-safe store of one atomic).
#include "ImportProgress.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace Import {

namespace {

std::atomic<bool> interrupted{false};
struct sigaction previous;

void OnInterrupt (int)
{
    interrupted = true;
}

constexpr size_t BarWidth = 30;

}   // namespace

ImportProgress::ImportProgress (const std::string& what) : label (what), terminal (isatty (STDERR_FILENO) == 1)
{
    interrupted = false;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset (&action.sa_mask);
    sigaction (SIGINT, &action, &previous);
    const auto slash = label.rfind ('/');
    if (slash != std::string::npos)
        label = label.substr (slash + 1);
    if (label.size () > 20)
        label = label.substr (0, 17) + "...";
}

ImportProgress::~ImportProgress ()
{
    Clear ();
    sigaction (SIGINT, &previous, nullptr);
}

ImportOptions ImportProgress::Options (int threads)
{
    ImportOptions options;
    options.threads = threads;
    options.cancel = &interrupted;
    if (terminal)
        options.progress = [this] (size_t done, size_t total) { Draw (done, total); };
    return options;
}

bool ImportProgress::Interrupted () const
{
    return interrupted;
}

// "house.ifc [#########.....................]  1234/5678 products": at most 79 columns.
void ImportProgress::Draw (size_t done, size_t total)
{
    if (total == 0) {
        std::fprintf (stderr, "\r%s: reading...", label.c_str ());
        std::fflush (stderr);
        drawn = true;
        return;
    }
    const size_t permille = total == 0 ? 1000 : done * 1000 / total;
    if (drawn && permille == lastPermille)
        return;
    lastPermille = permille;
    const size_t filled = permille * BarWidth / 1000;
    std::string bar (filled, '#');
    bar.append (BarWidth - filled, '.');
    std::fprintf (stderr, "\r%s [%s] %zu/%zu products   ", label.c_str (), bar.c_str (), done, total);
    std::fflush (stderr);
    drawn = true;
}

void ImportProgress::Clear ()
{
    if (!drawn)
        return;
    std::fprintf (stderr, "\r%79s\r", "");
    std::fflush (stderr);
    drawn = false;
}

}   // namespace Import
