/*
 * Turns the typed story numbers into indexes when it is constructed, from the host's current story
 * and numbering flag. MultiFloor is then called once per chosen element. Change runs after the
 * last call and reads the three fields MultiFloor fills. IsActive and ChangeWindow query and set
 * the host's current window.
 */
#include "FloorCounter.h"

#include "census/DatabaseChange.h"
#include "gs/MemoryHandle.h"
#include "host/ACAPI.h"

#include <cstring>

namespace {

constexpr API_WindowTypeID StoryPlanWindow = 1;
constexpr API_WindowTypeID AllStoriesWindow = 4;

// Story number to story index: f is 1 when the numbering skips zero; `zeroAs` is the number a 0
// stands for then (1 at the bottom of a range, -1 at its top).
Int32 StoryIndexOf (Int32 number, Int32 f, Int32 zeroAs)
{
    // With f = 1, from 0 becomes number 1 and then index 0, and from 3 becomes index 2; to 0
    // becomes -1 and stays -1. With f = 0 the number is returned unchanged.
    if (number == 0 && f == 1)
        number = zeroAs;
    if (number > 0)
        number -= f;
    return number;
}

}   // namespace

FloorCounter::FloorCounter (bool allStories, Int32 fromStory, Int32 toStory, bool currentStoryOnly, bool everyStory)
    : allStories (allStories), currentStoryOnly (currentStoryOnly), everyStory (everyStory)
{
    std::memset (&storyInfo, 0, sizeof storyInfo);
    ACAPI_Environment (APIEnv_GetStorySettingsID, &storyInfo);
    BMKillHandle (&storyInfo.data);

    // Any nonzero skipNullFloor gives f = 1.
    const Int32 f = storyInfo.skipNullFloor != 0 ? 1 : 0;
    firstStoryIndex = StoryIndexOf (fromStory, f, 1);
    lastStoryIndex = StoryIndexOf (toStory, f, -1);
}

void FloorCounter::MultiFloor (Int16 storyIndex)
{
    if (severalStories)
        return;
    // Once a second, different story is met, severalStories stays true and every later call
    // returns at the first check.
    if (storySeen) {
        severalStories = storyIndex != firstStorySeen;
        return;
    }
    storySeen = true;
    firstStorySeen = storyIndex;
}

void FloorCounter::Change ()
{
    if (severalStories) {
        ChangeWindow (AllStoriesWindow);
        KillOldSelection ();
        return;
    }
    // Leaves the all-stories view before the story is changed, so the chosen story shows in the
    // story plan.
    if (IsActive (AllStoriesWindow))
        ChangeWindow (StoryPlanWindow);
    // With no element recorded, only the window may change.
    if (storySeen) {
        API_StoryCmdType cmd;
        std::memset (&cmd, 0, sizeof cmd);
        cmd.action = 0;
        cmd.index = firstStorySeen;
        ACAPI_Environment (APIEnv_ChangeStorySettingsID, &cmd);
    }
}

bool FloorCounter::IsActive (API_WindowTypeID windowType)
{
    API_WindowInfo window;
    std::memset (&window, 0, sizeof window);
    ACAPI_Database (APIDb_GetCurrentWindowID, &window);
    return window.typeID == windowType;
}

void FloorCounter::ChangeWindow (API_WindowTypeID windowType)
{
    API_WindowInfo window;
    std::memset (&window, 0, sizeof window);
    window.typeID = windowType;
    ACAPI_Automate (APIDo_ChangeWindowID, &window);
}
