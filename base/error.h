#pragma once
// The program's one error type. Every run-time and conversion error carries the text the user
// sees in the application's error box ("'%s' is not a valid integer value", "Division by zero").
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Raise(const std::string& message) { throw Error(message); }

// Replaces each "%s" and "%d" in order with the given texts (the program's message templates
// use no other directives).
std::string FormatMessage(const std::string& pattern, std::initializer_list<std::string> args);

// A field's text as an error message quotes it: cut after kQuotedFieldLength characters with
// "..." added, so a huge field gives a readable message, and zero bytes shown as "\0", so the
// message does not end at the first one.
inline constexpr size_t kQuotedFieldLength = 60;
std::string QuotedField(std::string_view text);

// Where the application's error box is shown. The window layer installs one that opens a
// message box; without one the message goes to standard error. Tests install their own.
// Returns the reporter that was installed before, so a caller can put it back.
using ErrorReporter = std::function<void(const std::string& message)>;
ErrorReporter SetErrorReporter(ErrorReporter reporter);
void ReportError(const std::string& message);

// Runs one entry from the event loop (a click, a key, a tick). An error (qv::Error or any
// std::exception; std::bad_alloc shows "Out of memory") stops the handler where it was raised,
// what it wrote stays written, and the error box shows its text. Returns false when an error
// was reported. Guards nest: an inner guard reports and swallows its own error.
bool Guarded(const std::function<void()>& handler);

}  // namespace qv
