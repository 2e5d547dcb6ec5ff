#include "IO/Formats/Stl/StlAsciiReader.h"

#include "Core/Persistence/File.h"
#include "Core/Text/TextConversions.h"
#include "Geom/PolygonMeasures.h"
#include "IO/Formats/Stl/ExceptionStl.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Ormel::IO {

namespace {

constexpr std::size_t stlTextBlockSize = 1 << 16;

bool isStlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits at blanks and tabs, empty fields dropped. Fills up to fields.size()
// fields and answers how many there are, counting at most one more.
std::size_t splitStlFields(std::string_view line, std::array<std::string_view, 4>& fields) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos == line.size())
            break;
        std::size_t stop = pos;
        while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t')
            ++stop;
        if (count == fields.size())
            return count + 1;
        fields[count++] = line.substr(pos, stop - pos);
        pos = stop;
    }
    return count;
}

} // namespace

StlAsciiReader::StlAsciiReader(Core::File& file) : file_(file), buffer_(stlTextBlockSize) {}

bool StlAsciiReader::fill() {
    if (ended_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t got = file_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
        ended_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool StlAsciiReader::nextLine(std::string_view& line) {
    std::size_t scanned = begin_;
    for (;;) {
        const char* found = static_cast<const char*>(
            std::memchr(buffer_.data() + scanned, '\n', end_ - scanned));
        std::size_t stop = found != nullptr ? static_cast<std::size_t>(found - buffer_.data()) : end_;
        if (stop - begin_ > maxLineLength) {
            ++lineNumber_;
            lineTooLong_ = true;
            throw ExceptionStl("STL file line %d is too long", "", "", 0, lineNumber_);
        }
        if (found == nullptr) {
            const std::size_t consumed = end_ - begin_;
            if (fill()) {
                scanned = begin_ + consumed;
                continue;
            }
            if (begin_ == end_)
                return false;
            // The last line, without its line end (fill moved the bytes).
            stop = end_;
        }
        ++lineNumber_;
        std::size_t first = begin_;
        begin_ = found != nullptr ? stop + 1 : stop;
        while (first < stop && isStlBlank(buffer_[first]))
            ++first;
        while (stop > first && isStlBlank(buffer_[stop - 1]))
            --stop;
        line = std::string_view(buffer_.data() + first, stop - first);
        return true;
    }
}

double StlAsciiReader::readCoordinate(std::string_view text) const {
    double value = 0.0;
    if (!Core::parseDouble(text, value))
        return 0.0;
    if (!std::isfinite(value))
        throw ExceptionStl("STL file line %d: coordinate '%s' is not a finite number", "", "", 0, lineNumber_,
                           std::string(text).c_str());
    return value;
}

bool StlAsciiReader::readVertexLine(Geom::Point3& point) {
    std::string_view line;
    if (!nextLine(line))
        return false;
    std::array<std::string_view, 4> fields;
    if (splitStlFields(line, fields) != 4 || fields[0] != "vertex")
        return false;
    point = Geom::Point3(readCoordinate(fields[1]), readCoordinate(fields[2]), readCoordinate(fields[3]));
    return true;
}

std::uint32_t StlAsciiReader::readAscii(Polygonal::StaticMeshBuilder& builder) {
    mayBeBinary_ = true;
    std::string_view line;
    std::array<std::string_view, 4> fields;
    if (!nextLine(line) || splitStlFields(line, fields) == 0 || fields[0] != "solid")
        throw ExceptionStl("Malformed STL file", "", "", 0);

    Polygonal::StaticMeshBuilder::Part& part = builder.addPart();
    Polygonal::StaticMeshBuilder::FaceGroup& group = part.addFaceGroup();
    triangles_ = 0;
    try {
        mayBeBinary_ = false;
        Geom::Point3 p1;
        Geom::Point3 p2;
        Geom::Point3 p3;
        while (!ended_ || begin_ < end_) {
            if (!readVertexLine(p1) || !readVertexLine(p2) || !readVertexLine(p3))
                continue;
            if (3 * (std::uint64_t(triangles_) + 1) > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
                throw ExceptionStl("STL file line %d: more triangles than a mesh can index", "", "", 0,
                                   lineNumber_);
            const std::int32_t first = static_cast<std::int32_t>(part.vertices.size());
            part.vertices.push_back(p1);
            part.vertices.push_back(p2);
            part.vertices.push_back(p3);
            Geom::Point3 normal;
            Geom::triangleNormal(normal, p1, p2, p3);
            part.normals.insert(part.normals.end(), 3, normal);
            group.triangles.push_back({first, first + 1, first + 2});
            ++triangles_;
        }
    } catch (const ExceptionStl&) {
        // Text that broke off before its first triangle may be a binary
        // file's records; a non-finite number is text all the same.
        mayBeBinary_ = triangles_ == 0 && lineTooLong_;
        throw;
    }
    return triangles_;
}

} // namespace Ormel::IO
