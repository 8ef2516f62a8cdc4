#include "render/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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

// One loop's chunks. A helper that the system runs late may still hold it after the loop has
// returned; by then every chunk is claimed, so it never calls the body.
struct Job {
  const std::function<void(int64_t)>* chunk = nullptr;
  int64_t count = 0;
  int helpers = 0;  // workers 0..helpers-1 take part
  std::atomic<int64_t> next{0};
  std::atomic<int64_t> done{0};
  std::mutex errorMutex;
  std::exception_ptr error;

  // Runs chunks until none is left.
  void Work() {
    for (;;) {
      const int64_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      try {
        (*chunk)(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (!error) error = std::current_exception();
      }
      if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) done.notify_all();
    }
  }
};

// Worker threads, each woken on its own: a loop wakes only as many as it has chunks for. Waking
// a sleeping thread is a system call that costs the waker several microseconds, so the caller
// wakes two helpers and every helper wakes two more before it starts (a tree, not a queue), and
// a worker that has finished keeps watching for the next loop a little while before it sleeps:
// the loops of one pass follow each other within microseconds.
class Pool {
 public:
  explicit Pool(int workers) {
    for (int i = 0; i < workers; ++i) workers_.push_back(std::make_unique<Worker>());
    for (int i = 0; i < workers; ++i)
      workers_[size_t(i)]->thread = std::thread([this, i] { WorkerLoop(i); });
  }
  ~Pool() {
    for (auto& w : workers_) {
      {
        std::lock_guard<std::mutex> lock(w->mutex);
        w->stop = true;
      }
      Signal(*w);
    }
    for (auto& w : workers_) w->thread.join();
  }
  int workers() const { return int(workers_.size()); }

  // Runs the chunks on the calling thread and `helpers` workers; returns when every chunk is
  // done. It waits for no helper that has not taken a chunk, so a helper that the system runs
  // late costs nothing.
  void Run(int64_t chunks, int helpers, const std::function<void(int64_t)>& chunk) {
    auto job = std::make_shared<Job>();
    job->chunk = &chunk;
    job->count = chunks;
    job->helpers = std::min(helpers, workers());
    WakeChildren(-1, job);
    job->Work();
    for (int64_t d = job->done.load(std::memory_order_acquire); d != chunks;
         d = job->done.load(std::memory_order_acquire))
      job->done.wait(d, std::memory_order_acquire);
    if (job->error) std::rethrow_exception(job->error);
  }

 private:
  struct Worker {
    std::atomic<uint32_t> signal{0};  // counts wake-ups
    std::atomic<bool> sleeping{false};
    std::mutex mutex;  // guards job and stop
    std::shared_ptr<Job> job;
    bool stop = false;
    std::thread thread;
  };

  // How long a worker watches for the next loop before it sleeps.
  static constexpr std::chrono::microseconds kWatch{50};

  static void Signal(Worker& w) {
    w.signal.fetch_add(1, std::memory_order_seq_cst);
    if (w.sleeping.load(std::memory_order_seq_cst)) w.signal.notify_one();
  }

  // The helpers of node `index` in the wake-up tree (-1: the calling thread) are 2 index + 2
  // and 2 index + 3.
  void WakeChildren(int index, const std::shared_ptr<Job>& job) {
    for (int c = 2 * index + 2; c <= 2 * index + 3 && c < job->helpers; ++c) {
      Worker& w = *workers_[size_t(c)];
      {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.job = job;
      }
      Signal(w);
    }
  }

  static void WaitForSignal(Worker& w, uint32_t seen) {
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (int spins = 0;; ++spins) {
      if (w.signal.load(std::memory_order_acquire) != seen) return;
      if ((spins & 63) == 63 && std::chrono::steady_clock::now() > until) break;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    w.sleeping.store(true, std::memory_order_seq_cst);
    while (w.signal.load(std::memory_order_seq_cst) == seen) w.signal.wait(seen);
    w.sleeping.store(false, std::memory_order_relaxed);
  }

  void WorkerLoop(int index) {
    t_insideLoop = true;  // a worker runs nothing but loop bodies
    Worker& w = *workers_[size_t(index)];
    uint32_t seen = 0;
    for (;;) {
      WaitForSignal(w, seen);
      seen = w.signal.load(std::memory_order_acquire);
      std::shared_ptr<Job> job;
      {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.stop) return;
        job = std::move(w.job);  // empty when a later loop already took this wake-up's job
      }
      if (!job) continue;
      WakeChildren(index, job);
      job->Work();
    }
  }

  std::vector<std::unique_ptr<Worker>> workers_;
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

int64_t GrainForCost(int64_t itemCost) {
  return std::max<int64_t>(1, kChunkCost / std::max<int64_t>(itemCost, 1));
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
  // Many chunks per thread even out rows of unequal cost and threads that start late or are
  // interrupted; no chunk is smaller than the grain, so a small loop wakes only the threads its
  // work pays for.
  const int64_t wanted = int64_t(state.threads) * 16;
  const int64_t size = std::max(grain, (count + wanted - 1) / wanted);
  const int64_t chunks = (count + size - 1) / size;
  if (state.threads <= 1 || chunks <= 1) {
    body(0, count);
    return;
  }
  if (!state.pool || state.pool->workers() != state.threads - 1)
    state.pool = std::make_unique<Pool>(state.threads - 1);
  const int helpers = int(std::min<int64_t>(state.threads - 1, chunks - 1));
  state.pool->Run(chunks, helpers, [&](int64_t i) {
    const int64_t begin = i * size;
    const int64_t end = std::min(count, begin + size);
    if (begin < end) body(begin, end);
  });
}

}  // namespace qv
