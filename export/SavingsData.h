// What lowering a library part's detail level would save, as plain values for the exports: the
// polygons of a part's placements at each level it offers (LevelSavings.h measures them) and the
// plan that meets a polygon budget with the fewest level changes (BudgetPlan.h makes it). Held by
// the census snapshot (CensusSnapshot.h); copies only.
#pragma once

#include "api/APIdefs.h"

#include <string>
#include <vector>

// One level a part offers: all its counted placements at that level.
struct SnapshotLevel {
    Int16 level = 0;      // 0 Detailed, 1 Simple, 2 Block
    std::string name;     // the level's name
    Int64 polygons = 0;   // the part's placements (of this kind) at the level
    Int64 saves = 0;      // the part's polygons now less `polygons` (negative: the level costs more)
};

// One change of the plan: a part (all its kinds) set to a level.
struct PlanStep {
    std::string guid;
    std::string name;
    Int16 from = -1;        // the level in force, -1 when its placements are not at one level
    std::string fromName;   // empty with from -1
    Int16 to = 0;
    std::string toName;
    Int64 saves = 0;
    Int64 totalAfter = 0;     // the census total after this and every earlier step
    bool estimated = false;   // the saving is scaled from one placement (LevelSavings.h)
};

// What carries polygons that no level change can remove.
struct PlanWeight {
    API_ElemTypeID type = 0;
    std::string kind;
    Int64 polygons = 0;          // the kind's polygons left after the plan
    bool libraryParts = false;   // a kind of library parts (what is left at their lowest levels)
};

struct BudgetPlan {
    bool made = false;   // a budget was given and the savings were worked out
    Int64 budget = 0;
    Int64 totalBefore = 0;
    std::vector<PlanStep> steps;
    Int64 totalAfter = 0;
    bool meetsBudget = false;
    Int64 shortBy = 0;   // totalAfter over the budget when the plan cannot meet it
    // When it cannot: every kind with polygons left after the plan, heaviest first.
    std::vector<PlanWeight> remaining;
};
