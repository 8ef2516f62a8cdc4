#pragma once
// Helpers of the window tests: a program folder of their own, the error box replaced by a list,
// and modal windows answered from a timer while the code under test waits in them.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"

namespace qv::test {

// A left click in the middle of a widget, delivered as the mouse would deliver it.
inline void Click(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

// A key press and release, text included for printable keys.
inline void Key(QWidget* w, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &release);
}

// Answers a file dialog as a user does: the folder, the name typed into its name field, then
// its OK.
inline void TypeIntoFileDialog(QFileDialog* dialog, const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  dialog->setDirectory(info.absolutePath());
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  name->setText(info.fileName());
  QMetaObject::invokeMethod(dialog, "accept");
}

// Collects what would have gone into the application's error box.
class ErrorList {
 public:
  ErrorList() {
    SetErrorReporter([this](const std::string& m) { Messages.push_back(m); });
  }
  ~ErrorList() { SetErrorReporter(nullptr); }
  std::vector<std::string> Messages;
};

// A fresh program folder (with a trailing "/").
class ProgramFolder {
 public:
  std::string Path() const { return dir_.path().toStdString() + "/"; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path() + name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path() + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  QTemporaryDir dir_;
};

// While alive, polls for a modal window and hands each one to `answer` once. The answer closes
// it (accept, reject, a click); `Seen` lists the windows' object names in order. The answer runs
// from a queued call, so a window that the answer itself opens (a question) is answered too.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      for (const auto& done : answered_)
        if (done == w) return;
      answered_.emplace_back(w);
      Seen.push_back(w->objectName().toStdString());
      Titles.push_back(w->windowTitle().toStdString());
      QTimer::singleShot(0, w, [this, w] { answer_(w); });
    });
    timer_.start();
  }
  std::vector<std::string> Seen;
  std::vector<std::string> Titles;

 private:
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  std::vector<QPointer<QWidget>> answered_;
};

}  // namespace qv::test
