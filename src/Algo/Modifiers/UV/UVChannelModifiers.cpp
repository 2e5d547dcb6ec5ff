#include "Algo/Modifiers/UV/UVChannelModifiers.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/UVMapping/UVSmoothing.h"

#include <utility>

namespace Ormel::Algo {

// ------------------------------------------------------------- transform

UVTransformer::UVTransformer(std::vector<Scene::Occurrence*> occurrences, const Geom::Matrix4& matrix,
                             std::int32_t channel)
    : StaticMeshInstanceModifier(std::move(occurrences)) {
    this->matrix() = matrix;
    this->channel() = channel;
}

void UVTransformer::listProperties(std::vector<Core::PropertyHandle>& list) {
    StaticMeshInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void UVTransformer::processStaticMesh(Polygonal::StaticMesh* mesh, Info&) {
    mesh->transformUVChannel(matrix(), channel());
}

// ------------------------------------------------------------------ copy

UVCopyModifier::UVCopyModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t sourceChannel,
                               std::int32_t destinationChannel)
    : StaticMeshInstanceModifier(std::move(occurrences)) {
    this->sourceChannel() = sourceChannel;
    this->destinationChannel() = destinationChannel;
}

void UVCopyModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    StaticMeshInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void UVCopyModifier::processStaticMesh(Polygonal::StaticMesh* mesh, Info&) {
    const std::int32_t source = sourceChannel();
    const std::int32_t destination = destinationChannel();
    if (!mesh->hasUVChannel(source) || source == destination)
        return;
    // A negative number would make addUVChannel pick a free one.
    if (destination < 0)
        throw Polygonal::ExceptionPolygonal("invalid channel", "", "", 0);
    if (!mesh->hasUVChannel(destination))
        mesh->addUVChannel(destination);
    // Read after the addition: adding a channel may move the arrays.
    Polygonal::StaticMesh::UVArray copy = mesh->getUVArray(source);
    mesh->editUVs(destination) = std::move(copy);
}

// ------------------------------------------------------------------ swap

UVChannelSwapper::UVChannelSwapper(std::vector<Scene::Occurrence*> occurrences, std::int32_t firstChannel,
                                   std::int32_t secondChannel)
    : MeshInstanceModifier(std::move(occurrences)) {
    this->firstChannel() = firstChannel;
    this->secondChannel() = secondChannel;
}

void UVChannelSwapper::listProperties(std::vector<Core::PropertyHandle>& list) {
    MeshInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void UVChannelSwapper::processMesh(Polygonal::Mesh* mesh, Info&) {
    const std::int32_t first = firstChannel();
    const std::int32_t second = secondChannel();
    if (auto* compact = dynamic_cast<Polygonal::StaticMesh*>(mesh)) {
        compact->swapUVChannels(first, second);
        return;
    }
    auto* tessellation = dynamic_cast<Polygonal::Tessellation*>(mesh);
    if (tessellation == nullptr || first == second)
        return;
    // Both looked up before either changes.
    Polygonal::TextureCoordinatesAttribute* firstUVs =
        Polygonal::findTextureCoordinates(*tessellation, first);
    Polygonal::TextureCoordinatesAttribute* secondUVs =
        Polygonal::findTextureCoordinates(*tessellation, second);
    if (firstUVs != nullptr)
        firstUVs->setChannel(second);
    if (secondUVs != nullptr)
        secondUVs->setChannel(first);
}

// ---------------------------------------------------------------- remove

UVRemoverModifier::UVRemoverModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t channel)
    : StaticMeshInstanceModifier(std::move(occurrences)) {
    this->channel() = channel;
}

void UVRemoverModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    StaticMeshInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void UVRemoverModifier::processStaticMesh(Polygonal::StaticMesh* mesh, Info&) {
    if (channel() < 0)
        mesh->removeAllUVChannels();
    else
        mesh->removeUVChannel(channel());
}

TexCoordRemoverModifier::TexCoordRemoverModifier(std::vector<Scene::Occurrence*> occurrences,
                                                 std::int32_t channel)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->channel() = channel;
}

void TexCoordRemoverModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void TexCoordRemoverModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    for (Polygonal::TessellationAttribute* attribute : tessellation->getTextureCoordinatesAttributes()) {
        auto* uvs = static_cast<Polygonal::TextureCoordinatesAttribute*>(attribute);
        if (channel() < 0 || uvs->getChannel() == channel())
            uvs->destroyIfRequested(Core::Entity::deletion);
    }
}

// ---------------------------------------------------------------- smooth

UVSmoothModifier::UVSmoothModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t channel,
                                   std::int32_t iterations)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->channel() = channel;
    this->iterations() = iterations;
}

void UVSmoothModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void UVSmoothModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    if (Polygonal::TextureCoordinatesAttribute* uvs =
            Polygonal::findTextureCoordinates(*tessellation, channel()))
        Polygonal::smoothUVs(uvs, iterations());
}

} // namespace Ormel::Algo
