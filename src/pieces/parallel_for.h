// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include "pieces/pieces_layer.h"

namespace jig::pieces {

// Threads to use for `items` pieces when `requested` are asked for (0: one per core).
int32_t workerCount(int32_t requested, int32_t items);

// Runs body(i) for every i in [0, count) on up to `threads` threads (0: one per core; 1: all on
// the calling thread, in order). onDone(n) runs on the calling thread once per finished item,
// n counting 1..count. The first exception of a body or of onDone stops the items not yet
// started and is rethrown on the calling thread once every worker has ended.
void parallelFor(int32_t count, int32_t threads, const std::function<void(int32_t)>& body,
                 const std::function<void(int32_t)>& onDone = {});

}  // namespace jig::pieces
