/*
 * Each call to the host's progress window that fails is answered with a beep, and the work goes
 * on. Update is reached from IncBarValue only after the stopwatch passes updateInterval, and it
 * restarts the stopwatch.
 */
#include "ProgressBar.h"

#include "host/ACAPI.h"
#include "host/APICommon.h"
#include "host/ResourceModuleLock.h"

#include <cstdio>
#include <optional>

namespace {

constexpr Int32 BarRange = 32767;        // the host's bar takes 16-bit values
constexpr Int16 ProgressStrings = 140;   // string 3: the phase text
constexpr Int32 PhaseTextIndex = 3;

}   // namespace

ProgressBar::ProgressBar (const char* title, const char* phaseText) : phaseText (phaseText != nullptr ? phaseText : "")
{
    if (ACAPI_Interface (APIIo_InitProcessWindowID, const_cast<char*> (title), &phaseCount) != NoError)
        BeepSound ();
    ACAPI_OpenUndoableSession ("");
}

ProgressBar::~ProgressBar ()
{
    ACAPI_Interface (APIIo_CloseProcessWindowID);
    ACAPI_CloseUndoableSession ();
    BeepSound ();
}

void ProgressBar::NextProcessPhase (Int32 count)
{
    if (count < 0)
        count = 0;
    phaseElemCount = count;
    if (count >= BarRange) {
        // Example: count 65534 gives scale about 0.5 and barMax 32767, so 40000 visits show as
        // 20000.
        scale = static_cast<float> (BarRange) / static_cast<float> (count);
        barMax = BarRange;
    } else {
        scale = 1.0f;
        barMax = count;
    }
    // Restarting here makes the first poll come a full interval after the phase starts.
    stopwatch.Reset ();
    stopwatch.Start ();

    // The lock is made only when the text comes from the add-on's resources, and it is released
    // when the function returns.
    std::optional<ResourceModuleLock> lock;
    char text[256] = "";
    if (phaseText.empty ()) {
        lock.emplace ();
        ACAPI_Resource_GetLocStr (text, ProgressStrings, PhaseTextIndex);
    } else {
        std::snprintf (text, sizeof text, "%s", phaseText.c_str ());
    }
    if (ACAPI_Interface (APIIo_SetProcessPhaseID, text, &barMax) != NoError)
        BeepSound ();
    barValue = ScaledBarValue ();
    if (ACAPI_Interface (APIIo_SetProcessValueID, &barValue) != NoError)
        BeepSound ();
}

bool ProgressBar::Update ()
{
    // After a cancel the bar is not redrawn, and the stopwatch is left stopped.
    if (ACAPI_Interface (APIIo_IsProcessCanceledID) != NoError) {
        BeepSound ();
        stopwatch.Stop ();
        return false;
    }
    stopwatch.Reset ();
    stopwatch.Start ();
    barValue = ScaledBarValue ();
    ACAPI_Interface (APIIo_SetProcessValueID, &barValue);
    return true;
}

Int32 ProgressBar::ScaledBarValue () const
{
    const float scaled = static_cast<float> (visited) * scale;
    // More visits than announced must not push the bar past its end (nor wrap the 16-bit value).
    const Int32 value = scaled >= static_cast<float> (barMax) ? barMax : static_cast<Int32> (scaled);
    // The value is at most barMax, which is at most 32767, so the 16-bit cast cannot wrap.
    return static_cast<Int16> (value < 0 ? 0 : value);
}
