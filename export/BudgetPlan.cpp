/*
 * Turns the per-level savings of a snapshot's library-part rows into a budget plan. Rows are
 * merged by GUID into one choice per part, and each part keeps the level with its largest saving.
 * Parts are taken heaviest saving first, lowering a running total until it reaches the budget. The
 * plan also tallies what each step removes per kind, so that a missed budget can list the kinds
 * that still carry polygons. The result goes into snapshot->plan, which is reset first.
 */
#include "export/BudgetPlan.h"

#include <algorithm>
#include <map>

namespace {

bool IsLibPartKind (API_ElemTypeID type)
{
    for (API_ElemTypeID t : LibPartCensusTypes)
        if (t == type)
            return true;
    return false;
}

// One library part over all its kinds.
struct PartChoice {
    const SnapshotPart* first = nullptr;   // its heaviest row
    std::vector<const SnapshotPart*> rows;
    // Both arrays are indexed by level 0..2. A level's saving is summed over every row of the
    // part, whatever its kind.
    Int64 saves[3] = {};
    bool offered[3] = {};
    Int16 best = -1;   // the level with the largest saving, when one saves anything
    bool estimated = false;
};

}   // namespace

void MakeBudgetPlan (CensusSnapshot* snapshot)
{
    BudgetPlan& plan = snapshot->plan;
    // Reset first, so an early return leaves plan.made false and keeps no steps from an earlier
    // call.
    plan = BudgetPlan ();
    if (snapshot->budget <= 0 || !snapshot->levelsWorkedOut)
        return;
    plan.made = true;
    plan.budget = snapshot->budget;
    plan.totalBefore = snapshot->totalPolygons;

    std::vector<PartChoice> parts;
    std::map<std::string, size_t> byGuid;
    for (const SnapshotPart& row : snapshot->parts) {
        if (row.levels.empty ())
            continue;
        // emplace keeps the first index for a GUID. The rows are pointers into snapshot->parts, so
        // that vector must not be resized while this runs.
        auto found = byGuid.emplace (row.guid, parts.size ());
        if (found.second)
            parts.push_back (PartChoice{&row, {}, {}, {}, -1, false});
        PartChoice& part = parts[found.first->second];
        part.rows.push_back (&row);
        part.estimated = part.estimated || row.levelsEstimated;
        for (const SnapshotLevel& level : row.levels) {
            // level.level indexes arrays of three, so it must be 0..2.
            part.saves[level.level] += level.saves;
            part.offered[level.level] = true;
        }
    }
    for (PartChoice& part : parts)
        for (Int16 k = 0; k < 3; ++k)
            if (part.offered[k] && part.saves[k] > 0 && (part.best < 0 || part.saves[k] > part.saves[part.best]))
                part.best = k;
    parts.erase (std::remove_if (parts.begin (), parts.end (), [] (const PartChoice& p) { return p.best < 0; }),
                 parts.end ());
    // Stable, so parts with equal savings keep the snapshot's heaviest-first order.
    std::stable_sort (parts.begin (), parts.end (),
                      [] (const PartChoice& a, const PartChoice& b) { return a.saves[a.best] > b.saves[b.best]; });

    Int64 total = snapshot->totalPolygons;
    std::map<API_ElemTypeID, Int64> savedPerKind;
    for (const PartChoice& part : parts) {
        if (total <= plan.budget)
            break;
        // The mildest level that reaches the budget, else the one that saves most.
        Int16 to = part.best;
        // Example: total 1,000,000, budget 900,000, best level 2 saving 150,000. If level 1 saves
        // 120,000 it leaves 880,000, which is within budget and a smaller saving, so `to` becomes
        // 1. If level 1 saves 80,000 it leaves 920,000, so level 2 stays.
        for (Int16 k = 0; k < 3; ++k)
            if (part.offered[k] && part.saves[k] > 0 && total - part.saves[k] <= plan.budget &&
                part.saves[k] < part.saves[to])
                to = k;
        if (total - part.saves[to] > plan.budget)
            to = part.best;
        PlanStep step;
        step.guid = part.first->guid;
        step.name = part.first->name;
        step.from = part.first->inForce;
        // `from` stays a level only when every row of the part has the same level in force;
        // otherwise it is -1.
        for (const SnapshotPart* row : part.rows)
            if (row->inForce != step.from)
                step.from = -1;
        step.to = to;
        step.saves = part.saves[to];
        step.estimated = part.estimated;
        for (const SnapshotPart* row : part.rows)
            for (const SnapshotLevel& level : row->levels)
                if (level.level == to) {
                    step.toName = level.name;
                    // This per-kind tally is what lets the remaining weights below subtract
                    // exactly what the steps removed from each kind.
                    savedPerKind[row->type] += level.saves;
                }
        if (step.from >= 0)
            for (const SnapshotLevel& level : part.first->levels)
                if (level.level == step.from)
                    step.fromName = level.name;
        // Falls back to the first row's own level name when its levels list does not include the
        // level in force.
        if (step.from >= 0 && step.fromName.empty ())
            step.fromName = part.first->levelName;
        total -= step.saves;
        step.totalAfter = total;
        plan.steps.push_back (std::move (step));
    }
    plan.totalAfter = total;
    plan.meetsBudget = total <= plan.budget;
    if (plan.meetsBudget)
        return;
    plan.shortBy = total - plan.budget;
    for (const SnapshotKind& kind : snapshot->kinds) {
        // operator[] reads 0 for kinds no step touched. Only kinds with polygons still left are
        // listed.
        const Int64 left = kind.polygons - savedPerKind[kind.type];
        if (left > 0)
            plan.remaining.push_back ({kind.type, kind.name, left, IsLibPartKind (kind.type)});
    }
    std::stable_sort (plan.remaining.begin (), plan.remaining.end (),
                      [] (const PlanWeight& a, const PlanWeight& b) { return a.polygons > b.polygons; });
}
