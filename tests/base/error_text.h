#pragma once
// The text of the qv::Error that a call raises, or a marker when it raises none.
#include <string>

#include "base/error.h"

namespace qv::testing {

inline constexpr const char* kNoError = "<no error>";

template <typename F>
std::string ErrorText(F&& call) {
  try {
    call();
  } catch (const qv::Error& e) {
    return e.what();
  }
  return kNoError;
}

}  // namespace qv::testing
