/*
 * Forwards a Project, which is timeline model and frame list in one, to the two-part overloads.
 */
#include "model/project.h"

namespace qv {

void ApplyProject(ProjectData&& data, Project& project) {
  ApplyProject(std::move(data), project, project.FrameList);
}

std::string WriteProject(const Project& project, const EditorSettings& settings) {
  return WriteProject(project, project.FrameList, settings);
}

}  // namespace qv
