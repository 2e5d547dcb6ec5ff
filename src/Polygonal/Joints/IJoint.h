#pragma once
// A skeleton joint that skinned meshes refer to (the scene's joints and the
// placeholder joints). Its emitter tells the meshes that use it that it is
// going away: a static mesh follows each of its joints and drops a joint
// whose Message (kind 0) it receives.

#include "Core/Entities/Entity.h"
#include "Core/Entities/UserData.h"
#include "Core/Events/Emitter.h"
#include "Core/Memory/Singleton.h"
#include "Geom/Matrix4.h"
#include "Polygonal/Module/TypeCodes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Polygonal {

// Slot ids of the data that clients hang on joints.
class JointUserDataManager : public Core::UserDataManager, public Core::Singleton<JointUserDataManager> {};

class IJoint : public Core::Entity, public Core::UserDataOwner<JointUserDataManager>, public Core::Emitter {
public:
    static constexpr std::int32_t typeCode = TypeCode::IJoint;

    // Sent when the joint is destroyed.
    class Message : public Core::Emitter::IMessage {
    public:
        enum Kind : std::int32_t {
            Destroyed = 0,
        };
        const Kind kind = Destroyed;
    };

    IJoint() = default;
    explicit IJoint(Unregistered unregistered) : Core::Entity(unregistered) {}
    ~IJoint() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Entity::isKindOf(code); }
    std::string getTypeName() const override { return "IJoint"; }

    // Tells the IJoint listeners; with the request's first flag, sends one
    // Message; then detaches every receiver (each is told, so no mesh keeps
    // following a joint that is gone); then the entity's part.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // The joint's transform relative to its parent, and in world space.
    virtual Geom::Matrix4 getTransform() const = 0;
    virtual Geom::Matrix4 getGlobalTransform() const = 0;
    virtual std::vector<IJoint*> getChildren() const = 0;
};

} // namespace Ormel::Polygonal
