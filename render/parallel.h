#pragma once
// Parallel loops for the renderer's hot paths. A loop hands out contiguous chunks of its range to
// the calling thread and to as many worker threads as its chunks need, and returns only when
// every chunk is done, so the rest of the program never sees more than one thread at work.
// Workers sleep between loops.
#include <cstdint>
#include <functional>

namespace qv {

// Calls body(begin, end) on disjoint chunks covering [0, count); chunks hold at least `grain`
// items (except the last). The chunks run in any order and on any thread. If a body throws, the
// first exception is rethrown here after every chunk has finished. A loop started inside a body
// runs whole on the thread that runs that body.
void ParallelFor(int64_t count, int64_t grain, const std::function<void(int64_t, int64_t)>& body);

// What a chunk should hold so that handing it to another thread pays: about this many units of
// work, a unit being roughly one nanosecond of one core (a pixel of a simple per-pixel loop).
inline constexpr int64_t kChunkCost = 40000;
// The grain for items of the given cost in those units (at least 1).
int64_t GrainForCost(int64_t itemCost);

// How many threads a loop uses, the calling one included. Starts at the number of hardware
// threads; 1 runs every loop on the calling thread.
int RenderThreadCount();
void SetRenderThreadCount(int threads);

}  // namespace qv
