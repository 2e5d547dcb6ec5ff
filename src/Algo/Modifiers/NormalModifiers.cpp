#include "Algo/Modifiers/NormalModifiers.h"

#include "Core/Entities/Entity.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Normals/NormalRepair.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Algo {

namespace {

// The sharp angle a normals modifier starts with: the given one, or the
// Polygonal setting for a negative one, announced as a change of the
// modifier's "SharpAngle" property.
void settleSharpAngle(Core::PropertiesOwner& owner, Geom::Angle& member, double sharpAngle) {
    if (sharpAngle >= 0) {
        member = Geom::Angle{sharpAngle};
        return;
    }
    owner.propertyWillChange("SharpAngle");
    member = Geom::Angle{Polygonal::OrmelPolygonal::instance()->getSharpAngle()};
    owner.propertyChanged("SharpAngle");
}

} // namespace

NormalCreationModifier::NormalCreationModifier(std::vector<Scene::Occurrence*> occurrences, double sharpAngle,
                                               bool override, bool areaWeighting)
    : TessellationInstanceModifier(std::move(occurrences)) {
    settleSharpAngle(*this, this->sharpAngle(), sharpAngle);
    this->overrideExisting() = override;
    this->areaWeighting() = areaWeighting;
}

void NormalCreationModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

bool NormalCreationModifier::acceptsMesh(Polygonal::Mesh* mesh, Info&) {
    return overrideExisting() || !mesh->hasNormals();
}

void NormalCreationModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    tessellation->createNormals(sharpAngle().value, areaWeighting());
}

TangentCreationModifier::TangentCreationModifier(std::vector<Scene::Occurrence*> occurrences, double sharpAngle,
                                                 std::int32_t uvChannel, bool override)
    : TessellationInstanceModifier(std::move(occurrences)), overrideExisting(override) {
    settleSharpAngle(*this, this->sharpAngle(), sharpAngle);
    this->uvChannel() = uvChannel;
}

void TangentCreationModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

bool TangentCreationModifier::acceptsMesh(Polygonal::Mesh* mesh, Info&) {
    return overrideExisting || !mesh->hasTangents();
}

// The tessellation checks the channel before it drops the old tangents: a
// missing channel fails this part and keeps what it had.
void TangentCreationModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    tessellation->createTangents(sharpAngle().value, uvChannel());
}

void DeleteNormalModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    if (Polygonal::TessellationAttribute* normals = tessellation->getNormalAttribute())
        normals->destroyIfRequested(Core::Entity::deletion);
}

void NormalOrientModifier::processMesh(Polygonal::Mesh* mesh, Info&) {
    Polygonal::orientNormals(mesh);
}

void NullNormalCreatorModifier::processMesh(Polygonal::Mesh* mesh, Info&) {
    Polygonal::repairNullNormals(mesh);
}

} // namespace Ormel::Algo
