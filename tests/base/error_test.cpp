#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"

namespace qv {
namespace {

// Collects what the error box would show, and puts the previous reporter back afterwards.
class ErrorBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetErrorReporter([this](const std::string& m) { shown_.push_back(m); });
  }
  void TearDown() override { SetErrorReporter(std::move(previous_)); }

  std::vector<std::string> shown_;
  ErrorReporter previous_;
};

TEST_F(ErrorBoxTest, GuardShowsTheErrorAndKeepsWhatTheHandlerWrote) {
  const struct {
    const char* name;
    void (*raise)();
    const char* shown;
  } cases[] = {
      {"qv::Error", [] { Raise("'abc' is not a valid integer value"); }, "'abc' is not a valid integer value"},
      {"std::exception", [] { throw std::out_of_range("List index out of bounds (-1)"); },
       "List index out of bounds (-1)"},
      {"bad_alloc", [] { throw std::bad_alloc(); }, "Out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    int written = 0;
    bool after = false;
    EXPECT_FALSE(Guarded([&] {
      written = 1;
      c.raise();
      after = true;
    }));
    EXPECT_EQ(written, 1);
    EXPECT_FALSE(after);
    EXPECT_EQ(shown_, std::vector<std::string>{c.shown});
  }
}

TEST_F(ErrorBoxTest, GuardWithoutErrorShowsNothing) {
  bool ran = false;
  EXPECT_TRUE(Guarded([&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(ErrorBoxTest, InnerGuardStopsOnlyItsOwnHandler) {
  // A handler run from code (a control set from code) has its own guard; the outer handler
  // goes on after the inner error box.
  bool outerFinished = false;
  EXPECT_TRUE(Guarded([&] {
    EXPECT_FALSE(Guarded([] { Raise("Division by zero"); }));
    outerFinished = true;
  }));
  EXPECT_TRUE(outerFinished);
  EXPECT_EQ(shown_, std::vector<std::string>{"Division by zero"});
}

TEST_F(ErrorBoxTest, ReporterMayReplaceItselfWhileShowing) {
  // The message box runs a nested event loop; a handler there may install another reporter.
  auto log = std::make_shared<std::vector<std::string>>();
  SetErrorReporter([log](const std::string& m) {
    SetErrorReporter([log](const std::string& n) { log->push_back("second: " + n); });
    log->push_back("first: " + m);  // uses this reporter's own capture after the swap
  });
  ReportError("a");
  ReportError("b");
  EXPECT_EQ(*log, (std::vector<std::string>{"first: a", "second: b"}));
}

TEST(ErrorReporter, WithoutReporterTheMessageGoesToStandardError) {
  ErrorReporter previous = SetErrorReporter(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Guarded([] { Raise("Cannot create file /x"); }));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cannot create file /x\n");
  SetErrorReporter(std::move(previous));
}

TEST(FormatMessage, FillsDirectivesInOrder) {
  EXPECT_EQ(FormatMessage("'%s' is not a valid integer value", {"12 "}), "'12 ' is not a valid integer value");
  EXPECT_EQ(FormatMessage("List index out of bounds (%d)", {"-1"}), "List index out of bounds (-1)");
  EXPECT_EQ(FormatMessage("%s at %d of %s", {"a", "2", "c"}), "a at 2 of c");
  // Argument text is not scanned again, unknown directives and missing arguments stay as written.
  EXPECT_EQ(FormatMessage("%s and %s", {"100%s"}), "100%s and %s");
  EXPECT_EQ(FormatMessage("50%x %", {}), "50%x %");
}

TEST(QuotedField, CutsLongTextsAndShowsZeroBytes) {
  const std::string sixty(60, 'a');
  const std::string e = "\xC3\xA9";  // "é" in UTF-8: one character of two bytes
  std::string sixtyLetters;
  for (int i = 0; i < 60; ++i) sixtyLetters += e;
  const struct {
    const char* what;
    std::string text;
    std::string quoted;
  } cases[] = {
      {"short", "12a", "12a"},
      {"empty", "", ""},
      {"exactly the length", sixty, sixty},
      {"one character more", sixty + "b", sixty + "..."},
      {"zero bytes", std::string("1\0" "2\0", 4), "1\\02\\0"},
      {"a zero byte counts as one character", std::string("\0", 1) + sixty, "\\0" + sixty.substr(1) + "..."},
      {"UTF-8 letters are not split", sixtyLetters + e, sixtyLetters + "..."},
      {"Windows-1252 letters are single bytes", std::string(61, '\xE9'), std::string(60, '\xE9') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedField(c.text), c.quoted) << c.what;

  const std::string huge(10 << 20, '7');
  EXPECT_EQ(QuotedField(huge), std::string(60, '7') + "...");
}

}  // namespace
}  // namespace qv
