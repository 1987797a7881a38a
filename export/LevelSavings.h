// LevelSavings: the polygons each library part of the last census would have at each detail level
// it offers, and so what lowering it saves. Measured through the host as a user's change would be
// made: one placement's detail parameter rewritten to the level's value text, its 3D model read,
// the parameter put back; never inside the census, whose host calls, report and stored blocks stay
// as they are.
//
// One placement stands for its part: the first the census counted of it (LibRow::firstType and
// firstIndex). Its polygons now times the part's placements must give what the census counted;
// then its placements read the same bodies for a value and the figures are exact. Otherwise
// (placements of a part at different levels, or with bodies of their own) every placement the
// census counted of the part is found again (a census of the whole model or of a story range: the
// shown layers of those stories) and measured the same way, which is exact when they add up to
// what the census counted. Where they cannot be found (a census of a selection, which may have
// changed since) or do not add up, each level's figure is the census's polygons scaled by the
// first placement's polygons at the level over its polygons now, and is marked estimated.
//
// Everything runs inside one undoable operation under the host's progress window, one step per
// part; every placement is put back before the next one is measured, so a cancel leaves the model as it was
// and the host keeps no undo step for the run. A placement the host refuses to put back is said in
// the report window (with Undo as the way back). Host main thread only.
#pragma once

#include "census/RefreshData.h"
#include "export/CensusSnapshot.h"

// The figures of one part under one kind.
struct LevelFigures {
    bool has[3] = {};         // level k was measured
    Int64 polygons[3] = {};   // all the part's counted placements (of this kind) at level k
    bool estimated = false;   // scaled from one placement (see above)
};

// The levels of every library-part row of `census` that offers one, into `snapshot`'s parts (their
// `levels`, `levelsEstimated`) and `levelsWorkedOut`. Answers false when the user cancelled: the
// snapshot is left without levels then.
bool WorkOutLevelSavings (const RefreshData& census, CensusSnapshot* snapshot);

// The figures of one row (the measuring above, without a progress window or undoable operation
// of its own); no level measured when the part has no levels or its placement cannot be read.
// `putBackFailed` is set when the placement could not be given its value back.
LevelFigures MeasureRow (const RefreshData& census, const LibRow& row, bool* putBackFailed);
