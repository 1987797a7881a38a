/*
 * Gathers elements in batches and selects them together when it is destroyed. Init sizes a batch,
 * Inc fills it, and Add appends it to a growing handle of API_Neig records; the destructor then
 * replaces the host's selection with all of them and frees the handle.
 */
#include "SelectSelItems.h"

#include "census/DatabaseChange.h"
#include "gs/MemoryHandle.h"
#include "host/ACAPI.h"
#include "host/APICommon.h"

#include <cstring>

SelectSelItems::SelectSelItems ()
{
    block = BMAllocateHandle (0);
}

SelectSelItems::~SelectSelItems ()
{
    if (total > 0 && block != nullptr) {
        KillOldSelection ();
        ACAPI_Element_Select (reinterpret_cast<API_Neig**> (block), total, true);
    }
    BMKillHandle (&block);
}

void SelectSelItems::Init (Int32 expected)
{
    batchCount = 0;
    batchSize = expected > 0 ? expected : 0;
    batch.reset (new API_Neig[static_cast<size_t> (batchSize)]);
}

void SelectSelItems::Inc (const API_Element& element)
{
    // Elements past Init's count are dropped, as are those ElemHead_To_Neig cannot convert;
    // zeroing leaves the fillers 0.
    if (batchCount >= batchSize)
        return;
    API_Neig neig;
    std::memset (&neig, 0, sizeof neig);
    if (!ElemHead_To_Neig (&neig, &element.header))
        return;   // a kind the host cannot select
    batch[static_cast<size_t> (batchCount++)] = neig;
}

void SelectSelItems::Add ()
{
    if (batchCount > 0 && block != nullptr) {
        // With 3 stored and 2 batched: 5 × 16 = 80 bytes, the batch copied at byte 48. When the
        // resize fails the batch is lost.
        const USize grown = (static_cast<USize> (total) + static_cast<USize> (batchCount)) * sizeof (API_Neig);
        if (BMReallocHandle (block, grown) == NoError) {
            std::memcpy (*block + static_cast<USize> (total) * sizeof (API_Neig), batch.get (),
                         static_cast<USize> (batchCount) * sizeof (API_Neig));
            total += batchCount;
        }
    }
    // Reset in every case, so each batch needs its own Init.
    batch.reset ();
    batchCount = 0;
    batchSize = 0;
}
