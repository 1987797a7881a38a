/*
 * Adds up running periods measured on Clock::Seconds. Each running stopwatch holds the ticking
 * clock once, taking it in Start and giving it back in Stop, Reset or the destructor, so holds
 * stay balanced.
 */
#include "Stopwatch.h"

namespace GS {

ClockSource Clock::replacement = nullptr;

void SetClockSource (ClockSource source) { Clock::replacement = source; }

Stopwatch::~Stopwatch ()
{
    if (running)
        TickingClock::Release ();
}

void Stopwatch::Reset ()
{
    if (running)
        TickingClock::Release ();
    accumulated = 0.0;
    running = false;
}

void Stopwatch::Start ()
{
    if (!running) {
        // The clock is held before the start is read, so the first reading is fresh.
        TickingClock::Hold ();
        startedAt = Clock::Seconds ();
        running = true;
    }
}

void Stopwatch::Stop ()
{
    if (running) {
        accumulated += Clock::Seconds () - startedAt;
        running = false;
        TickingClock::Release ();
    }
}

}   // namespace GS
