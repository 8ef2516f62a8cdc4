#pragma once
// The frame list window's commands on the project's frame list (session.Model.FrameList): Add
// of pictures and videos, Delete, Clear, the moves, the copy ("x2"), the list as text (Edit) and
// OK, which makes the list the project's frames. Every change of the list marks the project
// changed. The window hands over what its controls hold through the small interfaces below.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

class EditorSession;

// What Add needs of the window.
class FrameListAddHost {
 public:
  virtual ~FrameListAddHost() = default;
  // The files chosen in the picture dialog, in the dialog's order; empty when it was cancelled.
  virtual std::vector<std::string> ChooseFiles() = 0;
  // A handed-over file becomes the dialog's file name (no dialog is shown).
  virtual void SetDialogFileName(const std::string& name) = 0;
  virtual bool ImportReversed() const = 0;
  // Selects import method 1 as a user's click does (its handler sets VideoImportMethod).
  virtual void SelectMethod1AsClick() = 0;
  // The codec label's caption, "FourCC: " and the code.
  virtual void ShowFourCC(const std::string& caption) = 0;
};

// Add: the handed-over file when ExternalAdd is set, else the files chosen in the dialog, walked
// in order (from the last to the first with "Import reversed"). Pictures (".BMP", ".JPG") give
// one entry; any other file is a video giving path/1 .. path/count (reversed: count .. 1). A video
// other than .AVI or .AVS switches import method 0 to 1 for good. A video that gives no frames
// is reported ("Cannot open video %s") and the next file is taken. ExternalAdd is cleared in
// every case; entries are appended after the existing ones.
void FrameListAdd(EditorSession& s, FrameListAddHost& host);

// Removes every entry whose index is in `selected`.
void FrameListDelete(EditorSession& s, const std::vector<int>& selected);
void FrameListClear(EditorSession& s);
// The moves and the copy act on the current entry (`current`, -1 for none, which does nothing)
// and return the entry that is current afterwards: the moved entry, or the new copy.
int FrameListMoveUp(EditorSession& s, int current);
int FrameListMoveDown(EditorSession& s, int current);
int FrameListDuplicate(EditorSession& s, int current);

// Edit: every entry followed by CR LF.
std::string FrameListText(const std::vector<std::string>& list);
// The lines of a text: CR LF, CR and LF each end a line; a break at the very end starts no
// further line; empty lines between stay.
std::vector<std::string> TextLines(const std::string& text);
// The edited text as entries. The window shows byte strings that are not valid UTF-8 with
// replacement characters (`shownAs` gives how an entry reads in the window), so two different
// entries may read alike. A line the user did not touch is the entry it stood for: lines that
// still show the entry in their place (from the start, from the end, and in a stretch typed
// over), then lines that were moved, in the order of the entries that read like them; a further
// line is the one entry reading like it, where only one did; any other line is its text.
std::vector<std::string> EntriesFromEditedText(const std::string& text, const std::vector<std::string>& before,
                                               const std::function<std::string(const std::string&)>& shownAs);
// Edit's OK: the list becomes `entries`.
void FrameListReplace(EditorSession& s, std::vector<std::string> entries);

// What OK needs of the windows.
class FrameListOkHost {
 public:
  virtual ~FrameListOkHost() = default;
  // The main window's layer-count edit.
  virtual std::string LayerCountText() const = 0;
  virtual void HideFrameList() = 0;
  // The frame slider's maximum := max, then its minimum := 0, as the slider takes them (a
  // maximum below the minimum is not applied; the position moves into the range quietly).
  virtual void SetFrameSliderRange(int32_t max) = 0;
  // The layer count applied to the project and the main window's layer up-down.
  virtual void ApplyLayerCount(int32_t count) = 0;
  // The frame change of the main window.
  virtual void FrameChange() = 0;
};

// OK: the layer-count text is checked first (a text that is not a whole number, or a count the
// project cannot hold, raises and changes nothing); then the window is hidden, the frame count
// becomes the number of entries, the slider and the timeline follow (frames that stay keep their
// records), every frame gets the layer count, and the frame change shows the current frame.
void FrameListOk(EditorSession& s, FrameListOkHost& host);

}  // namespace qv
