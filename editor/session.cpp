/*
 * Keeps the state of one editing session and runs the File menu and layer-count commands on it.
 * The constructor builds the readers, pictures and three frame sources, and the destructor
 * releases them; a frame source is then picked by its import method number. Commands hand the
 * project work to free functions and then bring the changed flag and the undo list into line.
 * While a render draws, the previous colour and blade sources wait in SourcesBeforeRender and are
 * moved back once.
 */
#include "editor/session.h"

#include "base/numbers.h"
#include "media/avi_reader.h"

namespace qv {

// Members initialise in declaration order: the parameter is moved into ProgramFolder first, so the
// two picture folders are built from the member. Davi1 likewise exists before EffectClipReader
// takes it.
EditorSession::EditorSession(std::string programFolder)
    : ProgramFolder(std::move(programFolder)),
      PictureFolder(ProgramFolder + "picts/"),
      Picts(PictureFolderBeside(ProgramFolder)),
      EffectClipReader(std::make_unique<DaviEffectClip>(Davi1)) {
  CreateMainWindowObjects();
}

EditorSession::~EditorSession() { ReleaseMainWindowObjects(); }

void EditorSession::CreateMainWindowObjects() {
  AviReader = std::make_unique<TAVIOlv>();
  FrameBitmap = Bitmap24();
  FrameBitmapHolds.Forget();
  AlphaImage = Bitmap24();
  VideoImportMethod = 0;
  Undo.Reset();
  ImageOffsetX = 0;
  ImageOffsetY = 0;
  Model.LayerCount = 10;
  ProjectChanged = false;
  // Made after AviReader, which it is built on; the release below therefore drops the source
  // before the reader.
  aviSource_ = MakeAviFrameSource(*AviReader);
  mediaSource_ = MakeMediaFrameSource(MediaReader);
  // TempFrameFile is looked up at each call, so a function assigned after construction still takes
  // effect.
  viaFileSource_ = MakeViaFileFrameSource(MediaReader, [this] {
    return TempFrameFile ? TempFrameFile() : std::string(kDefaultTempFrameFile);
  });
}

void EditorSession::ReleaseMainWindowObjects() {
  aviSource_.reset();
  // Close runs only for a reader that has a file name.
  if (AviReader && !AviReader->FileName.empty()) AviReader->Close();
  AviReader.reset();
  FrameBitmap = Bitmap24();
  FrameBitmapHolds.Forget();
  AlphaImage = Bitmap24();
  MediaClose(MediaReader);
}

EffectSourceContext EditorSession::SourceContext(int32_t currentFrame) {
  return EffectSourceContext{Picts, Model, currentFrame, *EffectClipReader, AlphaImage, Generator, SourceRuns};
}

FrameSource* EditorSession::FrameSourceFor(int32_t method) {
  switch (method) {
    case 0: return aviSource_.get();
    case 1: return mediaSource_.get();
    case 2: return viaFileSource_.get();
    default: return nullptr;
  }
}

void EditorSession::ReplaceFrameSource(int32_t method, std::unique_ptr<FrameSource> source) {
  switch (method) {
    case 0: aviSource_ = std::move(source); break;
    case 1: mediaSource_ = std::move(source); break;
    case 2: viaFileSource_ = std::move(source); break;
    default: break;
  }
}

void EditorSession::OvertakeRender() {
  RenderOvertaken = true;
  RestoreSourcesBeforeRender();
}

void EditorSession::RestoreSourcesBeforeRender() {
  // A second call finds nothing kept. After OvertakeRender, a later restore thus cannot overwrite
  // the sources set for the newly shown frame.
  if (!SourcesBeforeRender) return;
  CurrentColorSource = std::move(SourcesBeforeRender->Color);
  CurrentBladeSource = std::move(SourcesBeforeRender->Blade);
  SourcesBeforeRender.reset();
}

void EditorSession::NewProject() {
  // The qualifier is needed: inside the class the plain name means this member function.
  qv::NewProject(Model);
  MarkProjectChanged();
  Undo.Reset();
}

OpenOutcome EditorSession::Open(const std::string& path) {
  OpenOutcome outcome;
  if (IsMediaFileName(path)) {
    ExternalAdd = true;
    ExternalAddFileName = path;
    outcome.MediaFile = true;
    return outcome;
  }
  ProjectData data = ReadProjectFile(path);
  // The settings are copied out before the next line moves the data away.
  if (data.HasSettings) outcome.Settings = data.Settings;
  ApplyProject(std::move(data), Model);
  Undo.Reset();
  return outcome;
}

void EditorSession::SaveAs(const std::string& path, const SettingsFields& fields) const {
  EditorSettings settings;
  settings.KeyframeEditing = fields.KeyframeEditing() ? 1 : 0;
  // A conversion that raises leaves here before SaveProjectFile, so the existing file stays
  // untouched.
  settings.MoveImageX = StrToInt(fields.MoveImageXText());
  settings.MoveImageY = StrToInt(fields.MoveImageYText());
  settings.AntiAliasing = fields.AntiAliasing() ? 1 : 0;
  settings.AAFactor = StrToInt(fields.AAFactorText());
  SaveProjectFile(path, WriteProject(Model, settings));
}

void EditorSession::SetLayerCount(int32_t count) {
  // If this raises for a bad count, the project is not marked changed.
  qv::SetLayerCount(Model, count);
  MarkProjectChanged();
}

}  // namespace qv
