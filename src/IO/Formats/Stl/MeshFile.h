#pragma once
// The scene side of formats that hold one triangle soup. Import reads the
// whole file into a new mesh first and only then puts it on the destination
// as its Part's tessellated shape, so that a file that cannot be read leaves
// the scene as it was. Export gathers the meshes of the sub-tree with the
// matrices that place them where they are shown. The file itself is left to
// readMesh and writeMesh.

#include "IO/Files/SceneFile.h"
#include "IO/Formats/Stl/MeshEntry.h"

#include <string>
#include <vector>

namespace Ormel::Polygonal {
class StaticMesh;
class StaticMeshBuilder;
} // namespace Ormel::Polygonal

namespace Ormel::IO {

class MeshFile : public SceneFile {
public:
    using MeshEntry = IO::MeshEntry;

    MeshFile();
    explicit MeshFile(const std::string& path);

    // A Part with the file's mesh on the destination itself. Throws
    // ExceptionProductStructure "The occurrence %d already contains a
    // component of type %s" when it has a Part of its own, before reading;
    // the check and the attachment share one hold of the scene write lock.
    void importScene(Scene::Occurrence* destination) override;
    // The parts of the sub-tree, root included (hidden ones only with the
    // setting ExportHiddenParts), whose active shape is tessellated.
    void exportScene(Scene::Occurrence* root) override;

    // Fills the builder from the file.
    virtual void readMesh(Polygonal::StaticMeshBuilder& builder) = 0;
    // Writes the file from the meshes.
    virtual void writeMesh(const std::vector<MeshEntry>& entries) = 0;

protected:
    // Set by formats without shared vertices: the import welds the corners
    // that coincide and recomputes the normals, keeping sharp edges.
    bool weldsAndSmoothsOnImport_ = false;

private:
    void weldAndSmooth(Polygonal::StaticMesh& mesh) const;
};

} // namespace Ormel::IO
