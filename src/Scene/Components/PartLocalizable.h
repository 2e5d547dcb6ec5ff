#pragma once
// The composite through which spatial queries enter a part: its one member is
// the geometry of the part's active shape (for a static mesh the index over
// its triangles, quadrangles, lines and points). Like the part's box, it
// does not apply the part's own transform. The owner occurrence's composite
// drops its index whenever the part reports a change.

#include "Geom/MetaLocalizable.h"

namespace Ormel::Scene {

class Part;

class PartLocalizable : public Geom::MetaLocalizable {
public:
    explicit PartLocalizable(Part& part) : part_(part) {}
    ~PartLocalizable() override;

    void getParts(std::vector<Geom::Localizable*>& parts) const override;
    Core::Entity* asEntity() const override;
    bool isComposite() const override { return true; }

private:
    Part& part_;
};

} // namespace Ormel::Scene
