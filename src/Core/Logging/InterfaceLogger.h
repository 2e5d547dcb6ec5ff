#pragma once
// The call journal: every API entry of every module keeps one on its stack for
// the duration of the call. It records the call's parameters, prints them at
// INFO (under the three process-wide switches below) and as a replayable
// script at SCRIPT, opens an undo step named after the function, times the
// call into the Core's last command time, mutes progress off the main thread,
// refuses main-thread-only functions from other threads, and hands the call to
// the usage-analytics recorder (Core/Metering.h).
//
// Recorders do nothing while the parameter switch and the Core's
// EnableAnalytics setting are both off: then no value is formatted or checked.
//
// Text values have two forms. The printout (INFO lines, analytics) puts the
// text between double quotes as it is; the script (SCRIPT lines) writes it as
// an escaped Python string literal, so that no quote or line break inside a
// value can change what the replayed script does.

#include "Core/Threads/Timer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ormel::CoreI {
class Color;
class ColorAlpha;
template <typename T> class List;
} // namespace Ormel::CoreI

namespace Ormel::Core {

class ProgressMuter;
class UndoRedoStep;

// The three journal switches, all on at start.
struct InterfaceLoggerConfiguration {
    // The "executing command" line, and with enableParameters the parameter lines.
    bool enableFunction = true;
    bool enableParameters = true;
    bool enableExecutionTime = true;
};

void configureInterfaceLogger(bool enableFunction, bool enableParameters, bool enableExecutionTime);
InterfaceLoggerConfiguration getInterfaceLoggerConfiguration();

class InterfaceLogger {
public:
    enum class TextStyle {
        // Printed lines and analytics: texts quoted, nothing escaped.
        Printout,
        // Lines of the replayable script: texts as Python string literals.
        Script,
    };

    // One named value of an enumeration type.
    struct EnumValue {
        std::int32_t value;
        const char* name;
    };

    // Becomes the calling thread's current journal until it ends; the journal
    // it replaces becomes current again then. `module` is the lower-case module
    // name ("core"), `function` the catalogue name ("installPlugin").
    InterfaceLogger(std::string module, std::string function, bool noUndoStep, bool mainThreadOnly);
    InterfaceLogger(const InterfaceLogger&) = delete;
    InterfaceLogger& operator=(const InterfaceLogger&) = delete;
    // Ends the call: last command time, analytics end, execution time, undo
    // step end, previous journal made current again.
    virtual ~InterfaceLogger();

    // The calling thread's innermost open journal, or null.
    static InterfaceLogger* current();

    // Opens the undo step, prints the call, restarts the timer, mutes progress
    // off the main thread. Throws ExceptionCore for a main-thread-only function
    // called from another thread (after the call has been printed).
    void start();

    // Appends a statistic to a call that analytics tracks; nothing otherwise.
    void addStatistic(const std::string& name, const std::string& value);

    // True when recorders record (parameter switch on or EnableAnalytics on).
    static bool isRecordingParameters();

    // ------------------------------------------------------------ recorders
    // Each takes the catalogue name of the parameter, its value and its mark
    // (true keeps the value out of the analytics event), and returns the
    // journal so that calls chain.

    InterfaceLogger& addUIntParameter(std::string_view name, std::uint32_t value, bool mark);
    InterfaceLogger& addIntParameter(std::string_view name, std::int32_t value, bool mark);
    InterfaceLogger& addDoubleParameter(std::string_view name, double value, bool mark);
    InterfaceLogger& addBoolParameter(std::string_view name, bool value, bool mark);
    InterfaceLogger& addStringParameter(std::string_view name, std::string_view value, bool mark);
    // Records the fixed mask in place of the value, always marked: a password
    // is neither printed nor handed to analytics.
    InterfaceLogger& addPasswordParameter(std::string_view name, std::string_view value);
    InterfaceLogger& addByteArrayParameter(std::string_view name, bool mark);
    InterfaceLogger& addVerboseParameter(std::string_view name, std::int32_t value, bool mark);
    // An enumeration value by its text (see enumText); throws for a value
    // outside the type.
    InterfaceLogger& addEnumParameter(std::string_view name, std::int32_t value, bool mark,
                                      std::string_view moduleName, std::string_view typeName,
                                      std::span<const EnumValue> values);

