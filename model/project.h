#pragma once
// The project as one value: the timeline with its frame and layer counts, and the frame list
// (one source entry per frame: a picture path, or a video path followed by "/" and a 1-based
// frame number). Between two OKs of the frame list window the list may be longer or shorter
// than FrameCount.
#include <string>
#include <vector>

#include "model/project_file.h"
#include "model/timeline.h"

namespace qv {

struct Project : TimelineModel {
  std::vector<std::string> FrameList;
};

// Replaces the whole project by a file's content. Call only after the file was read and checked;
// the editor settings are the caller's to apply.
void ApplyProject(ProjectData&& data, Project& project);

// The project file's bytes for the project and the editor settings.
std::string WriteProject(const Project& project, const EditorSettings& settings);

}  // namespace qv
