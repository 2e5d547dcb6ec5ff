#include "IO/Formats/Stl/StlFile.h"

#include "Core/Logging/Log.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"
#include "IO/Formats/Stl/ExceptionStl.h"
#include "IO/Formats/Stl/StlAsciiReader.h"
#include "IO/Formats/Stl/StlBinaryReader.h"
#include "IO/Formats/Stl/StlBinaryWriter.h"
#include "IO/Module/OrmelIO.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"

#include <cstdio>
#include <cstring>

namespace Ormel::IO {

StlFile::StlFile() {
    weldsAndSmoothsOnImport_ = OrmelIO::instance()->autoCreateSTLNormals;
}

StlFile::StlFile(const std::string& path) : MeshFile(path) {
    weldsAndSmoothsOnImport_ = OrmelIO::instance()->autoCreateSTLNormals;
}

std::uint64_t StlFile::openedSize() {
    seek(0, SEEK_END);
    const std::int64_t size = tell();
    seek(0, SEEK_SET);
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

void StlFile::readMesh(Polygonal::StaticMeshBuilder& builder) {
    open(Core::FILE_MODE_READ);
    char start[5] = {};
    const bool text = read(start, sizeof start) == sizeof start && std::memcmp(start, "solid", sizeof start) == 0;
    close();

    if (text) {
        open(Core::FILE_MODE_READ);
        StlAsciiReader reader(*this);
        try {
            const std::uint32_t triangles = reader.readAscii(builder);
            close();
            if (triangles > 0)
                return;
        } catch (const ExceptionStl&) {
            close();
            if (!reader.mayBeBinary())
                throw;
            Core::printWarning("ASCII import failed : retry in binary mode\n");
        }
        builder.parts.clear();
    }

    open(Core::FILE_MODE_READ);
    readBinaryStl(*this, openedSize(), builder);
    close();
}

void StlFile::writeMesh(const std::vector<MeshEntry>& entries) {
    StlBinaryWriter::countFacets(entries);
    const std::string& path = getPath();
    Core::createDirectory(Core::getDirectory(path), false);
    Core::ReplacingFile target(path);
    StlBinaryWriter writer([&](const void* data, std::size_t size) {
        if (!writeBlock(target, data, size))
            throw ExceptionStl("Unable to write STL file %s", "", "", 0, path.c_str());
    });
    writer.writeBinary(entries);
    target.commit();
}

bool StlFile::writeBlock(Core::ReplacingFile& target, const void* data, std::size_t size) {
    return target.write(data, size);
}

} // namespace Ormel::IO
