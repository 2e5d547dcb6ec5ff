#include "Polygonal/Sawing/Sawyer.h"

#include "Core/Entities/CloneMap.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <vector>

namespace Ormel::Polygonal {

Sawyer::~Sawyer() {
    forgetResults();
}

void Sawyer::forgetResults() {
    for (Tessellation* result : {inside_, outside_})
        if (result != nullptr)
            result->destroyIfRequested(Core::Entity::deletion);
    inside_ = nullptr;
    outside_ = nullptr;
}

void Sawyer::mark(Element* element) {
    element->setProcessFlag(Element::ProcessMark1);
}

bool Sawyer::isMarked(const Element* element) {
    return element->hasProcessFlag(Element::ProcessMark1);
}

void Sawyer::saw(Tessellation& mesh, const Geom::Matrix4& transform) {
    mesh_ = &mesh;
    transform_ = transform;
    transformIsIdentity_ = transform.isIdentity();
    forgetResults();
    mesh.lockChanges();
    try {
        cut();
        applyMode();
    } catch (...) {
        mesh.clearProcessMarks(true, true, true, true, true);
        mesh.unlockChanges();
        mesh_ = nullptr;
        transform_.setIdentity();
        transformIsIdentity_ = true;
        throw;
    }
    mesh.unlockChanges();
    mesh_ = nullptr;
    transform_.setIdentity();
    transformIsIdentity_ = true;
}

bool Sawyer::needsSawing(Mesh& mesh, const Geom::Matrix4& transform) {
    if (mode_ == SawAndSplit)
        return true;
    if (mode_ < SawOnly || mode_ > KeepOutside)
        return false;
    const std::int32_t code = classify(mesh, transform);
    switch (mode_) {
    case SawOnly:
        return code == MeshCrossing;
    case KeepInside:
        return code != MeshInside;
    default:
        return code != MeshOutside;
    }
}

Tessellation* Sawyer::getInside() {
    if (mode_ != SawAndSplit)
        throw ExceptionPolygonal("mode must be set to SAW_AND_SPLIT to get separated inside/outside", "", "", 0);
    Tessellation* result = inside_;
    inside_ = nullptr;
    return result;
}

Tessellation* Sawyer::getOutside() {
    if (mode_ != SawAndSplit)
        throw ExceptionPolygonal("mode must be set to SAW_AND_SPLIT to get separated inside/outside", "", "", 0);
    Tessellation* result = outside_;
    outside_ = nullptr;
    return result;
}

namespace {

// One result mesh of a split: the copies share their copied vertices and
// edges through the clone map, values through the attribute counterparts.
struct SawnSide {
    Tessellation* mesh = nullptr;
    Core::CloneMap clones;
    AttributeCounterparts counterparts;

    explicit SawnSide(Tessellation& source) : mesh(new Tessellation()) {
        Tessellation::copyAttributes(mesh, &source, &counterparts, TypeCode::TessellationAttribute);
    }
    void copyPolygon(Polygon* polygon) {
        Tessellation::addElement(mesh, Tessellation::clonePolygon(polygon, clones, &counterparts, true));
    }
    void copyFreeEdge(FreeEdge* edge) {
        Tessellation::addElement(mesh, Tessellation::cloneEdge(edge, clones, &counterparts, true));
    }
};

} // namespace

void Sawyer::applyMode() {
    Tessellation& mesh = *mesh_;
    if (mode_ == SawAndSplit) {
        SawnSide inside(mesh);
        inside_ = inside.mesh;
        SawnSide outside(mesh);
        outside_ = outside.mesh;
        for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            (isMarked(polygon) ? inside : outside).copyPolygon(polygon);
        for (FreeEdge* edge = mesh.getFreeEdges().first(); edge != nullptr; edge = edge->getNext())
            (isMarked(edge) ? inside : outside).copyFreeEdge(edge);
    } else if (mode_ == KeepInside || mode_ == KeepOutside) {
        const bool deleteMarked = mode_ == KeepOutside;
        for (Polygon* polygon : mesh.getPolygonVector())
            if (isMarked(polygon) == deleteMarked)
                polygon->remove(nullptr, true);
        for (FreeEdge* edge : mesh.getFreeEdgeVector())
            if (isMarked(edge) == deleteMarked)
                edge->remove(nullptr, true);
    }
    mesh.clearProcessMarks(true, true, true, true, true);
}

} // namespace Ormel::Polygonal
