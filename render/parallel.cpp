#include "render/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qv {
namespace {

int DefaultThreads() { return std::max(1, int(std::thread::hardware_concurrency())); }

// True on a thread while it runs a loop's body: a loop started there runs inline, since the
// pool is busy with the outer loop and waiting for it would never end.
thread_local bool t_insideLoop = false;

class InsideLoop {
 public:
  InsideLoop() : saved_(t_insideLoop) { t_insideLoop = true; }
  ~InsideLoop() { t_insideLoop = saved_; }
  InsideLoop(const InsideLoop&) = delete;
  InsideLoop& operator=(const InsideLoop&) = delete;

 private:
  bool saved_;
};

// One loop's chunks. Workers that wake up late may still hold it after the loop has returned;
// by then every chunk is claimed, so they never call the body.
struct Job {
  const std::function<void(int64_t)>* chunk = nullptr;
  int64_t count = 0;
  std::atomic<int64_t> next{0};
  std::atomic<int64_t> done{0};
  std::exception_ptr error;  // guarded by the pool's mutex
};

class Pool {
 public:
  explicit Pool(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  int workers() const { return int(threads_.size()); }

  // Returns when every chunk is done. It waits for no worker that has not taken a chunk, so a
  // worker that the system runs late costs nothing.
  void Run(int64_t chunks, const std::function<void(int64_t)>& chunk) {
    auto job = std::make_shared<Job>();
    job->chunk = &chunk;
    job->count = chunks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current_ = job;
      ++generation_;
    }
    wake_.notify_all();
    Work(*job);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return job->done.load() == job->count; });
    current_.reset();
    if (job->error) std::rethrow_exception(job->error);
  }

 private:
  void Work(Job& job) {
    for (;;) {
      const int64_t i = job.next.fetch_add(1);
      if (i >= job.count) return;
      try {
        (*job.chunk)(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!job.error) job.error = std::current_exception();
      }
      if (job.done.fetch_add(1) + 1 == job.count) {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.notify_all();
      }
    }
  }

  void WorkerLoop() {
    t_insideLoop = true;  // a worker runs nothing but loop bodies
    uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        job = current_;
      }
      if (job) Work(*job);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> threads_;
  std::shared_ptr<Job> current_;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

struct PoolState {
  std::mutex mutex;  // one loop at a time, and no resize during a loop
  int threads = DefaultThreads();
  std::unique_ptr<Pool> pool;
};

PoolState& State() {
  static PoolState state;
  return state;
}

}  // namespace

int RenderThreadCount() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().threads;
}

void SetRenderThreadCount(int threads) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().threads = std::max(1, threads);
}

void ParallelFor(int64_t count, int64_t grain, const std::function<void(int64_t, int64_t)>& body) {
  if (count <= 0) return;
  if (t_insideLoop) {
    body(0, count);
    return;
  }
  grain = std::max<int64_t>(grain, 1);
  PoolState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const InsideLoop inside;
  // Several chunks per thread even out rows of unequal cost and threads that start late.
  const int64_t wanted = int64_t(state.threads) * 8;
  const int64_t size = std::max(grain, (count + wanted - 1) / wanted);
  const int64_t chunks = (count + size - 1) / size;
  if (state.threads <= 1 || chunks <= 1) {
    body(0, count);
    return;
  }
  if (!state.pool || state.pool->workers() != state.threads - 1)
    state.pool = std::make_unique<Pool>(state.threads - 1);
  state.pool->Run(chunks, [&](int64_t i) {
    const int64_t begin = i * size;
    const int64_t end = std::min(count, begin + size);
    if (begin < end) body(begin, end);
  });
}

}  // namespace qv
