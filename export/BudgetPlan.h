// BudgetPlan: the fewest level changes that bring a census within a polygon budget, from the
// savings per level of its parts (LevelSavings.h). A pure function of the snapshot.
//
// A level is set per library part, for all its kinds, so a part's saving at a level is the sum over
// its rows. Each part changes at most once; the k largest savings are the most any k changes can
// save, so taking parts by their largest saving, heaviest saving first, needs the fewest changes.
// The last change goes only as low as needed (the level with the smallest saving that still reaches
// the budget). When even every part at its lowest level stays over the budget, the plan holds all
// those changes, says by how much it falls short and which kinds carry what is left.
#pragma once

#include "export/CensusSnapshot.h"

// Fills snapshot->plan when a budget is given and the savings were worked out; leaves it unmade
// otherwise.
void MakeBudgetPlan (CensusSnapshot* snapshot);
