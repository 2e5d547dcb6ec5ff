#pragma once
// Cutting a tessellation along a shape and then, by the sawing mode,
// leaving it in one piece, copying its inside and outside into two new
// meshes, or deleting one side. A derived sawyer cuts and marks what lies
// inside; the base applies the mode.

#include "Geom/Matrix4.h"

#include <cstdint>

namespace Ormel::Polygonal {

class Element;
class Mesh;
class Tessellation;

enum SawingMode : std::int32_t {
    SawOnly = 0,
    SawAndSplit = 1,
    KeepInside = 2,
    KeepOutside = 3,
};

class Sawyer {
public:
    // Classification codes of a whole mesh.
    static constexpr std::int32_t MeshInside = 0;
    static constexpr std::int32_t MeshOutside = 1;
    static constexpr std::int32_t MeshCrossing = 2;

    explicit Sawyer(std::int32_t mode) : mode_(mode) {}
    Sawyer(const Sawyer&) = delete;
    Sawyer& operator=(const Sawyer&) = delete;
    // Result meshes not collected are destroyed.
    virtual ~Sawyer();

    // Cuts the sawyer's mesh and marks its inside elements.
    virtual void cut() = 0;
    // MeshInside, MeshOutside or MeshCrossing for the mesh's bounding box
    // moved by the transform into the shape's coordinates.
    virtual std::int32_t classify(Mesh& mesh, const Geom::Matrix4& transform) = 0;

    // Cuts the mesh (its coordinates taken to the shape's by the transform)
    // and applies the mode; earlier result meshes are forgotten.
    void saw(Tessellation& mesh, const Geom::Matrix4& transform);
    // Whether sawing would change anything in this mode.
    bool needsSawing(Mesh& mesh, const Geom::Matrix4& transform);
    // The copies made by the last SawAndSplit run; the caller takes them
    // over. ExceptionPolygonal "mode must be set to SAW_AND_SPLIT to get
    // separated inside/outside" in another mode.
    Tessellation* getInside();
    Tessellation* getOutside();

    std::int32_t getMode() const { return mode_; }
    // The inside mark: the first process mark of the element.
    static void mark(Element* element);
    static bool isMarked(const Element* element);

protected:
    // Copies or deletes the marked and unmarked polygons and free edges by
    // the mode, then clears every inside mark.
    void applyMode();

    std::int32_t mode_;
    Geom::Matrix4 transform_;
    bool transformIsIdentity_ = true;
    Tessellation* mesh_ = nullptr;
    Tessellation* inside_ = nullptr;
    Tessellation* outside_ = nullptr;

private:
    void forgetResults();
};

} // namespace Ormel::Polygonal
