#pragma once
// Values between two keys of an animation curve. An interpolation is built on
// the stack for one evaluation and answers the value at a time; the curve
// picks the kind from the earlier key. V is the value type, T the time type
// (an integer count of time units, so that differences are exact before they
// are turned into doubles).

#include <cstdint>

namespace Ormel::Geom {

template <typename V, typename T> class Interpolation {
public:
    virtual ~Interpolation() = default;
    virtual bool isContinuous() const = 0;
    virtual V evaluate(T t) const = 0;
};

// Holds the earlier key's value until the next key.
template <typename V, typename T> class InterpolationStep : public Interpolation<V, T> {
public:
    InterpolationStep(const V& value0, T time0) : value0(value0), time0(time0) {}

    bool isContinuous() const override { return false; }
    V evaluate(T /*t*/) const override { return value0; }

    V value0;
    T time0;
};

// The straight line through the two keys. Keys closer than 1e-12 in time
// answer the first value instead of dividing by almost nothing.
template <typename V, typename T> class InterpolationLinear : public InterpolationStep<V, T> {
public:
    InterpolationLinear(const V& value0, T time0, const V& value1, T time1)
        : InterpolationStep<V, T>(value0, time0), value1(value1), time1(time1),
          degenerate(static_cast<double>(time1 - time0) < 1e-12) {}

    bool isContinuous() const override { return true; }
    V evaluate(T t) const override {
        if (degenerate)
            return this->value0;
        const double span = static_cast<double>(time1 - this->time0);
        const double elapsed = static_cast<double>(t - this->time0);
        return this->value0 + (value1 - this->value0) / span * elapsed;
    }

    V value1;
    T time1;
    bool degenerate;
};

// The instance that animation curves use: double values, millisecond times.
using AnimationInterpolation = Interpolation<double, std::int64_t>;
using AnimationInterpolationStep = InterpolationStep<double, std::int64_t>;
using AnimationInterpolationLinear = InterpolationLinear<double, std::int64_t>;

} // namespace Ormel::Geom
