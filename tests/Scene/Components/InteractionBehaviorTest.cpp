#include "Scene/Components/InteractionBehavior.h"

#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Persistence/WriteBuffer.h"
#include "Core/Entities/CloneMap.h"
#include "ErrorMessages.h"
#include "Scene/SceneTestSupport.h"

namespace Ormel::Scene {
namespace {

class InteractionBehaviorTest : public Testing::SceneSession {};

TEST_F(InteractionBehaviorTest, NewComponentsPropertiesAndOnePerOccurrence) {
    Occurrence* occurrence = child(root(), "grip");
    auto* behavior = dynamic_cast<InteractionBehavior*>(occurrence->addComponent(TypeCode::InteractionBehavior));
    ASSERT_NE(behavior, nullptr);
    EXPECT_TRUE(behavior->isKindOf(TypeCode::Component));
    EXPECT_FALSE(behavior->grabbable);
    EXPECT_EQ(behavior->responsiveToLaser, Core::InheritableBool::False);

    const struct {
        const char* name;
        const char* text;
    } values[] = {
        {"Grabbable", "True"},
        {"ResponsiveToLaser", "Inherited"},
        {"Constraint", "[True,True,[True,False,True,True,True,True],[1,2,3,4,5,6,0,0,0,0,0,90]]"},
    };
    for (const auto& value : values) {
        Core::PropertyHandle handle = behavior->getProperty(value.name);
        ASSERT_TRUE(handle.setValueAsString(value.text, false, false)) << value.name;
    }
    EXPECT_TRUE(behavior->grabbable);
    EXPECT_EQ(behavior->responsiveToLaser, Core::InheritableBool::Inherited);
    EXPECT_FALSE(behavior->constraint.axes[1]);
    EXPECT_DOUBLE_EQ(behavior->constraint.distances[2], 3);
    // A text the constraint refuses changes nothing.
    EXPECT_FALSE(behavior->getProperty("Constraint").setValueAsString("[True]", false, false));
    EXPECT_DOUBLE_EQ(behavior->constraint.distances[2], 3);

    EXPECT_EQ(Tests::messageOf([&] { occurrence->addComponent(TypeCode::InteractionBehavior); }),
              "The occurrence " + std::to_string(occurrence->getId()) +
                  " already contains a component of type InteractionBehavior");
}

TEST_F(InteractionBehaviorTest, StreamsAndClonesKeepEveryValue) {
    InteractionBehavior source(nullptr);
    source.grabbable = true;
    source.responsiveToLaser = Core::InheritableBool::True;
    source.constraint.axes[4] = false;
    source.constraint.angles[5] = 0.25;

    Core::WriteBuffer out;
    Core::Serializer writer(nullptr, &out);
    source.write(writer);
    Core::ReadBuffer in(out.getData(), out.getSize());
    Core::Serializer reader(&in, nullptr);
    InteractionBehavior read(Core::Entity::Unregistered{});
    read.read(reader);
    EXPECT_EQ(in.getPosition(), out.getSize());

    Core::CloneMap map;
    std::unique_ptr<Core::Entity> cloned(source.clone(map));
    const auto* clonedBehavior = dynamic_cast<const InteractionBehavior*>(cloned.get());
    for (const InteractionBehavior* copy : {static_cast<const InteractionBehavior*>(&read), clonedBehavior}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->grabbable);
        EXPECT_EQ(copy->responsiveToLaser, Core::InheritableBool::True);
        EXPECT_EQ(copy->constraint.toString(), source.constraint.toString());
    }
    // A short stream fails through the serializer.
    Core::ReadBuffer shortIn(out.getData(), out.getSize() - 1);
    Core::Serializer shortReader(&shortIn, nullptr);
    InteractionBehavior truncated(Core::Entity::Unregistered{});
    EXPECT_THROW(truncated.read(shortReader), ExceptionCore);
}

} // namespace
} // namespace Ormel::Scene
