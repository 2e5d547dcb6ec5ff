#pragma once
// Text STL: a first line "solid" (a name may follow), then facets whose
// corners are lines "vertex x y z". Every other line is skipped; the normals
// written in the file are not used.

#include "Geom/Point3.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Ormel::Core {
class File;
}
namespace Ormel::Polygonal {
class StaticMeshBuilder;
}

namespace Ormel::IO {

class StlAsciiReader {
public:
    // Lines longer than this end the text attempt: a binary file whose
    // header starts with "solid" has no line ends to stop at.
    static constexpr std::size_t maxLineLength = 4096;

    // Reads the open file from its start.
    explicit StlAsciiReader(Core::File& file);

    // Adds one part with one face group to the builder and appends a
    // triangle for every three consecutive vertex lines, each corner a new
    // vertex carrying the triangle's unit normal. Answers the triangle
    // count. Throws ExceptionStl "Malformed STL file" for a first line whose
    // first field is not "solid", "STL file line %d is too long" and, for a
    // coordinate that reads as an infinite or undefined number, "STL file
    // line %d: coordinate '%s' is not a finite number"; text that is no
    // number at all reads as 0.
    std::uint32_t readAscii(Polygonal::StaticMeshBuilder& builder);

    // After readAscii failed: whether the content may still be binary STL
    // (the first line was refused, or a line was too long before any
    // triangle was read).
    bool mayBeBinary() const { return mayBeBinary_; }

private:
    // True when the next line holds exactly four fields, the first "vertex";
    // the point receives the other three. Consumes one line either way;
    // false at the end of the file.
    bool readVertexLine(Geom::Point3& point);
    // The next line without its line end, blanks and tabs; false at the end
    // of the file.
    bool nextLine(std::string_view& line);
    // Refills the buffer from the file, keeping the unread bytes; false when
    // nothing more came.
    bool fill();
    double readCoordinate(std::string_view text) const;

    Core::File& file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    std::int32_t lineNumber_ = 0;
    std::uint32_t triangles_ = 0;
    bool mayBeBinary_ = false;
    bool lineTooLong_ = false;
};

} // namespace Ormel::IO
