/*
 * Appends single pairs or whole runs to the set, merging a pair into the last run when it
 * continues it, and compares a set with a plain list of pairs.
 */
#include "census/CandidateSet.h"

#include <algorithm>
#include <limits>

void CandidateSet::AppendRun (API_ElemTypeID type, Int32 first, Int32 count)
{
    // Empty runs and runs whose last index would pass Int32's maximum are dropped whole, so the
    // set's total is unchanged.
    if (count <= 0 || static_cast<Int64> (first) + count - 1 > std::numeric_limits<Int32>::max ())
        return;
    runs.push_back (Run{type, first, count});
    total += static_cast<size_t> (count);
}

void CandidateSet::Append (const Candidate& candidate)
{
    if (!runs.empty ()) {
        Run& last = runs.back ();
        // Run {t, 5, 3} covers 5..7, so (t, 8) grows it to count 4, while (t, 9) starts a new run.
        if (last.type == candidate.first && static_cast<Int64> (last.first) + last.count == candidate.second &&
            last.count < std::numeric_limits<Int32>::max ()) {
            ++last.count;
            ++total;
            return;
        }
    }
    AppendRun (candidate.first, candidate.second, 1);
}

bool operator== (const CandidateSet& set, const std::vector<CandidateSet::Candidate>& pairs)
{
    // Sizes are compared first, so std::equal never walks past the set's end.
    return set.size () == pairs.size () && std::equal (pairs.begin (), pairs.end (), set.begin ());
}
