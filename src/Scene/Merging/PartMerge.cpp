// Part::merge and the tessellated-shape merge it ends with.

#include "CAD/Module/OrmelCAD.h"
#include "CAD/Topology/Model.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Shapes/Shape.h"

namespace Ormel::Scene {

namespace {

CAD::Model* newModelAtUnitLength() {
    return new CAD::Model(CAD::OrmelCAD::instance()->getUnitLength());
}

void transformShape(Shape* shape, const Geom::Matrix4& matrix) {
    Geom::TransformedSet transformed;
    shape->applyTransform(matrix, transformed);
}

} // namespace

void TessellatedShape::merge(const std::vector<TessellatedShape*>& others) {
    std::vector<Polygonal::Mesh*> meshes;
    for (TessellatedShape* other : others)
        if (other != nullptr && other != this && other->getMesh() != nullptr)
            meshes.push_back(other->getMesh());
    if (mesh_ == nullptr)
        setMesh(new Polygonal::StaticMesh());
    Polygonal::Mesh* merged = mesh_->mergeMeshes(meshes);
    if (merged != mesh_)
        setMesh(merged);
    else
        geometryChanged();
    // Their meshes are gone: the shapes noticed and hold none.
    for (TessellatedShape* other : others)
        if (other != nullptr && other != this)
            other->destroyIfRequested(deletion);
}

void Part::merge(const std::vector<Part*>& parts, const std::vector<Geom::Matrix4>& placements) {
    SceneWriteLock lock;
    const Geom::Matrix4 inverse = transform_.inverse();
    std::vector<TessellatedShape*> collected;
    for (std::size_t i = 0; i < parts.size() && i < placements.size(); ++i) {
        Part* part = parts[i];
        if (part == nullptr || part == this)
            continue;
        const Geom::Matrix4 product = inverse * placements[i] * part->getTransform();
        if (TessellatedShape* shape = part->getTessellatedShape()) {
            if (tessellated_ == nullptr)
                new TessellatedShape(this, new Polygonal::StaticMesh());
            collected.push_back(shape);
            if (Polygonal::Mesh* mesh = shape->getMesh())
                mesh->transformInverseBindMatrices(Geom::Matrix4(), placements[i].inverse());
            transformShape(shape, product);
            part->setTessellatedShape(nullptr);
            // The shape no longer answers to the emptied part.
            shape->setReferencer(nullptr);
        }
        if (BRepShape* shape = part->getBRepShapeInitial()) {
            if (initial_ == nullptr)
                new BRepShape(this, newModelAtUnitLength());
            transformShape(shape, product);
            initial_->mergeFrom(shape);
            part->setBRepShapeInitial(nullptr);
        }
        if (BRepShape* shape = part->getBRepShapeModified()) {
            if (modified_ == nullptr) {
                auto* created = new BRepShape(nullptr, newModelAtUnitLength());
                // Owned by this part without becoming its initial shape.
                created->setReferencer(this);
                setBRepShapeModified(created);
            }
            transformShape(shape, product);
            modified_->mergeFrom(shape);
            part->setBRepShapeModified(nullptr);
        }
        part->setTransform(Geom::Matrix4());
    }
    if (tessellated_ != nullptr && !collected.empty())
        tessellated_->merge(collected);
}

} // namespace Ormel::Scene
