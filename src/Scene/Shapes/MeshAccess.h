#pragma once
// Scoped access to a tessellated shape's mesh in the form an algorithm
// needs: StaticMeshAccess for the compact form, DynamicMeshProvider for the
// editable one. At the end the mesh returns to the shape in its own form and
// the shape reports one change. The end is an explicit `finish`, which may
// fail; a destructor only finishes a scope left without it (an exception
// passing), logging a failure instead of throwing.

#include "Core/Events/Receiver.h"

namespace Ormel::Polygonal {
class Mesh;
class StaticMesh;
class Tessellation;
} // namespace Ormel::Polygonal

namespace Ormel::Scene {

class TessellatedShape;

class StaticMeshAccess {
public:
    // Clears the changed flag of a static mesh. A shape holding an editable
    // tessellation is given a temporary static copy of it.
    explicit StaticMeshAccess(TessellatedShape* shape);
    StaticMeshAccess(const StaticMeshAccess&) = delete;
    StaticMeshAccess& operator=(const StaticMeshAccess&) = delete;
    ~StaticMeshAccess();

    // The temporary copy when one was made, else the shape's static mesh;
    // null when the shape has no mesh.
    Polygonal::StaticMesh* getStaticMesh() const;
    // A static mesh changed during the scope is set again on the shape, so
    // that its change is notified once. A changed temporary copy becomes the
    // shape's new tessellation (built before the old one goes, so a failed
    // conversion loses nothing); the copy is destroyed either way. Nothing
    // the second time.
    void finish();

private:
    TessellatedShape* shape_;
    Polygonal::StaticMesh* mesh_ = nullptr;
    Polygonal::StaticMesh* temporary_ = nullptr;
    bool finished_ = false;
};

class DynamicMeshProvider : public Core::SynchronousReceiver {
public:
    // A shape holding a tessellation (or no mesh) is edited in place. A
    // static mesh is converted to a tessellation (with an index mapping to
    // the static vertices when asked) under suspended undo recording, which
    // stays suspended on this thread until the end unless `keepUndoActive`.
    // The provider must end on the thread that made it.
    DynamicMeshProvider(TessellatedShape* shape, bool keepUndoActive, bool withIndexMapping);
    DynamicMeshProvider(const DynamicMeshProvider&) = delete;
    DynamicMeshProvider& operator=(const DynamicMeshProvider&) = delete;
    ~DynamicMeshProvider() override;

    Polygonal::Mesh* getMesh() const;
    // Refills the shape's static mesh (the same object) from the edited
    // tessellation and destroys the tessellation; the shape reports a
    // geometry change when the tessellation changed. Nothing when no
    // conversion was made, and nothing the second time.
    void finish();

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

private:
    TessellatedShape* shape_;
    Polygonal::Mesh* mesh_;
    Polygonal::Tessellation* tessellation_ = nullptr;
    bool changed_ = false;
    bool keepUndoSuspended_ = false;
    bool finished_ = false;
};

} // namespace Ormel::Scene
