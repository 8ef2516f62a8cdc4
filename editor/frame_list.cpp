#include "editor/frame_list.h"

#include <algorithm>
#include <deque>
#include <set>
#include <string_view>
#include <unordered_map>

#include "base/error.h"
#include "base/numbers.h"
#include "editor/frame_entry.h"
#include "editor/session.h"

namespace qv {

namespace {

bool IsPictureExtension(const std::string& ext) { return ext == ".BMP" || ext == ".JPG"; }
bool ReadsWithMethod0(const std::string& ext) { return ext == ".AVI" || ext == ".AVS"; }

// The files Add takes: the handed-over one, or the dialog's choice. ExternalAdd is cleared
// before anything is read, so a failing hand-over never makes the next Add skip its dialog.
std::vector<std::string> FilesToAdd(EditorSession& s, FrameListAddHost& host) {
  std::vector<std::string> files;
  if (s.ExternalAdd) {
    files.push_back(s.ExternalAddFileName);
    host.SetDialogFileName(s.ExternalAddFileName);
  }
  const bool external = s.ExternalAdd;
  s.ExternalAdd = false;
  if (!external) files = host.ChooseFiles();
  return files;
}

// The number of entries a video gives, through the reader of the current import method.
int32_t VideoFrameCount(EditorSession& s, const std::string& path, FrameListAddHost& host) {
  FrameSource* source = s.FrameSourceFor(s.VideoImportMethod);
  if (!source) return 0;
  source->Open(path);
  if (s.VideoImportMethod == 0) host.ShowFourCC("FourCC: " + source->FourCC());
  return source->FrameCount();
}

}  // namespace

void FrameListAdd(EditorSession& s, FrameListAddHost& host) {
  std::vector<std::string> files = FilesToAdd(s, host);
  const bool reversed = host.ImportReversed();
  if (reversed) std::reverse(files.begin(), files.end());
  std::vector<std::string>& list = s.Model.FrameList;
  const size_t before = list.size();
  for (const std::string& file : files) {
    const std::string ext = UpperExtension(file);
    if (IsPictureExtension(ext)) {
      list.push_back(file);
      continue;
    }
    if (s.VideoImportMethod == 0 && !ReadsWithMethod0(ext)) host.SelectMethod1AsClick();
    const int32_t count = VideoFrameCount(s, file, host);
    if (count < 1) {
      std::string message = FormatMessage("Cannot open video %s", {file});
      if (FrameSource* source = s.FrameSourceFor(s.VideoImportMethod); source && !source->LastError().empty())
        message += "\n" + source->LastError();
      ReportError(message);
      continue;
    }
    for (int32_t i = 1; i <= count; ++i) list.push_back(file + "/" + IntToStr(reversed ? count + 1 - i : i));
  }
  if (list.size() != before) s.MarkProjectChanged();
}

void FrameListDelete(EditorSession& s, const std::vector<int>& selected) {
  std::vector<std::string>& list = s.Model.FrameList;
  const std::set<int> gone(selected.begin(), selected.end());
  std::vector<std::string> kept;
  kept.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i)
    if (!gone.count(int(i))) kept.push_back(std::move(list[i]));
  const bool changed = kept.size() != list.size();
  list = std::move(kept);
  if (changed) s.MarkProjectChanged();
}

void FrameListClear(EditorSession& s) {
  if (s.Model.FrameList.empty()) return;
  s.Model.FrameList.clear();
  s.MarkProjectChanged();
}

namespace {
bool IsEntry(const EditorSession& s, int index) {
  return index >= 0 && size_t(index) < s.Model.FrameList.size();
}
int Swap(EditorSession& s, int current, int other) {
  if (!IsEntry(s, current) || !IsEntry(s, other)) return current;
  std::swap(s.Model.FrameList[size_t(current)], s.Model.FrameList[size_t(other)]);
  s.MarkProjectChanged();
  return other;
}
}  // namespace

int FrameListMoveUp(EditorSession& s, int current) { return Swap(s, current, current - 1); }

int FrameListMoveDown(EditorSession& s, int current) {
  return current < 0 ? current : Swap(s, current, current + 1);
}

int FrameListDuplicate(EditorSession& s, int current) {
  if (!IsEntry(s, current)) return current;
  std::vector<std::string>& list = s.Model.FrameList;
  const std::string copy = list[size_t(current)];
  list.insert(list.begin() + current + 1, copy);
  s.MarkProjectChanged();
  return current + 1;
}

std::string FrameListText(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& entry : list) text += entry + "\r\n";
  return text;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

namespace {

// Gives lines the entries they stand for where the window showed an entry differently from its
// bytes (an entry that is not UTF-8 shows replacement characters). Two different entries can
// read alike there, so a line is matched by where it stands before it is matched by its text.
class EditedLines {
 public:
  EditedLines(std::vector<std::string> lines, const std::vector<std::string>& before,
              const std::function<std::string(const std::string&)>& shownAs)
      : lines_(std::move(lines)), before_(before), entryOf_(lines_.size(), kNone) {
    shown_.reserve(before_.size());
    for (const std::string& entry : before_) shown_.push_back(shownAs(entry));
  }

