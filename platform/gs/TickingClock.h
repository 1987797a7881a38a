// GS::TickingClock: seconds on the system's monotonic clock as a background thread last read
// them, refreshed every millisecond while anyone holds the clock. A reading is one load from
// memory, where asking the system costs a call: a progress window reads the time once per
// counted element.
//
// Holds are counted; the thread starts at the first Hold and sleeps while nothing holds the
// clock, so readings are fresh only between a Hold and its Release (a stopwatch does both).
// Readings never decrease and, while held, lag the system's clock by about a millisecond (more
// only while the system does not run the thread). If the thread cannot be started, readings ask
// the system each time. Thread-safe. The thread and its state live until the process ends, never
// torn down, so that no exit order can leave the thread on freed state.
#pragma once

#include <atomic>

namespace GS {
namespace TickingClock {

// What readers load, on one cache line of its own.
struct alignas (64) Published {
    std::atomic<double> seconds{0.0};   // the latest time the thread (or a Hold) read
    std::atomic<bool> ticking{false};   // the thread runs: `seconds` is kept fresh while held
};
extern Published published;

double SystemSeconds ();   // the system's monotonic clock, asked now

void Hold ();      // the readings are fresh from now on, until the matching Release
void Release ();

inline double Now ()
{
    return published.ticking.load (std::memory_order_relaxed) ? published.seconds.load (std::memory_order_relaxed)
                                                               : SystemSeconds ();
}

}   // namespace TickingClock
}   // namespace GS
