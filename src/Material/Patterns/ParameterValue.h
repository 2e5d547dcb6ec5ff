#pragma once
// A material's parameter value read by name through its property handle, as
// the patterns read them. A missing parameter fails with ExceptionCore "the
// property has not been found", a parameter held as a custom property with
// the Core's reference error, one of another kind with Exception "invalid
// type".

#include "Core/Entities/PropertyHandle.h"
#include "Core/Exception.h"
#include "Material/Material.h"

namespace Ormel::Mtl {

template <class Kind> const typename Kind::Value& parameterValue(Material& material, const char* name) {
    const Core::PropertyHandle handle = material.getProperty(name);
    if (handle.isBound() && !handle.isTextStored() && handle.getTypeCode() != Kind::typeCode)
        throw Exception("invalid type", "", "", 0);
    return handle.get<typename Kind::Value>();
}

const ColorOrTexture& colorParameter(Material& material, const char* name);
const CoeffOrTexture& coeffParameter(Material& material, const char* name);

} // namespace Ormel::Mtl
