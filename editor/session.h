#pragma once
// The editing session: the project and the editing state beside it (current sources and colours,
// the changed flag, the import method, the view's zoom and offsets, the keys and abort flags, the
// folders), the objects that live as long as the main window (the readers, the frame and alpha
// pictures, the shown picture), and the commands of the File menu and the layer count. It knows
// no widget: the window reads its controls for a command through a small interface and hands
// the values over, so tests run these commands without a window.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/bitmap24.h"
#include "editor/running_loops.h"
#include "effectimages/effect_clip.h"
#include "effectimages/effect_sources.h"
#include "effectimages/generator.h"
#include "effectimages/picture_folder.h"
#include "effectimages/source_runs.h"
#include "editor/frame_cache.h"
#include "media/avidshow.h"
#include "media/davi.h"
#include "media/frame_source.h"
#include "model/project.h"
#include "model/record_clipboard.h"
#include "model/undo.h"

namespace qv {

class TAVIOlv;

// The Settings tab's values that Save as stores, read one at a time in file order so that a bad
// number stops the command before anything is written.
class SettingsFields {
 public:
  virtual ~SettingsFields() = default;
  virtual bool KeyframeEditing() const = 0;
  virtual std::string MoveImageXText() const = 0;
  virtual std::string MoveImageYText() const = 0;
  virtual bool AntiAliasing() const = 0;
  virtual std::string AAFactorText() const = 0;
};

// What File > Open found.
struct OpenOutcome {
  // A media file: it goes to the frame list (ExternalAdd and ExternalAddFileName are set).
  bool MediaFile = false;
  // A project file of a layout that carries the editor settings.
  std::optional<EditorSettings> Settings;
};

class EditorSession {
 public:
  // programFolder: the folder of the running program, with its trailing "/".
  explicit EditorSession(std::string programFolder = {});
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  // The project.
  Project Model;
  UndoList Undo;
  RecordClipboard LayerClipboard;

  // Editing state.
  std::string CurrentColorSource;
  std::string CurrentBladeSource;
  Color CurrentColor1 = 0;
  Color CurrentColor2 = 0;
  bool ProjectChanged = false;
  int32_t VideoImportMethod = 0;  // 0 AVI reader, 1 time-based in memory, 2 through a file
  int32_t ImageOffsetX = 0;
  int32_t ImageOffsetY = 0;
  int32_t ZoomPercent = 100;
  bool KeyHeld = false;         // a navigation key is held on the frame slider
  bool AbortRequested = false;  // "Stop" or "Abort" asked the running export to end
  bool Exporting = false;       // an export loop is running
  bool FrameDelivered = false;  // the last loading of the current frame gave its picture
  bool Playing = false;         // the playback loop is running
  int32_t PlayStep = 0;         // frames per playback step
  bool PlaybackLoop = false;    // a playback loop runs (also in its last step, after Playing)
  bool PlaybackSwapped = false; // playback shows the double-buffer image in the picture's place
  RunningLoops Loops;           // loops that let events run; a close waits for the outermost
  bool PictNeedsRefresh = false;
  bool ExternalAdd = false;
  std::string ExternalAddFileName;
  bool OpenFromCommandLine = false;
  std::string OpenVideoName;  // the video the current frame's loading opened last
  bool Rendering = false;     // Preview or Render Frame is drawing (a second one is refused)
  // A frame change ran while Preview or Render Frame was drawing: it loaded the picture afresh
  // and set the current sources for the frame now shown, so the render draws no more.
  bool RenderOvertaken = false;
  // The automatic Preview and Render Frame that such a frame change asked for: they run for the
  // frame it showed once the render it overtook has returned.
  bool PreviewAfterRender = false;
  bool RenderAfterRender = false;
  // While Render Frame draws with its layers' sources: the current colour and blade sources
  // from before, which it gives back when it ends.
  struct CurrentSources {
    std::string Color, Blade;
  };
  std::optional<CurrentSources> SourcesBeforeRender;

  // Folders, each with its trailing "/": the program's and the picture folder "picts" in it.
  std::string ProgramFolder;
  std::string PictureFolder;

  // Objects that live as long as the main window.
  std::unique_ptr<TAVIOlv> AviReader;  // import method 0
  AviDShowState MediaReader;           // import methods 1 and 2
  TDavi Davi1;                         // the clip reader of effect clips
  Bitmap24 FrameBitmap;                // receives the current frame's picture from its source
  FrameCache FrameBitmapHolds;         // which frame FrameBitmap holds (forget it before writing)
  Bitmap24 AlphaImage;                 // receives alpha pictures
  Bitmap24 ShownPicture;               // the picture the main window shows (Image1's)
  // Effect sources: the picture folder they are looked up in, Davi1 as their clip reader (tests
  // may put a fake in its place), the generator's state, and the run memo a loop that goes
  // forward frame by frame may hand in (null otherwise).
  qv::PictureFolder Picts;
  std::unique_ptr<EffectClip> EffectClipReader;
  GeneratorState Generator;
  SourceRunMemo* SourceRuns = nullptr;
  // The temporary frame file of import method 2 (the frame list window's edit); the default
  // name stands for a private temporary file.
  std::function<std::string()> TempFrameFile;

  // The main window's creation and destruction: the long-lived objects and the starting values.
  void CreateMainWindowObjects();
  void ReleaseMainWindowObjects();

  // What resolving and loading an effect source of frame `currentFrame` reads and changes.
  EffectSourceContext SourceContext(int32_t currentFrame);

  // The reader of an import method (0, 1 or 2); nullptr for any other value.
  FrameSource* FrameSourceFor(int32_t method);
  // Puts another reader in place of an import method's (tests use fakes).
  void ReplaceFrameSource(int32_t method, std::unique_ptr<FrameSource> source);

  // A frame change inside a render's message pump: the render is marked overtaken and the
  // current sources it had replaced are given back at once, so the frame change sets them for
  // its frame as it does outside a render.
  void OvertakeRender();
  // Gives the current sources kept in SourcesBeforeRender back (once; nothing when none are kept).
  void RestoreSourcesBeforeRender();

  // Every command that changes project data calls this. The runs a loop counts as it goes may
  // have changed with the records, so they are counted again.
  void MarkProjectChanged() {
    ProjectChanged = true;
    if (SourceRuns) SourceRuns->Reset();
  }
  // Interpolation filled in the sources of record (frame, layer), which marks nothing changed.
  void SourcesFilledIn(int32_t frame, int32_t layer) {
    if (SourceRuns) SourceRuns->RecordChanged(frame, layer);
  }

  // File > New, logic side: no frames (the layer count and the frame list stay), the project
  // marked changed, the undo list back to its start entry.
  void NewProject();
  // File > Open of `path` (file-system encoding). A media file is handed to the frame list;
  // anything else is read and checked whole first: a damaged file raises the reason and leaves
  // the session as it was. A project replaces the timeline, the counts and the frame list and
  // resets the undo list; the settings it carries are the caller's to apply to its controls.
  OpenOutcome Open(const std::string& path);
  // File > Save as: the settings are converted first (a bad number raises and writes nothing),
  // then the file is written whole through a temporary file.
  void SaveAs(const std::string& path, const SettingsFields& settings) const;
  // The layer count: every frame gets exactly `count` records; the project is marked changed.
  // Raises (and changes nothing) for a count out of range.
  void SetLayerCount(int32_t count);

 private:
  std::unique_ptr<FrameSource> aviSource_, mediaSource_, viaFileSource_;
};

}  // namespace qv
