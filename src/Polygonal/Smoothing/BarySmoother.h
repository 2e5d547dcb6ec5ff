#pragma once
// Laplacian smoothing that keeps feature lines: every vertex moves to the
// mean of its neighbours' saved positions; a vertex between exactly two
// feature edges moves only along them, and the ends and corners of feature
// lines stay fixed.

#include "Polygonal/Smoothing/SavedPointField.h"

namespace Ormel::Polygonal {

class Tessellation;

class BarySmoother {
public:
    // Each vertex's position before the current pass.
    class TessellationInitialPositionAttribute : public SavedPointField {
    public:
        static constexpr std::int32_t typeCode = TypeCode::SegmentationFieldAttribute;

        // Attaches to the tessellation.
        TessellationInitialPositionAttribute(const std::string& name, Tessellation* tessellation);
        ~TessellationInitialPositionAttribute() override;

        std::int32_t getTypeId() const override { return typeCode; }
        bool isKindOf(std::int32_t code) const override {
            return code == typeCode || TessellationVertexFieldAttribute::isKindOf(code);
        }
        std::string getTypeName() const override { return "TessellationInitialPositionAttribute"; }
        void destroyIfRequested(const DestroyRequest& request) override;
        void addDestroyedListener(Listener* listener) override;
        void removeDestroyedListener(Listener* listener) override;

        TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;

    protected:
        Geom::Point3 savedValueOf(Vertex* vertex) const override;
    };

    // Saves every vertex's position.
    explicit BarySmoother(Tessellation& tessellation);
    // The saved positions leave the tessellation.
    virtual ~BarySmoother();
    BarySmoother(const BarySmoother&) = delete;
    BarySmoother& operator=(const BarySmoother&) = delete;

    // `iterations` Jacobi passes; none for 0 or less. Feature marks are set
    // for the call only.
    void smooth(std::int32_t iterations);

private:
    Tessellation& tessellation_;
    TessellationInitialPositionAttribute* saved_ = nullptr;
};

} // namespace Ormel::Polygonal
