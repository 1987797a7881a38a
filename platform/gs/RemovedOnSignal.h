// Files removed when a fatal signal ends the program: a temporary file being written, a file made
// only for the run. While a RemovedOnSignal lives, SIGINT (Ctrl-C), SIGTERM or SIGHUP first
// removes its file, then ends the program as the signal would have (the same exit status). A
// signal the program ignores (nohup) is left ignored. SIGKILL and a crash leave the file; the
// writers that care remove such leftovers themselves.
//
// One process-wide table, in the shared platform library so that the host and its add-ons share
// it: the handler is installed while at least one file is registered and the signals' previous
// actions are put back when the last is released. Up to MaxFiles at once, paths below MaxPath
// bytes; one beyond that is not registered (Registered () answers false; the file is still removed
// on every ordinary path by its owner). Host main thread only; the handler itself only unlinks.
//
// SignalsHeld makes a short step that must finish as a whole (renaming several files into place)
// wait out those signals: one that comes meanwhile ends the program when the step is over.
#pragma once

#include <csignal>
#include <string>

namespace GS {

class RemovedOnSignal {
public:
    static constexpr int MaxFiles = 32;
    static constexpr size_t MaxPath = 4096;

    explicit RemovedOnSignal (const std::string& path);
    ~RemovedOnSignal ();   // forgets the file; does not remove it
    RemovedOnSignal (const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator= (const RemovedOnSignal&) = delete;

    bool Registered () const { return slot >= 0; }

private:
    int slot = -1;
};

class SignalsHeld {
public:
    SignalsHeld ();
    ~SignalsHeld ();
    SignalsHeld (const SignalsHeld&) = delete;
    SignalsHeld& operator= (const SignalsHeld&) = delete;

private:
    sigset_t previous;
};

}   // namespace GS
