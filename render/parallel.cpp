#include "render/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <thread>
#include <vector>

namespace qv {
namespace {

int DefaultThreads() { return std::max(1, int(std::thread::hardware_concurrency())); }

class Pool {
 public:
  ~Pool() { Resize(0); }

  void Resize(int workers) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_ = false;
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
  }
  int workers() const { return int(threads_.size()); }

  void Run(int64_t chunks, const std::function<void(int64_t)>& chunk) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &chunk;
      chunkCount_ = chunks;
      next_.store(0);
      active_ = int(threads_.size());
      error_ = nullptr;
      ++generation_;
    }
    wake_.notify_all();
    Work();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return active_ == 0; });
    job_ = nullptr;
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  }

 private:
  void Work() {
    for (;;) {
      const int64_t i = next_.fetch_add(1);
      if (i >= chunkCount_) return;
      try {
        (*job_)(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::current_exception();
      }
    }
  }

  void WorkerLoop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      lock.unlock();
      Work();
      lock.lock();
      if (--active_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(int64_t)>* job_ = nullptr;
  int64_t chunkCount_ = 0;
  std::atomic<int64_t> next_{0};
  int active_ = 0;
  uint64_t generation_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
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
  grain = std::max<int64_t>(grain, 1);
  PoolState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // A few chunks per thread even out rows of unequal cost.
  const int64_t maxChunks = (count + grain - 1) / grain;
  const int64_t chunks = std::min<int64_t>(maxChunks, int64_t(state.threads) * 4);
  if (state.threads <= 1 || chunks <= 1) {
    body(0, count);
    return;
  }
  if (!state.pool) state.pool = std::make_unique<Pool>();
  if (state.pool->workers() != state.threads - 1) state.pool->Resize(state.threads - 1);
  const int64_t size = (count + chunks - 1) / chunks;
  state.pool->Run(chunks, [&](int64_t i) {
    const int64_t begin = i * size;
    const int64_t end = std::min(count, begin + size);
    if (begin < end) body(begin, end);
  });
}

}  // namespace qv
