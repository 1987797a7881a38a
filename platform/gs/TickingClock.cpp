#include "TickingClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace GS {
namespace TickingClock {

Published published;

namespace {

constexpr std::chrono::milliseconds TickInterval{1};

struct State {
    std::mutex mutex;
    std::condition_variable wake;
    long holds = 0;
    bool started = false;
};

// Made once and never destroyed (see the header).
State& TheState ()
{
    static State* const state = new State;
    return *state;
}

// Publishes the system's time unless a later one is there already: two writers (the thread and a
// Hold) never make the readings go back.
void Publish ()
{
    const double now = SystemSeconds ();
    double seen = published.seconds.load (std::memory_order_relaxed);
    while (now > seen && !published.seconds.compare_exchange_weak (seen, now, std::memory_order_relaxed)) {
    }
}

void Tick ()
{
    State& state = TheState ();
    std::unique_lock<std::mutex> lock (state.mutex);
    for (;;) {
        state.wake.wait (lock, [&] { return state.holds > 0; });
        lock.unlock ();
        Publish ();
        std::this_thread::sleep_for (TickInterval);
        lock.lock ();
    }
}

}   // namespace

double SystemSeconds ()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now ().time_since_epoch ()).count ();
}

void Hold ()
{
    State& state = TheState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    Publish ();
    if (state.holds++ > 0)
        return;
    if (state.started) {
        state.wake.notify_one ();
        return;
    }
    state.started = true;   // once: a thread that cannot be started is not asked for again
    try {
        std::thread (Tick).detach ();
        published.ticking.store (true, std::memory_order_relaxed);
    } catch (const std::system_error&) {
        // Readings ask the system each time (Now).
    }
}

void Release ()
{
    State& state = TheState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    if (state.holds > 0)
        --state.holds;
}

}   // namespace TickingClock
}   // namespace GS
