// CensusSettings: what a census reads of the user's settings, and nothing else of the store: the
// scope the palette chose, the project default detail level and the live detail-level table. The
// census owns this seam; the live settings (store/Data) are one, and whoever starts a census hands
// them over. The census only reads them, and only while it runs. A plain value; no host calls.
#pragma once

#include "census/CensusCodes.h"

struct CensusSettings {
    bool useMarquee = false;   // count the selection or marquee
    bool allStories = false;
    Int32 fromStory = 0;   // story numbers as the user sees them (when !allStories)
    Int32 toStory = 0;
    Int16 defaultDetLev = DetLevKeep;
    ::detLevValuesGuidIndex detLevValuesGuidIndex;   // the levels the census starts from, by part
};