    // Lists: any range of texts (anything a string_view is made from) or of
    // integers.
    template <typename Range>
    InterfaceLogger& addStringListParameter(std::string_view name, const Range& list, bool mark) {
        if (!isRecordingParameters())
            return *this;
        return record(name, mark, formatStringList(list, TextStyle::Printout),
                      formatStringList(list, TextStyle::Script));
    }
    template <typename Range>
    InterfaceLogger& addUIntListParameter(std::string_view name, const Range& list, bool mark) {
        if (!isRecordingParameters())
            return *this;
        return record(name, mark, formatUIntList(list));
    }
    template <typename Range>
    InterfaceLogger& addIntListParameter(std::string_view name, const Range& list, bool mark) {
        if (!isRecordingParameters())
            return *this;
        return record(name, mark, formatList(list));
    }

    // Points and boxes of any type with x, y, z members (boxes: low and high).
    template <typename Point>
    InterfaceLogger& addPointParameter(std::string_view name, const Point& point, bool mark) {
        if (!isRecordingParameters())
            return *this;
        return record(name, mark, pointText(point.x, point.y, point.z));
    }
    template <typename Box> InterfaceLogger& addAABBParameter(std::string_view name, const Box& box, bool mark) {
        if (!isRecordingParameters())
            return *this;
        return record(name, mark, aabbText(box));
    }
    // Parameter points of any type with x, y members ("Point2(x, y)").
    template <typename Point>
    InterfaceLogger& addPoint2Parameter(std::string_view name, const Point& point, bool mark) {
        if (!isRecordingParameters())
            return *this;
        return record(name, mark, point2Text(point.x, point.y));
    }
    // "[0.500000, 1.000000]"; the script form writes values that are not
    // finite as Python floats, as addDoubleParameter does.
    InterfaceLogger& addDoubleListParameter(std::string_view name, const CoreI::List<double>& list, bool mark);
    // "[True, False]".
    InterfaceLogger& addBoolListParameter(std::string_view name, const CoreI::List<bool>& list, bool mark);
    template <typename Range>
    InterfaceLogger& addPointListParameter(std::string_view name, const Range& points, bool mark) {
        if (!isRecordingParameters())
            return *this;
        std::string text = "[";
        const char* separator = "";
        for (const auto& point : points) {
            text += separator;
            text += pointText(point.x, point.y, point.z);
            separator = ", ";
        }
        text += "]";
        return record(name, mark, std::move(text));
    }

    // A value whose text form holds no text value (numbers, enumerations,
    // structures of numbers): the same text in the printout and the script.
    InterfaceLogger& addParameterText(std::string_view name, std::string text, bool mark) {
        if (!isRecordingParameters())
            return *this;
        return record(name, mark, std::move(text));
    }
    // A value whose text form may hold text values (structures with text
    // fields): `format(style)` gives the form in each style, and is called only
    // while recording.
    template <typename Format>
    InterfaceLogger& addFormattedParameter(std::string_view name, bool mark, Format&& format) {
        if (!isRecordingParameters())
            return *this;
        return record(name, mark, format(TextStyle::Printout), format(TextStyle::Script));
    }

    // ----------------------------------------------------------- text forms

