#include "Core/Exception.h"

#include "Core/Logging/Log.h"

#include <cstdarg>
#include <cstdio>

namespace Ormel {

namespace {
// Kept apart from the growing log buffer: formatting an exception while a log
// message is being composed must not disturb it.
constexpr size_t kExceptionBufferSize = 4096;
thread_local char tExceptionBuffer[kExceptionBufferSize];
} // namespace

Exception::Exception(Unformatted, const char* context1, const char* context2, int line)
    : className_("Exception"), context1_(context1 ? context1 : ""), context2_(context2 ? context2 : ""),
      line_(line) {}

Exception::~Exception() = default;

void Exception::formatMessage(const char* format, ...) {
    if (!format) {
        message_.clear();
        return;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(tExceptionBuffer, kExceptionBufferSize, format, args);
    va_end(args);
    message_ = tExceptionBuffer;
}

void Exception::log() const { Core::print(Core::EXCEPTION, "%s", message_.c_str()); }

} // namespace Ormel
