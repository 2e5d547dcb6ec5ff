#pragma once
// The UV projection modifiers: each writes one UV channel of every selected
// mesh part by projecting its vertices onto a box, a plane, a sphere or a
// cylinder. Boxes and frames are given in world coordinates; a part shown by
// several occurrences is placed by its first occurrence's world matrix and
// gets one set of UVs. A part whose channel exists keeps it unless existing
// UVs are overridden.

#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Geom/AABB.h"
#include "Geom/Affine.h"
#include "Geom/OBB.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Algo {

// The union of the world boxes of the occurrences (empty without any).
Geom::AABB worldBoxOf(const std::vector<Scene::Occurrence*>& occurrences);

// Unfolded axis-aligned box: the box of the selection, or each part's own.
class UVMapperAABB : public TessellationInstanceModifier {
public:
    // The common box is taken now, from every given occurrence (parts that
    // will not be mapped included), unless useLocalAABB.
    UVMapperAABB(std::vector<Scene::Occurrence*> occurrences, bool useLocalAABB, double uv3dSize,
                 std::int32_t channel, bool overrideExistingUVs);

    std::string getProgressLabel() const override { return "Mapping UV on AABB"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // Refuses a mesh that has the channel, unless overriding or the mesh is
    // compact and the channel holds only zeros (an empty channel).
    bool acceptsMesh(Polygonal::Mesh* mesh, Info& info) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    bool& useLocalAABB() { return parameters_.value<bool>(0); }
    double& uv3dSize() { return parameters_.value<double>(1); }
    std::int32_t& channel() { return parameters_.value<std::int32_t>(2); }
    bool& overrideExistingUVs() { return parameters_.value<bool>(3); }
    const Geom::AABB& getCommonBox() const { return commonBox_; }

private:
    ModifierParameters parameters_{"UVMapperAABB"};
    Geom::AABB commonBox_;
};

// Unfolded given axis-aligned box, its corners taken as they are.
class UVMapperCustomAABB : public TessellationInstanceModifier {
public:
    UVMapperCustomAABB(std::vector<Scene::Occurrence*> occurrences, const Geom::AABB& box, double uv3dSize,
                       std::int32_t channel, bool overrideExistingUVs);

    std::string getProgressLabel() const override { return "Mapping UV on custom AABB"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    Geom::AABB& aabb() { return parameters_.value<Geom::AABB>(0); }
    double& uv3dSize() { return parameters_.value<double>(1); }
    std::int32_t& channel() { return parameters_.value<std::int32_t>(2); }
    bool& overrideExistingUVs() { return parameters_.value<bool>(3); }

private:
    ModifierParameters parameters_{"UVMapperCustomAABB"};
};

// Unfolded principal-axes box of the selection's vertices, or each part's.
class UVMapperMBB : public TessellationInstanceModifier {
public:
    UVMapperMBB(std::vector<Scene::Occurrence*> occurrences, bool useLocalOBB, double uv3dSize,
                std::int32_t channel, bool overrideExistingUVs);

    std::string getProgressLabel() const override { return "Mapping UV on MBB"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    bool& useLocalOBB() { return parameters_.value<bool>(0); }
    double& uv3dSize() { return parameters_.value<double>(1); }
    std::int32_t& channel() { return parameters_.value<std::int32_t>(2); }
    bool& overrideExistingUVs() { return parameters_.value<bool>(3); }
    const Geom::OBB& getCommonBox() const { return commonBox_; }

private:
    ModifierParameters parameters_{"UVMapperMBB"};
    Geom::OBB commonBox_{};
};

// The four projections through a frame whose axes carry the shape's size;
// the frame is fixed at construction.
class FrameUVMapper : public TessellationInstanceModifier {
public:
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    std::int32_t& channel() { return parameters_.value<std::int32_t>(0); }
    bool& overrideExistingUVs() { return parameters_.value<bool>(1); }
    const Geom::Affine& getFrame() const { return frame_; }

protected:
    FrameUVMapper(const char* className, std::vector<Scene::Occurrence*> occurrences,
                  const Geom::Affine& frame, std::int32_t channel, bool overrideExistingUVs);
    // Writes the channel; placement null for the identity.
    virtual void project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) = 0;

    ModifierParameters parameters_;
    Geom::Affine frame_;
};

class UVMapperBox : public FrameUVMapper {
public:
    UVMapperBox(std::vector<Scene::Occurrence*> occurrences, const Geom::Affine& frame, std::int32_t channel,
                bool overrideExistingUVs)
        : FrameUVMapper("UVMapperBox", std::move(occurrences), frame, channel, overrideExistingUVs) {}
    std::string getProgressLabel() const override { return "Mapping UV on box"; }

protected:
    void project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) override;
};

class UVMapperPlane : public FrameUVMapper {
public:
    UVMapperPlane(std::vector<Scene::Occurrence*> occurrences, const Geom::Affine& frame,
                  std::int32_t channel, bool overrideExistingUVs)
        : FrameUVMapper("UVMapperPlane", std::move(occurrences), frame, channel, overrideExistingUVs) {}
    std::string getProgressLabel() const override { return "Mapping UV on plane"; }

protected:
    void project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) override;
};

class UVMapperSphere : public FrameUVMapper {
public:
    UVMapperSphere(std::vector<Scene::Occurrence*> occurrences, const Geom::Affine& frame,
                   std::int32_t channel, bool overrideExistingUVs)
        : FrameUVMapper("UVMapperSphere", std::move(occurrences), frame, channel, overrideExistingUVs) {}
    std::string getProgressLabel() const override { return "Mapping UV on sphere"; }

protected:
    void project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) override;
};

class UVMapperCylinder : public FrameUVMapper {
public:
    UVMapperCylinder(std::vector<Scene::Occurrence*> occurrences, const Geom::Affine& frame,
                     std::int32_t channel, bool overrideExistingUVs)
        : FrameUVMapper("UVMapperCylinder", std::move(occurrences), frame, channel, overrideExistingUVs) {}
    std::string getProgressLabel() const override { return "Mapping UV on cylinder"; }

protected:
    void project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) override;
};

} // namespace Ormel::Algo
