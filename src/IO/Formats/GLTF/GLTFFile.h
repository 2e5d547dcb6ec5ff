#pragma once
// glTF 2.0 scene files: ".gltf" (JSON text, its buffer in a ".bin" file and
// its images as PNG files beside it) and ".glb" (one binary container).
// Export writes the visible sub-tree under an occurrence. Every file goes to
// a new file beside its target that replaces it only once every file of the
// export is written, so that a failed export leaves the earlier files as
// they were. Import is not provided here.

#include "IO/Files/SceneFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Ormel::Core {
class ReplacingFile;
}

namespace Ormel::IO {

class GLTFFile : public SceneFile {
public:
    // Both copy the setting ExportAnimations: a later change does not
    // affect this object.
    explicit GLTFFile(bool binary);
    GLTFFile(bool binary, const std::string& path);

    // Errors: ExceptionIO for a value that is not finite (naming where it
    // is), for a GLB that would reach 4 GiB ("... export to .gltf instead")
    // and for a file that cannot be written; the file layer's for a path
    // that cannot be made; the material errors of unsupported patterns.
    void exportScene(Scene::Occurrence* root) override;

    bool isBinary() const { return binary_; }

protected:
    // The largest GLB written, in bytes: the 32-bit length field's limit.
    virtual std::uint64_t glbSizeLimit() const;
    // Writes one block of one of the export's files; false when it could
    // not be written.
    virtual bool writeBlock(Core::ReplacingFile& target, const void* data, std::size_t size);

private:
    bool binary_;
    bool exportAnimations_;
};

} // namespace Ormel::IO
