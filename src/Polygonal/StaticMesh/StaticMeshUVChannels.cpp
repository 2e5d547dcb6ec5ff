// UV channel bookkeeping of StaticMesh: slots are numbered in the order
// their channels were added; uvSlots maps a channel number to its slot.

#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

namespace Ormel::Polygonal {

std::int32_t StaticMesh::addUVChannel(std::int32_t channel) {
    if (channel < 0)
        channel = static_cast<std::int32_t>(uvs_.size());
    if (channel > maxUVChannel)
        throw ExceptionPolygonal("invalid channel", "", "", 0);
    if (channel < static_cast<std::int32_t>(uvSlots_.size()) && uvSlots_[channel] >= 0)
        throw ExceptionPolygonal("channel %d already used", "", "", 0, channel);
    if (channel >= static_cast<std::int32_t>(uvSlots_.size()))
        uvSlots_.resize(static_cast<std::size_t>(channel) + 1, -1);
    uvSlots_[channel] = static_cast<std::int32_t>(uvs_.size());
    uvs_.emplace_back();
    uvChannels_.push_back(channel);
    setChanged();
    return channel;
}

bool StaticMesh::hasUVChannel(std::int32_t channel) const {
    return channel >= 0 && channel < static_cast<std::int32_t>(uvSlots_.size()) && uvSlots_[channel] >= 0;
}

std::int32_t StaticMesh::getUVSlot(std::int32_t channel) const {
    if (!hasUVChannel(channel))
        throw ExceptionPolygonal("invalid channel", "", "", 0);
    return uvSlots_[channel];
}

const StaticMesh::UVArray& StaticMesh::getUVArray(std::int32_t channel) const {
    return uvs_[static_cast<std::size_t>(getUVSlot(channel))];
}

StaticMesh::UVArray& StaticMesh::editUVs(std::int32_t channel) {
    setChanged();
    return uvs_[static_cast<std::size_t>(getUVSlot(channel))];
}

void StaticMesh::removeUVChannel(std::int32_t channel) {
    if (!hasUVChannel(channel))
        return;
    const std::int32_t slot = uvSlots_[channel];
    uvSlots_[channel] = -1;
    uvs_.erase(uvs_.begin() + slot);
    uvChannels_.erase(uvChannels_.begin() + slot);
    for (std::size_t moved = static_cast<std::size_t>(slot); moved < uvChannels_.size(); ++moved)
        if (uvChannels_[moved] >= 0)
            uvSlots_[uvChannels_[moved]] = static_cast<std::int32_t>(moved);
    setChanged();
}

void StaticMesh::removeAllUVChannels() {
    uvs_.clear();
    uvChannels_.clear();
    uvSlots_.clear();
    setChanged();
}

void StaticMesh::transformUVChannel(const Geom::Matrix4& matrix, std::int32_t channel) {
    if (!hasUVChannel(channel))
        return;
    for (Geom::Point2& uv : uvs_[static_cast<std::size_t>(uvSlots_[channel])]) {
        const Geom::Point3 moved = matrix.transformPoint(Geom::Point3(uv.x, uv.y, 0));
        uv = Geom::Point2(moved.x, moved.y);
    }
    setChanged();
}

} // namespace Ormel::Polygonal
