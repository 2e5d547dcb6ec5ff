#include "Polygonal/Tessellation/TessellationEditingSkin.h"

#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"
#include "Polygonal/Elements/Vertex.h"

#include <cmath>

namespace Ormel::Polygonal {

namespace {

bool sameMatrix(const Geom::Matrix4& a, const Geom::Matrix4& b) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 1e-5)
            return false;
    return true;
}

} // namespace

void SkinHandOver::prepare(TessellationAttribute* source, TessellationAttribute* target) {
    source_ = dynamic_cast<SkinTessellationAttribute*>(source);
    target_ = dynamic_cast<SkinTessellationAttribute*>(target);
    if (source_ == nullptr || target_ == nullptr) {
        source_ = target_ = nullptr;
        return;
    }
    std::vector<IJoint*> joints = target_->getJoints();
    std::vector<Geom::Matrix4> matrices = target_->getInverseBindMatrices();
    const std::vector<IJoint*>& sourceJoints = source_->getJoints();
    const std::vector<Geom::Matrix4>& sourceMatrices = source_->getInverseBindMatrices();
    remap_.assign(sourceJoints.size(), 0);
    for (std::size_t i = 0; i < sourceJoints.size(); ++i) {
        const Geom::Matrix4 matrix = i < sourceMatrices.size() ? sourceMatrices[i] : Geom::Matrix4();
        std::size_t found = joints.size();
        for (std::size_t k = 0; k < joints.size() && found == joints.size(); ++k)
            if (joints[k] == sourceJoints[i] && k < matrices.size() && sameMatrix(matrices[k], matrix))
                found = k;
        if (found == joints.size()) {
            joints.push_back(sourceJoints[i]);
            matrices.push_back(matrix);
        }
        remap_[i] = static_cast<std::uint32_t>(found);
    }
    if (target_ != source_)
        target_->setJoints(joints, matrices);
}

void SkinHandOver::handOver(Vertex* vertex) const {
    if (source_ == nullptr)
        return;
    SkinTessellationAttribute::JointAttribute* record = source_->getJointRecord(vertex);
    if (record == nullptr)
        return;
    record->owner = target_;
    for (std::uint32_t& index : record->jointIndices)
        if (index < remap_.size())
            index = remap_[index];
}

} // namespace Ormel::Polygonal