  std::vector<std::string> Entries() {
    // The lines at the start and at the end that still show the entries there are those entries.
    size_t head = 0;
    while (head < lines_.size() && head < before_.size() && lines_[head] == shown_[head]) {
      Take(head, head);
      ++head;
    }
    size_t tail = 0;
    while (head + tail < lines_.size() && head + tail < before_.size() &&
           lines_[lines_.size() - 1 - tail] == shown_[before_.size() - 1 - tail]) {
      Take(lines_.size() - 1 - tail, before_.size() - 1 - tail);
      ++tail;
    }
    MatchBetween(head, lines_.size() - tail, before_.size() - tail);
    MatchUnambiguous();
    std::vector<std::string> entries;
    entries.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i)
      entries.push_back(entryOf_[i] == kNone ? std::move(lines_[i]) : before_[entryOf_[i]]);
    return entries;
  }

 private:
  static constexpr size_t kNone = size_t(-1);

  void Take(size_t line, size_t entry) { entryOf_[line] = entry; }

  // Lines [first, lineEnd) against entries [first, entryEnd), where the edit happened. Lines
  // that were only moved keep the order of entries that read alike (the k-th line showing a text
  // is the k-th entry that showed it). Where lines were typed over, a line still showing the
  // entry in its own place is that entry, and the rest pair up in order.
  void MatchBetween(size_t first, size_t lineEnd, size_t entryEnd) {
    std::vector<bool> taken(before_.size(), false);
    if (lineEnd - first == entryEnd - first && !OnlyMoved(first, lineEnd, entryEnd)) {
      for (size_t i = first; i < lineEnd; ++i)
        if (lines_[i] == shown_[i]) {
          Take(i, i);
          taken[i] = true;
        }
    }
    std::unordered_map<std::string_view, std::deque<size_t>> free;
    for (size_t e = first; e < entryEnd; ++e)
      if (!taken[e]) free[shown_[e]].push_back(e);
    for (size_t i = first; i < lineEnd; ++i) {
      if (entryOf_[i] != kNone) continue;
      const auto it = free.find(lines_[i]);
      if (it == free.end() || it->second.empty()) continue;
      Take(i, it->second.front());
      it->second.pop_front();
    }
  }

  bool OnlyMoved(size_t first, size_t lineEnd, size_t entryEnd) const {
    std::vector<std::string_view> lines(lines_.begin() + ptrdiff_t(first), lines_.begin() + ptrdiff_t(lineEnd));
    std::vector<std::string_view> shown(shown_.begin() + ptrdiff_t(first), shown_.begin() + ptrdiff_t(entryEnd));
    std::sort(lines.begin(), lines.end());
    std::sort(shown.begin(), shown.end());
    return lines == shown;
  }

  // A line left over (a further copy) is the entry that showed like it, where only one did.
  void MatchUnambiguous() {
    std::unordered_map<std::string_view, size_t> only;  // kNone where different entries read alike
    for (size_t e = 0; e < before_.size(); ++e) {
      const auto [it, added] = only.emplace(shown_[e], e);
      if (!added && it->second != kNone && before_[it->second] != before_[e]) it->second = kNone;
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (entryOf_[i] != kNone) continue;
      if (const auto it = only.find(lines_[i]); it != only.end() && it->second != kNone) Take(i, it->second);
    }
  }

  std::vector<std::string> lines_;
  const std::vector<std::string>& before_;
  std::vector<std::string> shown_;
  std::vector<size_t> entryOf_;  // per line, the entry it stands for, or kNone for its own text
};

}  // namespace

std::vector<std::string> EntriesFromEditedText(const std::string& text, const std::vector<std::string>& before,
                                               const std::function<std::string(const std::string&)>& shownAs) {
  return EditedLines(TextLines(text), before, shownAs).Entries();
}

void FrameListReplace(EditorSession& s, std::vector<std::string> entries) {
  if (entries == s.Model.FrameList) return;
  s.Model.FrameList = std::move(entries);
  s.MarkProjectChanged();
}

void FrameListOk(EditorSession& s, FrameListOkHost& host) {
  // Everything that can refuse is checked before anything changes.
  const int32_t layers = StrToInt(host.LayerCountText());
  TimelineModel noFrames;
  SetLayerCount(noFrames, layers);  // raises for a count out of range
  const int64_t frames = int64_t(s.Model.FrameList.size());
  if (frames * std::max(layers, s.Model.LayerCount) > kMaxProjectRecords)
    Raise(IntToStr(frames) + " frames of " + IntToStr(layers) + " layers are more than a project can hold (" +
          IntToStr(kMaxProjectRecords) + " layer records)");

  host.HideFrameList();
  host.SetFrameSliderRange(int32_t(frames - 1));
  s.Model.SetFrameCount(int32_t(frames));
  host.ApplyLayerCount(layers);
  s.MarkProjectChanged();
  host.FrameChange();
}

}  // namespace qv
