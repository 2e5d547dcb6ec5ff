#pragma once
// Root of every engine error. An exception carries its class-name text, a
// printf-formatted message, two context texts and a line; the catchers only
// read the message. Classes differ only in name and place in the hierarchy.

#include <string>

namespace Ormel {

class Exception {
public:
    template <typename... Args>
    Exception(const char* format, const char* context1, const char* context2, int line, Args... args)
        : Exception(Unformatted{}, context1, context2, line) {
        formatMessage(format, args...);
    }
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    virtual ~Exception();

    std::string getMessage() const { return message_; }
    const std::string& getClassName() const { return className_; }
    const std::string& getContext1() const { return context1_; }
    const std::string& getContext2() const { return context2_; }
    int getLine() const { return line_; }

    // Writes the message unchanged, without a line end, at level EXCEPTION.
    void log() const;

protected:
    struct Unformatted {};
    Exception(Unformatted, const char* context1, const char* context2, int line);

    void setClassName(const char* name) { className_ = name; }
    // Formats into the calling thread's 4,096-byte exception buffer (longer
    // messages are cut to 4,095 characters), then copies it into the message.
    void formatMessage(const char* format, ...);

private:
    std::string className_;
    std::string context1_;
    std::string context2_;
    int line_ = 0;
    std::string message_;
};

} // namespace Ormel

// Declares an exception class of the family: the most derived constructor sets
// the class-name text and formats the message; the bases only store contexts.
#define ORMEL_DECLARE_EXCEPTION(Name, Base)                                                              \
    class Name : public Base {                                                                           \
    public:                                                                                              \
        template <typename... Args>                                                                      \
        Name(const char* format, const char* context1, const char* context2, int line, Args... args)     \
            : Base(Unformatted{}, context1, context2, line) {                                            \
            setClassName(#Name);                                                                         \
            formatMessage(format, args...);                                                              \
        }                                                                                                \
        Name(const Name&) = default;                                                                     \
        Name& operator=(const Name&) = default;                                                          \
        ~Name() override = default;                                                                      \
                                                                                                         \
    protected:                                                                                           \
        Name(Unformatted u, const char* context1, const char* context2, int line)                        \
            : Base(u, context1, context2, line) {                                                        \
            setClassName(#Name);                                                                         \
        }                                                                                                \
    }

namespace Ormel {

ORMEL_DECLARE_EXCEPTION(ExceptionCore, Exception);
ORMEL_DECLARE_EXCEPTION(ExceptionSystem, ExceptionCore);
ORMEL_DECLARE_EXCEPTION(ExceptionFile, ExceptionSystem);
ORMEL_DECLARE_EXCEPTION(ExceptionConnectionClosed, ExceptionSystem);
ORMEL_DECLARE_EXCEPTION(ExceptionXml, ExceptionCore);
ORMEL_DECLARE_EXCEPTION(ExceptionPlugin, ExceptionCore);
ORMEL_DECLARE_EXCEPTION(ExceptionImage, Exception);
ORMEL_DECLARE_EXCEPTION(ExceptionNotYetImplemented, Exception);
ORMEL_DECLARE_EXCEPTION(ExceptionShouldNotHappen, Exception);

namespace Core {
ORMEL_DECLARE_EXCEPTION(VisualScriptException, ExceptionCore);
ORMEL_DECLARE_EXCEPTION(ExceptionVSGenerator, ExceptionCore);
} // namespace Core

} // namespace Ormel
