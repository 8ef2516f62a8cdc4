#pragma once
// "Edit text": the frame list as text, one entry a line. The frame list window fills the memo,
// shows the window modally and takes the lines back on OK.
#include <QPlainTextEdit>

#include "widgets/vcl.h"

namespace qv {

class TForm12 : public DialogForm {
  Q_OBJECT
 public:
  explicit TForm12(QWidget* parent = nullptr);
  QPlainTextEdit* Memo1;  // no word wrap, both scroll bars
  Button* Button1;        // OK
  Button* Button2;        // Cancel
};

}  // namespace qv
