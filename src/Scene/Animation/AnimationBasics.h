#pragma once
// What every animation class shares: the time type, the property kind of
// times, the cached lengths and the record of a damaged animation block met
// while a stream is read.

#include "Core/Entities/PropertyPair.h"
#include "Core/Threads/Mutex.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Scene {

// Milliseconds; keyframe times, lengths and sampling intervals. A channel or
// an animation without keyframes has the length -1.
using AnimationTime = std::int64_t;

// Times as properties: printed "%lld"; a text is read after its leading
// blanks and zeros as a whole signed 64-bit number (decimal or octal), so
// "007" is 7 and "0x10", "12ms" and overflowing texts are refused.
struct AnimationTimeProperty {
    using Value = AnimationTime;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::AnimationTime;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};
using AnimationTimeProperty_Virtual_ = Core::VirtualPropertyOf<AnimationTimeProperty>;
using AnimationTimeProperty_Tool_ = Core::PropertyToolOf<AnimationTimeProperty>;

// A length computed on demand and kept until something makes it stale. The
// flag is read and written under the mutex, the value computed outside it;
// a length made stale again while it was computed is "Dirty cache".
class LengthCache : public Core::ThreadSafe {
public:
    void invalidate() {
        Core::ThreadLock lock(mutex_);
        stale_ = true;
    }
    bool isStale() const {
        Core::ThreadLock lock(mutex_);
        return stale_;
    }
    AnimationTime get(const std::function<AnimationTime()>& compute);

private:
    AnimationTime value_ = 0;
    bool stale_ = true;
};

// Stream format versions of the animation records (list counts, read by the
// serializer's readListCount, are 64-bit from 20000011 on).
namespace AnimationFormat {
inline constexpr std::int32_t firstWithGroups = 20020028;
} // namespace AnimationFormat

// Faults of the animation records found once every entity of a stream is
// read (a keyframe claimed by two curves, a binder whose target lacks the
// property ...). The scene fails the load with the first one.
namespace AnimationLoadCheck {
void recordFailure(const std::string& what);
// The first failure recorded since the last call, emptied.
std::string takeFailure();
} // namespace AnimationLoadCheck

} // namespace Ormel::Scene
