#pragma once
// STL files: read as text or binary, always written as binary. A file that
// starts with "solid" is tried as text first; it goes to the binary reader
// when its first line is not a text header, or when the text held no
// triangle (binary headers may start with "solid" too). Writing goes to a
// new file beside the target that replaces it only once every byte is
// written: a failed export leaves no file and an older one as it was.

#include "IO/Formats/Stl/MeshFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Ormel::Core {
class ReplacingFile;
}

namespace Ormel::IO {

class StlFile : public MeshFile {
public:
    // Both copy the setting AutoCreateSTLNormals: with it, imported corners
    // that coincide are welded and the normals recomputed.
    StlFile();
    explicit StlFile(const std::string& path);

    void readMesh(Polygonal::StaticMeshBuilder& builder) override;
    // Refuses more facets than the format counts before anything is made.
    // Errors: ExceptionStl "Unable to write STL file %s", and the file
    // layer's for a path or folder that cannot be made.
    void writeMesh(const std::vector<MeshEntry>& entries) override;

protected:
    // Writes one block of the file; false when it could not be written.
    virtual bool writeBlock(Core::ReplacingFile& target, const void* data, std::size_t size);

private:
    std::uint64_t openedSize();
};

} // namespace Ormel::IO
