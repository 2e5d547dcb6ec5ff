#pragma once
// Moves every vertex of a tessellation along its normal as it was when the
// offsetter was made.

#include "Polygonal/Smoothing/SavedPointField.h"

namespace Ormel::Polygonal {

class Tessellation;

class VertexOffsetter {
public:
    // Each vertex's normal before any move.
    class TessellationInitialNormalAttribute : public SavedPointField {
    public:
        static constexpr std::int32_t typeCode = TypeCode::SegmentationFieldAttribute;

        // Attaches to the tessellation.
        TessellationInitialNormalAttribute(const std::string& name, Tessellation* tessellation);
        ~TessellationInitialNormalAttribute() override;

        std::int32_t getTypeId() const override { return typeCode; }
        bool isKindOf(std::int32_t code) const override {
            return code == typeCode || TessellationVertexFieldAttribute::isKindOf(code);
        }
        std::string getTypeName() const override { return "TessellationInitialNormalAttribute"; }
        void destroyIfRequested(const DestroyRequest& request) override;
        void addDestroyedListener(Listener* listener) override;
        void removeDestroyedListener(Listener* listener) override;

        TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;

    protected:
        Geom::Point3 savedValueOf(Vertex* vertex) const override;
    };

    // Saves every vertex's normal.
    explicit VertexOffsetter(Tessellation& tessellation);
    // The saved normals leave the tessellation.
    virtual ~VertexOffsetter();
    VertexOffsetter(const VertexOffsetter&) = delete;
    VertexOffsetter& operator=(const VertexOffsetter&) = delete;

    // position += distance * saved normal, for every vertex.
    void offset(double distance);

private:
    Tessellation& tessellation_;
    TessellationInitialNormalAttribute* saved_ = nullptr;
};

} // namespace Ormel::Polygonal
