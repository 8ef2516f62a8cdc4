#include "base/error.h"

#include <cstdint>
#include <cstdio>
#include <new>

namespace qv {
namespace {
ErrorReporter& Reporter() {
  static ErrorReporter reporter;
  return reporter;
}
}  // namespace

std::string FormatMessage(const std::string& pattern, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
        next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string QuotedField(std::string_view text) {
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++characters) {
    if (characters == kQuotedFieldLength) return out + "...";
    if (text[i] == '\0') {
      out += "\\0";
      ++i;
      continue;
    }
    // A character is a byte and the UTF-8 continuation bytes after it, so a cut never splits
    // a letter of a UTF-8 text.
    size_t end = i + 1;
    while (end < text.size() && end - i < 4 && (uint8_t(text[end]) & 0xC0) == 0x80) ++end;
    out.append(text.substr(i, end - i));
    i = end;
  }
  return out;
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  ErrorReporter previous = std::move(Reporter());
  Reporter() = std::move(reporter);
  return previous;
}

void ReportError(const std::string& message) {
  // Call a copy: the message box runs a nested event loop, and a handler run from it may
  // install another reporter while this one is still showing.
  if (ErrorReporter reporter = Reporter()) {
    reporter(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

bool Guarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::bad_alloc&) {
    ReportError("Out of memory");
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
  return false;
}

}  // namespace qv
