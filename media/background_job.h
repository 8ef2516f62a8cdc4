#pragma once
// One job at a time on a thread of its own: Start hands a job over (after the one before has
// finished), Wait returns when it has finished. An exception the job throws is kept and thrown
// again by Take. The thread is started with the first job and ends with the object.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace qv {

class BackgroundJob {
 public:
  BackgroundJob() = default;
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  void Start(std::function<void()> job);
  // Blocks until no job runs. Safe to call at any time, also when none was started.
  void Wait();
  // Waits, then throws what the last job threw (once) or returns.
  void Take();
  // Waits and forgets what the last job threw.
  void Drop();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false;
  bool ending_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace qv
