#pragma once
// The bodies of the io scripting functions, without journal: resolve the
// occurrence named by an id, get the file object from the format factory,
// let it import into or export from the scene, and clean up on failure. The
// journalled entries (IOI/Entries.cpp) call these.

#include "IO/Module/OrmelIO.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Scene {
class Occurrence;
}

namespace Ormel::IO {

// The occurrence of the id, 0 naming the scene root; Ormel::Exception
// "invalid root identifier (should be an assembly or a scene node)" for an
// id of anything else.
Scene::Occurrence* getImportRoot(std::uint32_t id);

// Imports the file into the root when it has a parent, else into a new
// visible occurrence named after the file and appended under the root (under
// the scene write lock) once the import succeeded; a new occurrence is
// destroyed when the import fails. Answers the receiving occurrence's id.
std::uint32_t importSceneImpl(const std::string& path, std::uint32_t rootId);

// One import per path as jobs of the worker pool; the ids in the order of the
// paths, 0 for a file whose import failed (logged at ERR with its path).
std::vector<std::uint32_t> importFilesImpl(const std::vector<std::string>& paths, std::uint32_t rootId);

// A W x H quadrangle centred on the origin in the plane z = 0, textured with
// the picture through an unlit-texture material, under the root (the scene
// root when the id names no occurrence). Answers the new occurrence's id.
std::uint32_t importPictureImpl(const std::string& path, std::uint32_t rootId);

// The mesh of a debug tessellation file in a new occurrence under the scene
// root.
void importDebugTessellationImpl(const std::string& path);

// Writes the sub-tree of the root; asks first when isolate is active.
void exportSceneImpl(const std::string& path, std::uint32_t rootId);

// Writes the scene selection (SceneFile::exportSelection).
void exportSelectionImpl(const std::string& path, bool keepIntermediaryNodes);

} // namespace Ormel::IO
