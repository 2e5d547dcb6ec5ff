#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <cmath>

namespace Ormel::Polygonal {

StaticMesh::Attr::Attr(std::int32_t typeCode, AttributePrivate* storage) : typeCode(typeCode) {
    setStorage(storage);
}

StaticMesh::Attr::~Attr() {
    releaseStorage(true);
}

void StaticMesh::Attr::setStorage(AttributePrivate* record) {
    storage = record;
    if (storage != nullptr)
        storage->owner = this;
}

std::unique_ptr<StaticMesh::Attr> StaticMesh::Attr::clone(Core::CloneMap& context) const {
    return std::make_unique<Attr>(typeCode, storage != nullptr ? storage->clone(context) : nullptr);
}

StaticMesh::AttributePrivate* StaticMesh::Attr::takeStorage() {
    AttributePrivate* record = storage;
    storage = nullptr;
    return record;
}

std::unique_ptr<StaticMesh::StylizedLines> StaticMesh::StylizedLines::clone(Core::CloneMap& context) const {
    auto copy = std::make_unique<StylizedLines>(firstLine, lineCount, 0);
    if (styled) {
        copy->styled = true;
        copy->style = style;
    }
    copy->typeCode = typeCode;
    if (storage != nullptr)
        copy->setStorage(storage->clone(context));
    return copy;
}

void StaticMesh::Attr::releaseStorage(bool notify) {
    AttributePrivate* record = storage;
    storage = nullptr;
    if (record == nullptr)
        return;
    record->onDestroy(notify);
    delete record;
}

StaticMesh::DressedPolys::DressedPolys(const DressedPolys& other)
    : Attr(other.typeCode), Mtl::IMaterialOwner(other), material(other.material), firstTri(other.firstTri),
      triCount(other.triCount), firstQuad(other.firstQuad), quadCount(other.quadCount),
      externalId(other.externalId) {}

StaticMesh::DressedPolys::~DressedPolys() = default;

void StaticMesh::DressedPolys::storeMaterial(Mtl::Material* newMaterial) {
    material = newMaterial;
    if (storage != nullptr && storage->isPatch())
        if (Mtl::IMaterialOwner* patchOwner = storage->getMaterialOwner())
            patchOwner->storeMaterial(newMaterial);
}

namespace {
std::vector<std::int32_t> run(std::int32_t first, std::int32_t count) {
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < count; ++i)
        indices.push_back(first + i);
    return indices;
}
} // namespace

std::vector<std::int32_t> StaticMesh::DressedPolys::getTriangleIndices() const {
    return run(firstTri, triCount);
}

std::vector<std::int32_t> StaticMesh::DressedPolys::getQuadrangleIndices() const {
    return run(firstQuad, quadCount);
}

bool StaticMesh::LineStyle::isEqual(const LineStyle& other) const {
    return std::fabs(width - other.width) <= 1e-12 && type == other.type && pattern == other.pattern &&
           !color.differs(other.color);
}

} // namespace Ormel::Polygonal
