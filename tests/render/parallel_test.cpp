/*
 * Checks ParallelFor through counters that its callbacks raise: every index must be visited
 * exactly once, and an exception must reach the caller without cancelling other chunks. The
 * counters are atomic because chunks may run concurrently.
 */
#include "render/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace qv {
namespace {

class ParallelForTest : public ::testing::Test {
 protected:
  void TearDown() override { SetRenderThreadCount(saved_); }
  // Read when the fixture is constructed, before the test body changes the count, so TearDown can
  // restore it.
  int saved_ = RenderThreadCount();
};

TEST_F(ParallelForTest, CoversEveryIndexOnceInChunksOfAtLeastTheGrain) {
  struct Case {
    int threads;
    int64_t count, grain;
  };
  const Case cases[] = {{1, 100, 4}, {4, 1, 1}, {4, 1000, 1}, {15, 1000, 16}, {3, 7, 100}, {4, 100, 30}, {8, 0, 1}};
  for (const Case& c : cases) {
    SetRenderThreadCount(c.threads);
    std::vector<std::atomic<int>> seen(size_t(c.count));
    std::atomic<int> shortChunks{0};
    ParallelFor(c.count, c.grain, [&](int64_t begin, int64_t end) {
      // Only the chunk ending at count may be shorter than the grain: with count 7 and grain 100,
      // 0..7 passes.
      if (end - begin < c.grain && end != c.count) ++shortChunks;
      for (int64_t i = begin; i < end; ++i) ++seen[size_t(i)];
    });
    for (int64_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[size_t(i)].load(), 1) << i;
    EXPECT_EQ(shortChunks.load(), 0);
  }
}

TEST_F(ParallelForTest, RethrowsAfterEveryChunkHasRun) {
  SetRenderThreadCount(6);
  std::atomic<int> ran{0};
  EXPECT_THROW(ParallelFor(64, 1,
                           [&](int64_t begin, int64_t end) {
                             // Counted before the throw, so the failing chunk is included in the
                             // 64.
                             ran += int(end - begin);
                             if (begin == 0) throw std::runtime_error("chunk failed");
                           }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 64);
  // The pool keeps working after a failure.
  std::atomic<int> again{0};
  ParallelFor(64, 1, [&](int64_t begin, int64_t end) { again += int(end - begin); });
  EXPECT_EQ(again.load(), 64);
}

}  // namespace
}  // namespace qv
