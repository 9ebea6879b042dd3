/*
 * Folds each operation into the record: lossless ones compose into `turns`.
 */
#include "image/core/VuImageEdits.h"

#include "image/core/VuImageOp.h"

void TVuImageEdits::Record(int op)
{
    changed = true;
    if (IsLosslessImageOp(op))
        turns = turns.Then(op);
    else
        onlyTurns = false;
}
