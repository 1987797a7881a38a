// GS::Stopwatch: measures elapsed seconds on a monotonic clock, with reset, start, stop and a
// reading. The clock is one process-wide source that tests may replace (SetClockSource) so that
// time-dependent code is checked without waiting; pass null to go back to the default clock, the
// ticking clock (TickingClock.h), which a running stopwatch holds. Readings are inline and cost a
// load from memory: a progress window reads its stopwatch once per counted element.
//
// A stopwatch is not copied (it holds the clock while it runs). Host main thread only.
#pragma once

#include "TickingClock.h"

namespace GS {

using ClockSource = double (*) ();   // seconds since any fixed point, never decreasing

void SetClockSource (ClockSource source);

namespace Clock {

extern ClockSource replacement;   // what SetClockSource set; null for the default clock

// The time now on the process-wide source; fresh on the default clock while a stopwatch runs.
inline double Seconds () { return replacement != nullptr ? replacement () : TickingClock::Now (); }

}   // namespace Clock

class Stopwatch {
public:
    Stopwatch () = default;
    ~Stopwatch ();
    Stopwatch (const Stopwatch&) = delete;
    Stopwatch& operator= (const Stopwatch&) = delete;

    void Reset ();           // elapsed 0, stopped
    void Start ();           // runs from now, adding to what was measured
    void Stop ();            // keeps what was measured
    // Seconds measured so far, counting a running period.
    double GetElapsedTime () const { return running ? accumulated + (Clock::Seconds () - startedAt) : accumulated; }

private:
    double accumulated = 0.0;
    double startedAt = 0.0;
    bool running = false;
};

}   // namespace GS
