// The terminal's progress bar and the Ctrl-C flag (an async-signal-safe store of one atomic), with
// the way out when the import cannot stop: the library reads a part of the file in one call that
// looks at no flag (a conversion stops at its next allocation, ConversionStop.h, unless it loops
// without allocating), so a Ctrl-C not answered within StopSeconds, or a second Ctrl-C, ends the
// program there (write and _exit, both async-signal-safe). Nothing is written then: the import
// writes nothing before it returns, and the alarm is off once it has.
#include "ImportProgress.h"

#include "text/Quote.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Import {

namespace {

constexpr unsigned StopSeconds = 2;

std::atomic<bool> interrupted{false};
struct sigaction previous, previousAlarm;
char stuck[512];   // the message the program ends with, made before the handlers run
size_t stuckSize = 0;

void EndStuck (int)
{
    ssize_t ignored = write (STDERR_FILENO, stuck, stuckSize);
    (void)ignored;
    _exit (130);
}

void OnInterrupt (int)
{
    if (interrupted.exchange (true))
        EndStuck (0);
    alarm (StopSeconds);
}

constexpr size_t BarWidth = 30;

}   // namespace

ImportProgress::ImportProgress (const std::string& what) : label (what), terminal (isatty (STDERR_FILENO) == 1)
{
    interrupted = false;
    const std::string message = std::string ("\n") + program_invocation_short_name + ": " + Text::Shown (what) +
                                ": stopped (Ctrl-C) while the IFC library read or converted a product, which it cannot "
                                "leave early; nothing written\n";
    stuckSize = std::min (message.size (), sizeof stuck);
    std::memcpy (stuck, message.data (), stuckSize);
    struct sigaction action = {};
    sigemptyset (&action.sa_mask);
    action.sa_handler = EndStuck;
    sigaction (SIGALRM, &action, &previousAlarm);
    action.sa_handler = OnInterrupt;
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
    alarm (0);
    sigaction (SIGALRM, &previousAlarm, nullptr);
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
