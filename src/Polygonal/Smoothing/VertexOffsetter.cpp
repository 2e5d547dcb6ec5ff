#include "Polygonal/Smoothing/VertexOffsetter.h"

#include "Core/Entities/Entity.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

VertexOffsetter::TessellationInitialNormalAttribute::TessellationInitialNormalAttribute(const std::string& name,
                                                                                       Tessellation* tessellation) {
    attach(name, tessellation);
}

VertexOffsetter::TessellationInitialNormalAttribute::~TessellationInitialNormalAttribute() = default;

ORMEL_DESTROYED_DISPATCH(VertexOffsetter::TessellationInitialNormalAttribute, TessellationVertexFieldAttribute)

TessellationAttribute*
VertexOffsetter::TessellationInitialNormalAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new TessellationInitialNormalAttribute(getName(), tessellation);
}

Geom::Point3 VertexOffsetter::TessellationInitialNormalAttribute::savedValueOf(Vertex* vertex) const {
    return vertex->computeNormal();
}

VertexOffsetter::VertexOffsetter(Tessellation& tessellation) : tessellation_(tessellation) {
    saved_ = new TessellationInitialNormalAttribute("", &tessellation_);
    for (Vertex* vertex : tessellation_.getVertices({}))
        saved_->setPoint(vertex, vertex->computeNormal());
}

VertexOffsetter::~VertexOffsetter() {
    saved_->destroyIfRequested(Core::Entity::deletion);
}

void VertexOffsetter::offset(double distance) {
    tessellation_.lockChanges();
    for (Vertex* vertex : tessellation_.getVertices({})) {
        vertex->position = vertex->position + saved_->getPoint(vertex) * distance;
        vertex->invalidateConnectivity(false, false);
    }
    tessellation_.unlockChanges();
}

} // namespace Ormel::Polygonal
