// Rows of the geometry module's entries, and the adapters between their
// interface values and the converted values of the binding layer (a
// structure as its fields in order, a matrix as four rows of four).

#include "Geom/GeomI/GeomApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

GeomI::Point3 point3At(const ScriptValues& arguments, std::size_t index) {
    const ScriptValue& value = arguments.at(index);
    return {value.items.at(0).real, value.items.at(1).real, value.items.at(2).real};
}

GeomI::Matrix4 matrixAt(const ScriptValues& arguments, std::size_t index) {
    const ScriptValue& value = arguments.at(index);
    GeomI::Matrix4 matrix{};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            matrix[r][c] = value.items.at(r).items.at(c).real;
    return matrix;
}

ScriptValue point3Value(const GeomI::Point3& point) {
    return ScriptValue::ofItems(
        {ScriptValue::ofReal(point.x), ScriptValue::ofReal(point.y), ScriptValue::ofReal(point.z)});
}

ScriptValue matrixValue(const GeomI::Matrix4& matrix) {
    std::vector<ScriptValue> rows;
    for (const GeomI::Array4& row : matrix)
        rows.push_back(ScriptValue::ofItems({ScriptValue::ofReal(row[0]), ScriptValue::ofReal(row[1]),
                                             ScriptValue::ofReal(row[2]), ScriptValue::ofReal(row[3])}));
    return ScriptValue::ofItems(std::move(rows));
}

void getEntityAABBEntry(const ScriptValues& a, ScriptValues& r) {
    const GeomI::AABB box = GeomI::getEntityAABB(identifierAt(a, 0));
    r.push_back(ScriptValue::ofItems({point3Value(box.low), point3Value(box.high)}));
}
void applyTransformEntry(const ScriptValues& a, ScriptValues&) {
    GeomI::applyTransform(identifierAt(a, 0), matrixAt(a, 1));
}
void drawDebugEntry(const ScriptValues& a, ScriptValues&) {
    GeomI::drawDebug(identifierAt(a, 0));
}
void multiplyMatricesEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(matrixValue(GeomI::multiplyMatrices(matrixAt(a, 0), matrixAt(a, 1))));
}
void invertMatrixEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(matrixValue(GeomI::invertMatrix(matrixAt(a, 0))));
}
void multiplyMatrixPointEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(point3Value(GeomI::multiplyMatrixPoint(matrixAt(a, 0), point3At(a, 1))));
}
void multiplyMatrixVectorEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(point3Value(GeomI::multiplyMatrixVector(matrixAt(a, 0), point3At(a, 1))));
}
void changeOfBasisMatrixEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(matrixValue(
        GeomI::changeOfBasisMatrix(point3At(a, 0), point3At(a, 1), point3At(a, 2), point3At(a, 3))));
}
void toTRSEntry(const ScriptValues& a, ScriptValues& r) {
    std::vector<ScriptValue> vectors;
    for (const GeomI::Vector3& vector : GeomI::toTRS(matrixAt(a, 0)))
        vectors.push_back(point3Value(vector));
    r.push_back(ScriptValue::ofItems(std::move(vectors)));
}
void fromTRSEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(matrixValue(GeomI::fromTRS(point3At(a, 0), point3At(a, 1), point3At(a, 2))));
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Geom", "", "getEntityAABB", kFunction, toEntryPoint(&getEntityAABBEntry)},
    {"Geom", "", "applyTransform", kFunction, toEntryPoint(&applyTransformEntry)},
    {"Geom", "", "drawDebug", kFunction, toEntryPoint(&drawDebugEntry)},
    {"Geom", "Math", "multiplyMatrices", kFunction, toEntryPoint(&multiplyMatricesEntry)},
    {"Geom", "Math", "invertMatrix", kFunction, toEntryPoint(&invertMatrixEntry)},
    {"Geom", "Math", "multiplyMatrixPoint", kFunction, toEntryPoint(&multiplyMatrixPointEntry)},
    {"Geom", "Math", "multiplyMatrixVector", kFunction, toEntryPoint(&multiplyMatrixVectorEntry)},
    {"Geom", "Math", "changeOfBasisMatrix", kFunction, toEntryPoint(&changeOfBasisMatrixEntry)},
    {"Geom", "Math", "toTRS", kFunction, toEntryPoint(&toTRSEntry)},
    {"Geom", "Math", "fromTRS", kFunction, toEntryPoint(&fromTRSEntry)},
};

} // namespace

std::span<const CallbackRow> geomRows() {
    return kRows;
}

} // namespace Ormel::Script
