#pragma once
// How the geometry entries record their parameters in the call journal:
// entity identifiers and matrices are marked (kept out of analytics),
// points and vectors are not.

#include "Core/Logging/InterfaceLogger.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"

#include <cstdint>
#include <string_view>

namespace Ormel::GeomI {

inline void recordEntity(Core::InterfaceLogger& journal, std::string_view name, std::uint32_t entity) {
    journal.addUIntParameter(name, entity, true);
}

inline void recordMatrix(Core::InterfaceLogger& journal, std::string_view name, const Matrix4& matrix) {
    if (Core::InterfaceLogger::isRecordingParameters())
        journal.addParameterText(name, toEngine(matrix).toString(), true);
}

inline void recordPoint(Core::InterfaceLogger& journal, std::string_view name, const Point3& point) {
    journal.addPointParameter(name, point, false);
}

} // namespace Ormel::GeomI
