// The one-job worker behind reading ahead: jobs run in turn, an error comes back once.
#include "media/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace qv {
namespace {

TEST(BackgroundJob, RunsJobsInTurnAndHandsAnErrorBackOnce) {
  BackgroundJob job;
  job.Wait();  // nothing started: returns at once
  std::atomic<int> step{0};
  job.Start([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    step = 1;
  });
  job.Start([&] { step = step * 10 + 2; });  // waits for the first
  job.Wait();
  EXPECT_EQ(step, 12);

  job.Start([] { throw std::runtime_error("decode failed"); });
  EXPECT_THROW(job.Take(), std::runtime_error);
  EXPECT_NO_THROW(job.Take());  // once

  job.Start([] { throw std::runtime_error("not wanted"); });
  job.Drop();
  EXPECT_NO_THROW(job.Take());

  // Ending the object waits for a job that still runs.
  std::atomic<bool> finished{false};
  {
    BackgroundJob last;
    last.Start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      finished = true;
    });
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace qv
