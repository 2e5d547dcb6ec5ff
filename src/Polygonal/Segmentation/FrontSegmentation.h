#pragma once
// Cuts a tessellation into patches that flatten with little distortion:
// patches grow one after the other from the largest free polygon, by a front
// of vertices taken in increasing order of their angle sum, and stop at a
// vertex too far from flat or once they absorbed too much distortion.

#include "Polygonal/Attributes/Fields/VertexValueFields.h"

#include <vector>

namespace Ormel::Polygonal {

class PatchAttribute;
class Polygon;
class Tessellation;
class Vertex;

class FrontSegmentation {
public:
    // The distortion value of every manifold face vertex (-1 for a new
    // record), on the tessellation while the segmentation runs.
    class SegmentationFieldAttribute : public VertexValueFieldAttribute<double> {
    public:
        static constexpr std::int32_t typeCode = TypeCode::SegmentationFieldAttribute;
        using SegmentationVertexAttribute = ValueVertexAttribute;

        // Attaches (the type name when `name` is empty).
        SegmentationFieldAttribute(const std::string& name, Tessellation* tessellation);
        explicit SegmentationFieldAttribute(Unregistered unregistered) : VertexValueFieldAttribute(unregistered, "") {}
        ~SegmentationFieldAttribute() override;

        std::int32_t getTypeId() const override { return typeCode; }
        bool isKindOf(std::int32_t code) const override {
            return code == typeCode || TessellationVertexFieldAttribute::isKindOf(code);
        }
        std::string getTypeName() const override { return "SegmentationFieldAttribute"; }
        void destroyIfRequested(const DestroyRequest& request) override;
        void addDestroyedListener(Listener* listener) override;
        void removeDestroyedListener(Listener* listener) override;

        TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
        FieldElementAttribute* newVertexRecord(Vertex* vertex) override;
    };

    // Runs the whole segmentation: one PatchAttribute per patch on the
    // tessellation, and the edges between fronts flagged in a lines of
    // interest attribute named "LoI". A threshold of 0 or less sets no limit.
    FrontSegmentation(Tessellation& tessellation, double localThreshold, double globalThreshold);
    FrontSegmentation(const FrontSegmentation&) = delete;
    FrontSegmentation& operator=(const FrontSegmentation&) = delete;

    const std::vector<PatchAttribute*>& getPatches() const { return patches_; }

private:
    void run();
    PatchAttribute* growPatch(Polygon* seed);
    void flagFrontLines();

    double localThreshold_;
    double globalThreshold_;
    Tessellation& tessellation_;
    std::vector<PatchAttribute*> patches_;
    SegmentationFieldAttribute* field_ = nullptr;
};

} // namespace Ormel::Polygonal
