#pragma once
// Whole-kind edits of each distinct tessellated part: removal of its free
// vertices, free lines or polygons (a part left with nothing is destroyed),
// reversal of every polygon, and the debugging check that no mesh
// algorithm left a working mark on an element.

#include "Algo/Framework/ShapeInstanceModifiers.h"

#include <atomic>

namespace Ormel::Algo {

class FreeVerticesDestructor : public MeshInstanceModifier {
public:
    using MeshInstanceModifier::MeshInstanceModifier;

    std::string getProgressLabel() const override { return "Deleting free vertices"; }
    bool removesEmptiedParts() const override { return true; }
    void processMesh(Polygonal::Mesh* mesh, Info& info) override;
};

class LinesDestructor : public MeshInstanceModifier {
public:
    using MeshInstanceModifier::MeshInstanceModifier;

    std::string getProgressLabel() const override { return "Deleting lines"; }
    bool removesEmptiedParts() const override { return true; }
    void processMesh(Polygonal::Mesh* mesh, Info& info) override;
};

class PolygonsDestructor : public MeshInstanceModifier {
public:
    using MeshInstanceModifier::MeshInstanceModifier;

    std::string getProgressLabel() const override { return "Deleting polygons"; }
    bool removesEmptiedParts() const override { return true; }
    void processMesh(Polygonal::Mesh* mesh, Info& info) override;
};

class InvertOrientModifier : public StaticMeshInstanceModifier {
public:
    using StaticMeshInstanceModifier::StaticMeshInstanceModifier;

    std::string getProgressLabel() const override { return "Inverting orientation"; }
    void processStaticMesh(Polygonal::StaticMesh* mesh, Info& info) override;
};

// Once a mark is found (and logged at INFO), the parts still to come are
// not examined.
class FlagsCheckerModifier : public TessellationInstanceModifier {
public:
    using TessellationInstanceModifier::TessellationInstanceModifier;

    std::string getProgressLabel() const override { return "Checking tessellation flags"; }
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    bool foundFlags() const { return flagsFound_.load(); }

private:
    // Only ever set, by the jobs; read after the run.
    std::atomic<bool> flagsFound_{false};
};

} // namespace Ormel::Algo
