#pragma once
// Joining of the UV islands of several texture-coordinate attributes along
// their shared edges. The meshes are prepared (virtual triangles, seam and
// cut marks) but no stitching step exists yet: stitch ends with
// ExceptionNotYetImplemented and changes no UV. Every mark and working
// attribute it made is gone again when it returns or throws.

#include <vector>

namespace Ormel::Polygonal {

class TextureCoordinatesAttribute;
class VirtualTriangleAttribute;

class UVIslandStitcher {
public:
    explicit UVIslandStitcher(std::vector<TextureCoordinatesAttribute*> attributes);
    UVIslandStitcher(const UVIslandStitcher&) = delete;
    UVIslandStitcher& operator=(const UVIslandStitcher&) = delete;

    // Nothing for an empty list; otherwise "Not yet implemented".
    void stitch();

private:
    void cleanUp();

    std::vector<TextureCoordinatesAttribute*> attributes_;
    std::vector<VirtualTriangleAttribute*> virtualTriangles_;
};

} // namespace Ormel::Polygonal
