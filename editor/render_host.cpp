#include "editor/render_host.h"

#include <chrono>

namespace qv {

uint32_t RenderHost::TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The counter wraps like a 32-bit tick count; differences stay right across the wrap.
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace qv
