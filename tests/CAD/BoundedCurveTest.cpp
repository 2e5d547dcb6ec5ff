// Bounded curves: trimming, periodicity, reversal, conversion, and the
// "Curve" property, whose writes move the referencer link and refuse a curve
// that leads back to the bounded curve.

#include "CADTestSupport.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/ExceptionCAD.h"
#include "ErrorMessages.h"

#include <memory>
#include <string>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;
using Tests::messageOf;

class Bounded : public CADSession {
protected:
    Core::PropertyHandle curveHandle(BoundedCurve* curve) {
        std::vector<Core::PropertyHandle> handles;
        curve->listProperties(handles);
        for (const Core::PropertyHandle& handle : handles)
            if (handle.getName() == "Curve")
                return handle;
        return {};
    }
};

TEST_F(Bounded, TrimmingPeriodicityReversalAndConversion) {
    auto* circle = new CircleCurve(1, Geom::Matrix4());
    auto* arc = new BoundedCurve(circle, {0, 2});
    EXPECT_EQ(arc->createBoundedCurve({0, 2}), arc);
    auto* inner = static_cast<BoundedCurve*>(arc->createBoundedCurve({-1, 1}));
    EXPECT_EQ(inner->getBounds().min, 0);
    EXPECT_EQ(inner->getBounds().max, 1);
    EXPECT_EQ(inner->getCurve(), circle);
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { arc->createBoundedCurve({3, 4}); }),
              "Invalid bounds to relimit curve " + std::to_string(arc->getId()) + "\n");

    double period = 0;
    EXPECT_TRUE((new BoundedCurve(circle, {1, 1 + 2 * M_PI}))->isPeriodic(&period));
    EXPECT_NEAR(period, 2 * M_PI, 1e-15);
    EXPECT_FALSE(arc->isPeriodic(&period));

    auto* piece = new BoundedCurve(new LineCurve({0, 0, 0}, {1, 1, 0}), {1, 3});
    std::unique_ptr<Curve> reversed(piece->createReversedCurve(1e-6));
    auto* back = static_cast<LimitedCurve*>(reversed.get());
    EXPECT_TRUE(back->startPoint().isEqual(piece->endPoint()));
    EXPECT_TRUE(back->endPoint().isEqual(piece->startPoint()));
    std::unique_ptr<Curve> reversedArc(arc->createReversedCurve(1e-6));
    auto* backArc = static_cast<LimitedCurve*>(reversedArc.get());
    EXPECT_TRUE(backArc->startPoint().isEqual(arc->endPoint(), 1e-9));
    EXPECT_NEAR(backArc->getLength(), 2, 1e-12);

    std::unique_ptr<NURBSCurve> inverted(arc->toNURBS({2, 1}));
    EXPECT_TRUE(inverted->startPoint().isEqual(arc->startPoint(), 1e-12));
    EXPECT_TRUE(inverted->endPoint().isEqual(arc->endPoint(), 1e-12));
}

TEST_F(Bounded, CurvePropertyTexts) {
    auto* first = new CircleCurve(1, Geom::Matrix4());
    auto* second = new CircleCurve(2, Geom::Matrix4());
    auto* arc = new BoundedCurve(first, {0, 1});
    Core::PropertyHandle handle = curveHandle(arc);
    EXPECT_EQ(handle.getValueAsString(), std::to_string(first->getId()));
    const std::string id = std::to_string(second->getId());
    // Not editable: only a forced write goes through.
    EXPECT_EQ(messageOf([&] { handle.setValueAsString(id, false, false); }), "the property 'Curve' is not editable");
    EXPECT_EQ(arc->getCurve(), first);
    for (const std::string& text : {id, " " + id, "00" + id}) {
        ASSERT_TRUE(handle.setValueAsString(text, false, true)) << text;
        EXPECT_EQ(arc->getCurve(), second) << text;
        ASSERT_TRUE(handle.setValueAsString(std::to_string(first->getId()), false, true));
    }
    auto* notACurve = new CADEntity();
    for (const std::string& text : {id + "x", std::string("0x1F"), std::to_string(notACurve->getId()), std::string("")}) {
        EXPECT_FALSE(handle.setValueAsString(text, false, true)) << text;
        EXPECT_EQ(arc->getCurve(), first) << text;
    }
    EXPECT_TRUE(handle.setValueAsString("999999", false, true));
    EXPECT_EQ(arc->getCurve(), nullptr);
    EXPECT_EQ(handle.getValueAsString(), "0");
}

TEST_F(Bounded, WritingTheCurveMovesTheReferencerLink) {
    auto* first = new CircleCurve(1, Geom::Matrix4());
    auto* second = new CircleCurve(2, Geom::Matrix4());
    auto* arc = new BoundedCurve(first, {0, 1});
    ASSERT_TRUE(curveHandle(arc).setValueAsString(std::to_string(second->getId()), false, true));
    EXPECT_TRUE(first->getReferencers().empty());
    EXPECT_EQ(second->getReferencers(), std::vector<CADEntity*>{arc});
    // The new basis is alive as long as the bounded curve uses it: destroying
    // the bounded curve releases it, and only it.
    const std::uint32_t firstId = first->getId();
    const std::uint32_t secondId = second->getId();
    destroyEntity(arc);
    EXPECT_EQ(Core::getEntity(secondId), nullptr);
    EXPECT_EQ(Core::getEntity(firstId), first);

    // A chain back to the curve itself is refused.
    auto* base = new CircleCurve(1, Geom::Matrix4());
    auto* outer = new BoundedCurve(base, {0, 1});
    auto* nested = new BoundedCurve(outer, {0, 0.5});
    Core::PropertyHandle handle = curveHandle(outer);
    EXPECT_FALSE(handle.setValueAsString(std::to_string(nested->getId()), false, true));
    EXPECT_FALSE(handle.setValueAsString(std::to_string(outer->getId()), false, true));
    EXPECT_EQ(outer->getCurve(), base);
}

} // namespace
} // namespace Ormel::CAD
