// The saved form of a static mesh. The writer always writes the current
// layout; the reader accepts every older one through the version gates
// below. A stream is outside input: counts are bounded by the bytes it
// delivers (StaticMeshArrayIO.h), holder kinds must be attribute kinds, and
// the mesh read is checked as a whole before it is used.

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Material.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Joints/IJoint.h"
#include "Polygonal/StaticMesh/StaticMeshArrayIO.h"
#include "Polygonal/StaticMesh/StaticMeshAttributeStorage.h"
#include "Polygonal/StaticMesh/StaticMeshCheck.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

namespace Ormel::Polygonal {

namespace {

using namespace StaticMeshIO;

// Format versions below which a stored layout differs.
constexpr std::int32_t versionWithCurvatures = 19000017;
constexpr std::int32_t versionWithRangeIds = 19020004;
constexpr std::int32_t versionWithVertexColors = 19020014;
constexpr std::int32_t versionWithSkinning = 20000007;
constexpr std::int32_t versionWithPointNormals = 20020000;
constexpr std::int32_t versionWithTangentSign = 20020002; // also the line runs' external ids
constexpr std::int32_t versionWithWideJointIndices = 20020008;

bool isOlderThan(const Core::Serializer& serializer, std::int32_t version) {
    return serializer.hasFormatVersion() && serializer.getFormatVersion() < version;
}

// The three holder lists always carry a 64-bit count; each holder takes at
// least its 4-byte type code, so the count cannot exceed what is left.
std::uint64_t readHolderCount(Core::Serializer& serializer) {
    std::uint64_t count = 0;
    serializer.readUInt64(count);
    if (count > largestCount)
        throw ExceptionCore(ScalarMessages<std::int32_t>::read, "", "", 0);
    return count;
}

void writeHolderPart(Core::Serializer& serializer, const StaticMesh::Attr& holder) {
    // A holder without a record is written as type 0, so that the reader
    // never expects a payload that is not there.
    serializer.writeInt32(holder.storage != nullptr ? holder.typeCode : 0);
    if (holder.storage != nullptr)
        holder.storage->write(serializer);
}

void readHolderPart(Core::Serializer& serializer, StaticMesh::Attr& holder) {
    serializer.readInt32(holder.typeCode);
    if (holder.typeCode == 0)
        return;
    holder.setStorage(makeStorageForAttributeKind(holder.typeCode).release());
    holder.storage->read(serializer);
}

void writeColor(Core::Serializer& serializer, const CoreI::ColorAlpha& color) {
    for (double value : {color.r, color.g, color.b, color.a})
        serializer.writeDouble(value);
}

void readColor(Core::Serializer& serializer, CoreI::ColorAlpha& color) {
    for (double* value : {&color.r, &color.g, &color.b, &color.a})
        serializer.readDouble(*value);
}

// The joints' ids are read first, so that the slots the resolver fills in
// later never move.
void readJoints(Core::Serializer& serializer, std::vector<IJoint*>& joints) {
    std::vector<std::uint32_t> ids;
    readArray<std::uint32_t>(serializer, ids);
    joints.assign(ids.size(), nullptr);
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        for (std::size_t i = 0; i < ids.size(); ++i)
            resolver->resolve(ids[i], joints[i]);
}

void readNarrowJointIndices(Core::Serializer& serializer, std::vector<Geom::Vector4I>& indices) {
    std::vector<std::array<std::uint8_t, 4>> bytes;
    readArray<std::uint8_t>(serializer, bytes);
    indices.clear();
    indices.reserve(bytes.size());
    for (const auto& b : bytes)
        indices.push_back({b[0], b[1], b[2], b[3]});
}

void readTangentsWithoutSign(Core::Serializer& serializer, std::vector<Geom::Point4>& tangents) {
    std::vector<Geom::Point3> directions;
    readArray<double>(serializer, directions);
    tangents.clear();
    tangents.reserve(directions.size());
    for (const Geom::Point3& d : directions)
        tangents.push_back({d.x, d.y, d.z, 1.0});
}

} // namespace

void StaticMesh::LineStyle::write(Core::Serializer& serializer) const {
    serializer.writeDouble(width);
    serializer.writeInt32(type);
    serializer.writeInt32(pattern);
    writeColor(serializer, color);
}

void StaticMesh::LineStyle::read(Core::Serializer& serializer) {
    serializer.readDouble(width);
    serializer.readInt32(type);
    serializer.readInt32(pattern);
    readColor(serializer, color);
}

// Once the whole project is read, the mesh follows its joints.
class StaticMesh::JointsFollower : public Core::AfterDeserializationCallback {
public:
    explicit JointsFollower(StaticMesh& mesh) : AfterDeserializationCallback(0), mesh_(mesh) {}
    void run() override { mesh_.reattachJoints(); }

private:
    StaticMesh& mesh_;
};

void StaticMesh::write(Core::Serializer& serializer) const {
    Mesh::write(serializer);
    writeData(serializer);
}

void StaticMesh::read(Core::Serializer& serializer) {
    Mesh::read(serializer);
    readData(serializer);
}

void StaticMesh::writeData(Core::Serializer& serializer) const {
    writeArray<std::int32_t>(serializer, vertexMerged_);
    writeArray<double>(serializer, vertices_);
    writeArray<double>(serializer, linesVertices_);
    writeArray<std::int32_t>(serializer, triangles_);
    writeArray<std::int32_t>(serializer, quadrangles_);
    writeArrays<std::int32_t>(serializer, lines_);
    writeArray<double>(serializer, points_);
    writeArray<double>(serializer, pointsColors_);
    writeArray<double>(serializer, pointsNormals_);
    writeArray<double>(serializer, normals_);
    writeArray<double>(serializer, tangents_);
    writeArrays<double>(serializer, uvs_);
    serializer.writeUInt64(dressedPolys_.size());
    for (const auto& range : dressedPolys_) {
        writeHolderPart(serializer, *range);
        serializer.writeEntityRef(range->material);
        for (std::int32_t value : {range->firstTri, range->triCount, range->firstQuad, range->quadCount})
            serializer.writeInt32(value);
        serializer.writeUInt32(range->externalId);
    }
    serializer.writeUInt64(attributes_.size());
    for (const auto& holder : attributes_)
        writeHolderPart(serializer, *holder);
    serializer.writeInt32(mergedVertexCount_);
    writeArray<std::int32_t>(serializer, uvSlots_);
    writeArray<std::int32_t>(serializer, uvChannels_);
    serializer.writeUInt64(stylizedLines_.size());
    for (const auto& run : stylizedLines_) {
        writeHolderPart(serializer, *run);
        serializer.writeBool(run->styled);
        run->style.write(serializer);
        serializer.writeInt32(run->firstLine);
        serializer.writeInt32(run->lineCount);
        serializer.writeUInt32(run->externalId);
    }
    writeArray<double>(serializer, curvatures_);
    writeArray<double>(serializer, vertexColors_);
    serializer.writeUInt64(joints_.size());
    for (const IJoint* joint : joints_)
        serializer.writeEntityRef(joint);
    writeArray<double>(serializer, inverseBindMatrices_);
    writeArray<std::uint32_t>(serializer, jointIndices_);
    writeArray<float>(serializer, jointWeights_);
}

void StaticMesh::readData(Core::Serializer& serializer) {
    readArray<std::int32_t>(serializer, vertexMerged_);
    readArray<double>(serializer, vertices_);
    readArray<double>(serializer, linesVertices_);
    readArray<std::int32_t>(serializer, triangles_);
    readArray<std::int32_t>(serializer, quadrangles_);
    readArrays<std::int32_t>(serializer, lines_);
    readArray<double>(serializer, points_);
    readArray<double>(serializer, pointsColors_);
    if (!isOlderThan(serializer, versionWithPointNormals))
        readArray<double>(serializer, pointsNormals_);
    readArray<double>(serializer, normals_);
    if (isOlderThan(serializer, versionWithTangentSign))
        readTangentsWithoutSign(serializer, tangents_);
    else
        readArray<double>(serializer, tangents_);
    readArrays<double>(serializer, uvs_);

    for (std::uint64_t left = readHolderCount(serializer); left != 0; --left) {
        dressedPolys_.push_back(std::make_unique<DressedPolys>());
        DressedPolys& range = *dressedPolys_.back();
        readHolderPart(serializer, range);
        serializer.readEntityRef(range.material);
        for (std::int32_t* value : {&range.firstTri, &range.triCount, &range.firstQuad, &range.quadCount})
            serializer.readInt32(*value);
        if (!isOlderThan(serializer, versionWithRangeIds))
            serializer.readUInt32(range.externalId);
    }
    for (std::uint64_t left = readHolderCount(serializer); left != 0; --left) {
        attributes_.push_back(std::make_unique<Attr>());
        readHolderPart(serializer, *attributes_.back());
    }
    serializer.readInt32(mergedVertexCount_);
    readArray<std::int32_t>(serializer, uvSlots_);
    readArray<std::int32_t>(serializer, uvChannels_);
    for (std::uint64_t left = readHolderCount(serializer); left != 0; --left) {
        stylizedLines_.push_back(std::make_unique<StylizedLines>(-1, 0, 0));
        StylizedLines& run = *stylizedLines_.back();
        readHolderPart(serializer, run);
        serializer.readBool(run.styled);
        run.style.read(serializer);
        serializer.readInt32(run.firstLine);
        serializer.readInt32(run.lineCount);
        if (!isOlderThan(serializer, versionWithTangentSign))
            serializer.readUInt32(run.externalId);
    }
    if (!isOlderThan(serializer, versionWithCurvatures))
        readArray<double>(serializer, curvatures_);
    if (!isOlderThan(serializer, versionWithVertexColors))
        readArray<double>(serializer, vertexColors_);
    const bool skinned = !isOlderThan(serializer, versionWithSkinning);
    if (skinned) {
        readJoints(serializer, joints_);
        readArray<double>(serializer, inverseBindMatrices_);
        if (isOlderThan(serializer, versionWithWideJointIndices))
            readNarrowJointIndices(serializer, jointIndices_);
        else
            readArray<std::uint32_t>(serializer, jointIndices_);
        readArray<float>(serializer, jointWeights_);
    }
    // A mesh that breaks its own rules would send later readers (drawing,
    // export, editing) outside its arrays.
    checkStaticMesh(*this);
    if (skinned)
        serializer.addAfterDeserializationCallback(new JointsFollower(*this));
    setChanged();
}

} // namespace Ormel::Polygonal
