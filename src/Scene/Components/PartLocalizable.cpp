#include "Scene/Components/PartLocalizable.h"

#include "Polygonal/StaticMesh/StaticMeshSpatial.h"
#include "Scene/Components/Part.h"

namespace Ormel::Scene {

PartLocalizable::~PartLocalizable() = default;

void PartLocalizable::getParts(std::vector<Geom::Localizable*>& parts) const {
    Shape* shape = part_.getActiveShape();
    if (shape == nullptr)
        return;
    TessellatedShape* tessellated = asTessellatedShape(shape);
    auto* staticMesh =
        tessellated != nullptr ? dynamic_cast<Polygonal::StaticMesh*>(tessellated->getMesh()) : nullptr;
    if (staticMesh != nullptr)
        parts.push_back(&staticMesh->getSpatialIndex());
    else
        parts.push_back(shape);
}

Core::Entity* PartLocalizable::asEntity() const {
    return &part_;
}

} // namespace Ormel::Scene
