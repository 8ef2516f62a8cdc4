#include "render/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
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

// A loop is cut into no more chunks than its grain allows (so a small loop wakes no thread it
// has no work for), and the grain of cheap items is large enough that a loop of a few thousand
// of them stays on the calling thread.
TEST_F(ParallelForTest, SmallLoopsUseFewChunks) {
  SetRenderThreadCount(15);
  struct Case {
    int64_t count, grain, maxChunks;
  };
  const Case cases[] = {{8, 4, 2}, {100, 100, 1}, {1000, 1, 240}, {3, 1, 3}};
  for (const Case& c : cases) {
    std::atomic<int> chunks{0};
    ParallelFor(c.count, c.grain, [&](int64_t, int64_t) { ++chunks; });
    EXPECT_LE(chunks.load(), c.maxChunks) << c.count << " items, grain " << c.grain;
  }
  EXPECT_GE(GrainForCost(1), 4000);
  EXPECT_EQ(GrainForCost(kChunkCost * 2), 1);
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ran;
  ParallelFor(4000, GrainForCost(1), [&](int64_t begin, int64_t end) {
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 4000);
    ran = std::this_thread::get_id();
  });
  EXPECT_EQ(ran, caller);
}

// A loop inside a loop's body (a pass that calls a routine with a parallel loop of its own) runs
// inline on the thread of that body instead of waiting for a pool that is busy with the outer
// loop.
TEST_F(ParallelForTest, NestedLoopsRunInline) {
  for (int threads : {1, 4}) {
    SetRenderThreadCount(threads);
    std::vector<std::atomic<int>> seen(64 * 50);
    ParallelFor(64, 1, [&](int64_t begin, int64_t end) {
      for (int64_t i = begin; i < end; ++i)
        ParallelFor(50, 1, [&](int64_t b, int64_t e) {
          for (int64_t j = b; j < e; ++j) ++seen[size_t(i * 50 + j)];
        });
    });
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << threads << " " << i;
  }
  // The pool still runs loops across its threads afterwards.
  SetRenderThreadCount(4);
  std::atomic<int> total{0};
  ParallelFor(1000, 1, [&](int64_t begin, int64_t end) { total += int(end - begin); });
  EXPECT_EQ(total.load(), 1000);
}

}  // namespace
}  // namespace qv
