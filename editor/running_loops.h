#pragma once
// Loops that let window events run while they work (playback, an export, a render). Whatever
// such a loop uses must outlive it, so a close of the main window asked for inside one is only
// remembered, and carried out once the outermost loop has returned.
#include <functional>

namespace qv {

class RunningLoops {
 public:
  // Held by a loop for as long as it runs; loops nest.
  class Scope {
   public:
    explicit Scope(RunningLoops& loops) : loops_(loops) { ++loops_.depth_; }
    ~Scope() { loops_.Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RunningLoops& loops_;
  };

  // Whether a loop is running.
  bool Any() const { return depth_ > 0; }
  // Remembers a close request made while a loop runs.
  void DeferClose() { closePending_ = true; }
  bool ClosePending() const { return closePending_; }

  // Called once the outermost loop has returned with a close remembered (the request is taken
  // first). It must not raise: it runs as the loop's scope ends, also while an error passes.
  std::function<void()> OnCloseDue;

 private:
  void Leave() {
    if (--depth_ > 0 || !closePending_) return;
    closePending_ = false;
    if (OnCloseDue) OnCloseDue();
  }
  int depth_ = 0;
  bool closePending_ = false;
};

}  // namespace qv
