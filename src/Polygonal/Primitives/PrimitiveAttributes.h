#pragma once
// The attributes a primitive builder writes: the tessellation's own when it
// has them (other corners keep their values), else new ones under their
// default names. Acquired in the order normals, texture coordinates of
// channel 0, tangents, each only when asked for.

namespace Ormel::Polygonal {

class NormalAttribute;
class TangentAttribute;
class Tessellation;
class TextureCoordinatesAttribute;

struct PrimitiveAttributes {
    NormalAttribute* normals = nullptr;
    TextureCoordinatesAttribute* uvs = nullptr;
    TangentAttribute* tangents = nullptr;

    static PrimitiveAttributes acquire(Tessellation* tessellation, bool normals, bool uvs, bool tangents);
};

} // namespace Ormel::Polygonal