    // Printout: the text between double quotes, nothing escaped. Script: a
    // Python string literal (backslash, double quote and control characters
    // escaped; other bytes, UTF-8 included, copied).
    static std::string quote(std::string_view text, TextStyle style = TextStyle::Printout);
    // The mask recorded for a password, already quoted.
    static std::string passwordText();
    // "%lf", six decimals; in the script form, values that are not finite are
    // written as Python floats ("float(\"inf\")").
    static std::string doubleText(double value, TextStyle style = TextStyle::Printout);
    static std::string pointText(double x, double y, double z);
    static std::string point2Text(double x, double y);
    template <typename Box> static std::string aabbText(const Box& box) {
        return "AABB(" + pointText(box.low.x, box.low.y, box.low.z) + ", " +
               pointText(box.high.x, box.high.y, box.high.z) + ")";
    }
    static std::string byteArrayText();

    template <typename Range>
    static std::string formatStringList(const Range& list, TextStyle style = TextStyle::Printout) {
        std::string text = "[";
        const char* separator = "";
        for (const auto& element : list) {
            text += separator;
            text += quote(std::string_view(element), style);
            separator = ", ";
        }
        return text + "]";
    }
    template <typename Range> static std::string formatUIntList(const Range& list) {
        std::string text = "[";
        const char* separator = "";
        for (const auto& element : list) {
            text += separator;
            text += std::to_string(static_cast<std::uint32_t>(element));
            separator = ", ";
        }
        return text + "]";
    }
    template <typename Range> static std::string formatList(const Range& list) {
        std::string text = "[";
        const char* separator = "";
        for (const auto& element : list) {
            text += separator;
            text += std::to_string(static_cast<std::int32_t>(element));
            separator = ", ";
        }
        return text + "]";
    }

    // The lower-cased module name, ".", the type and the value's name
    // ("core.Verbose.ERR"). A value outside `values` throws Ormel::Exception
    // "invalid value %d for enum type <moduleName>.<typeName>" with the
    // module's catalogue name as given ("Core").
    static std::string enumText(std::string_view moduleName, std::string_view typeName, std::int32_t value,
                                std::span<const EnumValue> values);

    // Texts of the core value types, used by every module's recorders.
    static std::string verboseText(std::int32_t value);
    // Interface codes: False 0, True 1, Inherited 2.
    static std::string inheritableBoolText(std::int32_t value);
    static std::string colorText(const CoreI::Color& color);
    static std::string colorAlphaText(const CoreI::ColorAlpha& color);
    static std::string stringPairText(std::string_view key, std::string_view value,
                                      TextStyle style = TextStyle::Printout);

    // Recorded values longer than this many bytes are cut there (on a
    // character boundary) and end with "... (<full size> bytes)".
    static constexpr std::size_t kLoggedValueLimit = 1024;
    static std::string clipped(std::string text);

    // ------------------------------------------------------------ accessors

    const std::string& getModule() const { return module_; }
    const std::string& getFunction() const { return function_; }
    const std::vector<std::string>& getParameterNames() const { return names_; }
    // Printout forms, in recording order.
    const std::vector<std::string>& getParameterValues() const { return values_; }
    const std::vector<std::string>& getParameterScriptValues() const { return scriptValues_; }
    const std::vector<bool>& getParameterMarks() const { return marks_; }
    // Empty when analytics does not track the call.
    const std::string& getEventId() const { return eventId_; }

private:
    InterfaceLogger& record(std::string_view name, bool mark, std::string text);
    InterfaceLogger& record(std::string_view name, bool mark, std::string printout, std::string script);
    void printCall();

    std::string module_;
    std::string function_;
    bool noUndoStep_;
    bool mainThreadOnly_;
    std::vector<bool> marks_;
    std::vector<std::string> names_;
    std::vector<std::string> values_;
    std::vector<std::string> scriptValues_;
    Timer timer_;
    UndoRedoStep* undoStep_ = nullptr;
    std::unique_ptr<ProgressMuter> progressMuter_;
    std::string eventId_;
    std::vector<std::string> statisticNames_;
    std::vector<std::string> statisticValues_;
    // The journal that was current when this one opened.
    InterfaceLogger* previous_;
};

} // namespace Ormel::Core
