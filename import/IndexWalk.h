// Import::PostOrder: every entity reached from `root` on the file's index (StepScan.h), each handed
// to `visit` once all it refers to has been, and marked in `known`; entities already known are
// neither visited nor walked through. Iterative: a reference chain may be 2000 deep (StepScan
// refuses deeper ones). What the walks over bodies share (BodyExpansion.h, BodySignature.h).
#pragma once

#include "StepScan.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Import {

template <typename Visit>
void PostOrder (const StepIndex& index, uint32_t root, std::vector<bool>& known, Visit&& visit)
{
    std::vector<std::pair<uint32_t, bool>> stack{{root, false}};
    while (!stack.empty ()) {
        const auto [at, ready] = stack.back ();
        stack.pop_back ();
        if (known[at])
            continue;
        const StepEntity& e = index.entities[at];
        const uint32_t* refs = index.references.data () + e.firstReference;
        if (!ready) {
            stack.push_back ({at, true});
            for (uint32_t r = 0; r < e.referenceCount; ++r)
                if (!known[refs[r]])
                    stack.push_back ({refs[r], false});
            continue;
        }
        visit (at, e, refs);
        known[at] = true;
    }
}

}   // namespace Import
