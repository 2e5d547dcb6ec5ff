#include "Algo/Modifiers/TessellateModifier.h"

#include "Algo/Parameters/ParameterKinds.h"
#include "Core/Exception.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Shapes/Shape.h"

#include <memory>

namespace Ormel::Algo {

Polygonal::StaticMesh* tessellateModel(CAD::Model*, const TessellationRequest&) {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

TessellateModifier::TessellateModifier(std::vector<Scene::Occurrence*> occurrences, double maxSag,
                                       double maxLength, double maxAngle, bool createNormals,
                                       std::int32_t uvMode, std::int32_t uvChannel, double uvPadding,
                                       bool createTangents, bool createFreeEdges, bool keepBRepShape,
                                       bool overrideExistingTessellation)
    : InstanceModifier(std::move(occurrences)) {
    this->maxSag() = maxSag;
    this->maxLength() = maxLength;
    this->maxAngle() = Geom::Angle{maxAngle};
    this->createNormals() = createNormals;
    this->uvMode() = uvMode;
    this->uvChannel() = uvChannel;
    this->uvPadding() = uvPadding;
    this->createTangents() = createTangents;
    this->createFreeEdges() = createFreeEdges;
    this->keepBRepShape() = keepBRepShape;
    this->overrideExistingTessellation() = overrideExistingTessellation;
}

void TessellateModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    InstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void TessellateModifier::processInstance(Info& info) {
    Scene::Part* part = info.getPart();
    Scene::BRepShape* brep = part != nullptr ? part->getBRepShape() : nullptr;
    if (brep == nullptr)
        return;
    Scene::TessellatedShape* existing = part->getTessellatedShape();
    if (existing != nullptr && !overrideExistingTessellation())
        return;

    // The sag and length hold in every instance: scaled by the largest
    // factor. The angle is not scaled.
    TessellationRequest request;
    request.maxSag = maxSag() > 0 ? info.toLocalLength(maxSag()) : 0;
    request.maxLength = maxLength() > 0 ? info.toLocalLength(maxLength()) : 0;
    request.maxAngle = maxAngle().value > 0 ? maxAngle().value : 0;
    request.createNormals = createNormals();
    request.uvMode = uvMode();
    request.uvChannel = uvChannel();
    request.uvPadding = uvPadding();
    request.createTangents = createTangents();
    request.createFreeEdges = createFreeEdges();
    std::unique_ptr<Polygonal::StaticMesh> mesh(tessellateModel(brep->getModel(), request));

    // Only now does the old tessellation go.
    if (existing != nullptr)
        existing->destroyIfRequested({true, true, true});
    new Scene::TessellatedShape(part, mesh.release());

    if (keepBRepShape()) {
        Scene::BRepShape* initial = part->getBRepShapeInitial();
        if (initial != nullptr && brep != initial)
            brep->destroyIfRequested({true, true, true});
        part->setTessellationParameters(maxSag(), maxLength(), maxAngle().value, createNormals(),
                                        UVGenerationModeProperty::toString(uvMode()), uvChannel(),
                                        uvPadding(), createTangents(), createFreeEdges());
    } else {
        brep->destroyIfRequested({true, true, true});
        if (Scene::BRepShape* initial = part->getBRepShapeInitial())
            initial->destroyIfRequested({true, true, true});
    }
    part->markModified();
}

} // namespace Ormel::Algo
