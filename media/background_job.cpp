/*
 * Runs jobs one after another on a single worker thread that sleeps between them. Start fills job_
 * and sets busy_; Run moves the job out, calls it without the lock, then stores its exception and
 * clears busy_, which releases the waiting callers. One mutex guards this shared state.
 */
#include "media/background_job.h"

#include <utility>

namespace qv {

BackgroundJob::~BackgroundJob() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundJob::Start(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  job_ = std::move(job);
  busy_ = true;
  // A failure nobody took from the job before is forgotten here.
  failure_ = nullptr;
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  lock.unlock();
  // Callers and worker wait on the same condition variable, so waking just one could miss the
  // worker.
  changed_.notify_all();
}

void BackgroundJob::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void BackgroundJob::Take() {
  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

void BackgroundJob::Drop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  failure_ = nullptr;
}

void BackgroundJob::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || ending_; });
    if (ending_ && !busy_) return;
    std::function<void()> job = std::move(job_);
    lock.unlock();
    std::exception_ptr failure;
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace qv
