/*
 * Keeps a fixed table of file paths that a handler for SIGINT, SIGTERM and SIGHUP unlinks before
 * it re-raises the signal under its previous action. A RemovedOnSignal takes a free slot. The
 * first registration installs the handler, and releasing the last one puts the saved actions back.
 * SignalsHeld blocks the same three signals on the calling thread and restores the earlier mask
 * when it goes.
 */
#include "RemovedOnSignal.h"

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace GS {

namespace {

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int SignalCount = sizeof Signals / sizeof Signals[0];

// Fixed storage: the handler may neither allocate nor lock.
struct Slot {
    std::atomic<bool> used{false};
    char path[RemovedOnSignal::MaxPath];
};
Slot slots[RemovedOnSignal::MaxFiles];
int registered = 0;
struct sigaction previousActions[SignalCount];
bool installed[SignalCount] = {};

extern "C" void RemoveAndEnd (int signal)
{
    for (Slot& slot : slots)
        if (slot.used.load (std::memory_order_acquire))
            ::unlink (slot.path);
    // Putting the previous actions back before raising means the re-raised signal ends the program
    // as it would have without this handler, with the same exit status.
    for (int i = 0; i < SignalCount; ++i)
        if (installed[i])
            ::sigaction (Signals[i], &previousActions[i], nullptr);
    ::raise (signal);   // delivered with the previous action once this handler returns
}

void Install ()
{
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset (&action.sa_mask);
    // All three signals stay blocked while the handler runs, so a second one cannot start it again
    // halfway through the unlinking.
    for (const int signal : Signals)
        sigaddset (&action.sa_mask, signal);
    for (int i = 0; i < SignalCount; ++i) {
        struct sigaction current {};
        // A signal that is currently ignored is left alone. installed[i] is true only when both
        // calls succeed, so only actions that were really replaced are ever restored.
        installed[i] = ::sigaction (Signals[i], nullptr, &current) == 0 && current.sa_handler != SIG_IGN &&
                       ::sigaction (Signals[i], &action, &previousActions[i]) == 0;
    }
}

void Uninstall ()
{
    for (int i = 0; i < SignalCount; ++i)
        if (installed[i])
            ::sigaction (Signals[i], &previousActions[i], nullptr);
    std::memset (installed, 0, sizeof installed);
}

}   // namespace

RemovedOnSignal::RemovedOnSignal (const std::string& path)
{
    // The path and its terminating NUL must fit in MaxPath bytes: 4095 bytes fit, while 4096 bytes
    // or an empty path leave slot at -1.
    if (path.empty () || path.size () >= MaxPath)
        return;
    for (int i = 0; i < MaxFiles; ++i) {
        if (slots[i].used.load (std::memory_order_relaxed))
            continue;
        std::memcpy (slots[i].path, path.c_str (), path.size () + 1);
        if (registered++ == 0)
            Install ();
        // Storing with release after the copy pairs with the handler's acquire load, so the
        // handler never sees a used slot whose path is half written.
        slots[i].used.store (true, std::memory_order_release);
        slot = i;
        return;
    }
}

RemovedOnSignal::~RemovedOnSignal ()
{
    if (slot < 0)
        return;
    slots[slot].used.store (false, std::memory_order_release);
    if (--registered == 0)
        Uninstall ();
}

SignalsHeld::SignalsHeld ()
{
    sigset_t held;
    sigemptyset (&held);
    for (const int signal : Signals)
        sigaddset (&held, signal);
    pthread_sigmask (SIG_BLOCK, &held, &previous);
}

SignalsHeld::~SignalsHeld ()
{
    pthread_sigmask (SIG_SETMASK, &previous, nullptr);
}

}   // namespace GS
