#pragma once
// The per-part families that work on one shape of the part: the steps every
// part operation shares (log lines, copy-on-write of the B-rep, the shape
// kind check, the mesh form the operation needs, triangle statistics,
// removal of parts left empty) are done here, so that a concrete modifier
// writes only its operation on one mesh or one CAD model.

#include "Algo/Framework/ParallelModifier.h"
#include "Core/Threads/Mutex.h"

#include <cstdint>

namespace Ormel::CAD {
class Model;
}
namespace Ormel::Polygonal {
class Mesh;
class StaticMesh;
class Tessellation;
} // namespace Ormel::Polygonal
namespace Ormel::Scene {
class Shape;
}

namespace Ormel::Algo {

class ShapeInstanceModifier : public InstanceModifier {
public:
    using InstanceModifier::InstanceModifier;

    bool processesByInstance() const override { return true; }

    // Logs, clones the initial B-rep on first change, processes the active
    // shape, logs, and removes the part when asked and left empty.
    void processInstance(Info& info) override;
    virtual bool removesEmptiedParts() const { return false; }
    virtual void processShape(Scene::Shape* shape, Info& info) = 0;
};

// Triangles of the meshes before and after, each counted once per
// occurrence that shows the part (a quadrangle counts two).
class TriangleStatistics {
public:
    void addInitial(const Polygonal::Mesh* mesh, std::size_t occurrenceCount);
    void addFinal(const Polygonal::Mesh* mesh, std::size_t occurrenceCount);
    void report() const;
    std::uint64_t getInitialTriangleCount() const;
    std::uint64_t getFinalTriangleCount() const;

private:
    mutable Core::Mutex mutex_;
    std::uint64_t initialTriangleCount_ = 0;
    std::uint64_t finalTriangleCount_ = 0;
};

// The editable mesh of each distinct tessellated part.
class TessellationInstanceModifier : public ShapeInstanceModifier {
public:
    using ShapeInstanceModifier::ShapeInstanceModifier;

    bool acceptsMeshParts() const override { return true; }
    void processShape(Scene::Shape* shape, Info& info) override;
    void reportStatistics() override;

    virtual bool acceptsMesh(Polygonal::Mesh* mesh, Info& info) { return true; }
    virtual void processMesh(Polygonal::Tessellation* tessellation, Info& info) = 0;

    const TriangleStatistics& getStatistics() const { return statistics_; }

private:
    TriangleStatistics statistics_;
};

// The compact mesh of each distinct tessellated part.
class StaticMeshInstanceModifier : public ShapeInstanceModifier {
public:
    using ShapeInstanceModifier::ShapeInstanceModifier;

    bool acceptsMeshParts() const override { return true; }
    void processShape(Scene::Shape* shape, Info& info) override;
    void reportStatistics() override;

    virtual void processStaticMesh(Polygonal::StaticMesh* mesh, Info& info) = 0;

    const TriangleStatistics& getStatistics() const { return statistics_; }

private:
    TriangleStatistics statistics_;
};

// The mesh of each distinct tessellated part, in the form the shape holds.
class MeshInstanceModifier : public ShapeInstanceModifier {
public:
    using ShapeInstanceModifier::ShapeInstanceModifier;

    bool acceptsMeshParts() const override { return true; }
    void processShape(Scene::Shape* shape, Info& info) override;
    void reportStatistics() override;

    virtual bool acceptsMesh(Polygonal::Mesh* mesh, Info& info) { return true; }
    virtual void processMesh(Polygonal::Mesh* mesh, Info& info) = 0;

    const TriangleStatistics& getStatistics() const { return statistics_; }

private:
    TriangleStatistics statistics_;
};

// The CAD model of each distinct part with a B-rep, under the model's
// precision and one change group.
class BRepInstanceModifier : public ShapeInstanceModifier {
public:
    using ShapeInstanceModifier::ShapeInstanceModifier;

    bool acceptsBRepParts() const override { return true; }
    void processShape(Scene::Shape* shape, Info& info) override;

    virtual void processModel(CAD::Model* model, Info& info) = 0;
};

} // namespace Ormel::Algo
