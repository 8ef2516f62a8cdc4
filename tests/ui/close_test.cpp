// Closing the main window: the question, and the end of the program.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "editor/ui/application.h"
#include "tests/ui/ui_support.h"

namespace qv {
namespace {

// The cast is unchecked: box must really be a QMessageBox.
QAbstractButton* ButtonOf(QWidget* box, QMessageBox::StandardButton which) {
  return static_cast<QMessageBox*>(box)->button(which);
}

// Runs each case on a program of its own. Whether a question appears depends on the change mark,
// and only OK then lets the window close; Cancel and Escape must both keep it open.
TEST(CloseTest, QuestionOnlyAfterAChange) {
  enum Answer { NoAnswer, Ok, Cancel, Escape };
  struct Case {
    const char* what;
    bool changed;
    Answer answer;
    bool asked;
    bool closes;
  } cases[] = {
      {"no change", false, NoAnswer, false, true},
      {"change, OK", true, Ok, true, true},
      {"change, Cancel", true, Cancel, true, false},
      {"change, Escape", true, Escape, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ProgramFolder folder;
    Application app(folder.Path(), {});
    int ended = 0;
    app.Form1->OnMainClosed = [&] { ++ended; };
    app.Form1->show();
    if (c.changed) app.Form1->New1Click();  // a command that changes project data
    EXPECT_EQ(app.Form1->S.ProjectChanged, c.changed);

    std::string text;
    // Has to exist before Exit1Click, since a modal question holds up that call until it is
    // answered. If the case without an answer did bring up a box, the last branch would dismiss it
    // and the Seen check would fail.
    test::ModalAnswerer answer([&](QWidget* w) {
      text = FromQ(static_cast<QMessageBox*>(w)->text());
      if (c.answer == Ok) ButtonOf(w, QMessageBox::Ok)->click();
      else if (c.answer == Cancel) ButtonOf(w, QMessageBox::Cancel)->click();
      else test::Key(w, Qt::Key_Escape);
    });
    app.Form1->Exit1Click();
    EXPECT_EQ(!answer.Seen.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(text, "Project changed. Are you sure you want to exit?");
      EXPECT_EQ(answer.Titles, std::vector<std::string>{"Confirm"});
    }
    EXPECT_EQ(app.Form1->isVisible(), !c.closes);
    EXPECT_EQ(ended, c.closes ? 1 : 0);
    // ended was declared after app and goes out of scope first, so the handler that refers to it
    // is removed before app is destroyed.
    app.Form1->OnMainClosed = nullptr;
  }
}

TEST(CloseTest, SavingDoesNotClearTheChangeMark) {
  test::ProgramFolder folder;
  Application app(folder.Path(), {});
  app.Form1->New1Click();
  const std::string path = folder.Path() + "saved.qvt";
  test::ModalAnswerer save([&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    test::TypeIntoFileDialog(dialog, path);
  });
  // New has set the mark already; a completed save must leave it set.
  app.Form1->Saveas1Click();
  EXPECT_TRUE(app.Form1->S.ProjectChanged);
}

// The real loop: the main window closes while another window is visible, and the loop ends.
TEST(CloseTest, ClosingTheMainWindowEndsTheLoopWhileOtherWindowsAreOpen) {
  test::ProgramFolder folder;
  Application app(folder.Path(), {});
  app.Form1->show();
  app.Form8->show();
  app.Form2->show();
  // Runs once exec() has started. Closing earlier would ask for the end of a loop that is not
  // running yet, and that request would be lost.
  QTimer::singleShot(0, [&] { app.Form1->close(); });
  QTimer watchdog;  // a loop that does not end fails instead of hanging
  watchdog.setSingleShot(true);
  // The code 99 makes a timeout differ from the 0 expected below.
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(app.Form1->isVisible());
  // Qt's own rule is off, so the loop ended because of the main window and not because of a count
  // of open windows.
  EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

}  // namespace
}  // namespace qv
