#include "Scene/Animation/AnimationBasics.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Ormel::Scene {

std::string AnimationTimeProperty::toString(const Value& value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}

bool AnimationTimeProperty::fromString(const std::string& text, Value& value) {
    if (text.empty())
        return false;
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    while (at < text.size() && text[at] == '0')
        ++at;
    const std::string rest = text.substr(at);
    if (rest.empty()) {
        // Zeros (after the blanks) read as zero; blanks alone are no number.
        if (text.find('0') == std::string::npos)
            return false;
        value = 0;
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(rest.c_str(), &end, 0);
    if (errno == ERANGE || end == rest.c_str() || *end != '\0')
        return false;
    value = parsed;
    return true;
}

void AnimationTimeProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeInt64(value);
}

void AnimationTimeProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readInt64(value);
}

AnimationTime LengthCache::get(const std::function<AnimationTime()>& compute) {
    bool stale = false;
    {
        Core::ThreadLock lock(mutex_);
        stale = stale_;
    }
    if (stale) {
        const AnimationTime computed = compute();
        Core::ThreadLock lock(mutex_);
        value_ = computed;
        stale_ = false;
    }
    Core::ThreadLock lock(mutex_);
    if (stale_)
        throw ExceptionCore("Dirty cache", "", "", 0);
    return value_;
}

namespace {

Core::Mutex& animationLoadFailureMutex() {
    static Core::Mutex mutex;
    return mutex;
}

std::string& animationLoadFailure() {
    static std::string failure;
    return failure;
}

} // namespace

void AnimationLoadCheck::recordFailure(const std::string& what) {
    Core::ThreadLock lock(animationLoadFailureMutex());
    if (animationLoadFailure().empty())
        animationLoadFailure() = what;
}

std::string AnimationLoadCheck::takeFailure() {
    Core::ThreadLock lock(animationLoadFailureMutex());
    std::string failure;
    failure.swap(animationLoadFailure());
    return failure;
}

} // namespace Ormel::Scene
