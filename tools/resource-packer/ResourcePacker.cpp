// Build-time tool: packs resource files into a C++ source that compiles them
// into the program. Each file becomes one bzip2 stream (block size 9) cut into
// pieces of 1024 bytes, listed in order with the packed byte count; the files
// together form one named, ordered table.
//
//   ResourcePacker --output <file.cpp> --namespace <ns> --table <symbol>
//                  <name> <file> [<name> <file>...]
//
// Pieces are written as string literals with octal escapes: the compiler reads
// those far faster than brace lists of numbers, which keeps the generated file
// cheap to build. The output is replaced only when its content changes, so an
// unchanged resource set never recompiles anything.

#include <bzlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kPieceSize = 1024;
constexpr int kBlockSize = 9;
// Bytes of packed data per line of the generated source.
constexpr std::size_t kBytesPerLine = 64;

struct Resource {
    std::string name;
    std::string path;
    std::string packed;
};

std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot open resource file '" + path + "'");
    std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        throw std::runtime_error("cannot read resource file '" + path + "'");
    return content;
}

std::string pack(const std::string& content, const std::string& path) {
    if (content.size() > std::numeric_limits<unsigned int>::max() / 2)
        throw std::runtime_error("resource file '" + path + "' is too large");
    // bzip2's documented bound for its output: 1% more than the input plus 600 bytes.
    unsigned int packedSize = static_cast<unsigned int>(content.size() + content.size() / 100 + 600);
    std::string packed(packedSize, '\0');
    const int status = BZ2_bzBuffToBuffCompress(packed.data(), &packedSize, const_cast<char*>(content.data()),
                                                 static_cast<unsigned int>(content.size()), kBlockSize, 0, 0);
    if (status != BZ_OK)
        throw std::runtime_error("bzip2 failed with status " + std::to_string(status) + " on '" + path + "'");
    packed.resize(packedSize);
    return packed;
}

bool isIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentifier(const std::string& text) {
    if (text.empty() || !isIdentifierStart(text[0]))
        return false;
    for (char c : text)
        if (!isIdentifierStart(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

// A namespace such as "Ormel::Core": identifiers joined by "::".
bool isNamespace(const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("::", start);
        if (!isIdentifier(text.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 2;
    }
}

// A resource name as a C++ string literal; names are plain text, but quotes
// and backslashes must still not end or bend the literal.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// One piece as a string literal split over lines. Every unprintable byte is a
// three-digit octal escape, so a following digit can never join it.
void writePiece(std::ostream& out, const char* data, std::size_t size) {
    for (std::size_t line = 0; line < size; line += kBytesPerLine) {
        out << "\n    \"";
        const std::size_t end = std::min(size, line + kBytesPerLine);
        for (std::size_t i = line; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(data[i]);
            if (c == '"' || c == '\\' || c == '?') {
                // '?' is escaped so that no "??x" sequence can be read as a trigraph.
                out << '\\' << static_cast<char>(c);
            } else if (c >= 0x20 && c < 0x7f) {
                out << static_cast<char>(c);
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\%03o", c);
                out << escape;
            }
        }
        out << '"';
    }
}

std::string generate(const std::vector<Resource>& resources, const std::string& nameSpace, const std::string& table) {
    std::ostringstream out;
    out << "// Generated at build time by ResourcePacker; do not edit.\n"
           "#include \"Core/Resources/CompiledResource.h\"\n\n"
           "namespace {\n";
    for (std::size_t r = 0; r < resources.size(); ++r) {
        const std::string& packed = resources[r].packed;
        const std::size_t pieces = (packed.size() + kPieceSize - 1) / kPieceSize;
        out << "\n// " << resources[r].name << ": " << packed.size() << " packed bytes\n";
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t offset = p * kPieceSize;
            out << "const char r" << r << "p" << p << "[] =";
            writePiece(out, packed.data() + offset, std::min(kPieceSize, packed.size() - offset));
            out << ";\n";
        }
        if (pieces != 0) {
            out << "const char* const r" << r << "[] = {";
            for (std::size_t p = 0; p < pieces; ++p)
                out << (p == 0 ? "" : ", ") << "r" << r << "p" << p;
            out << "};\n";
        }
    }
    out << "\nconst Ormel::Core::NamedCompiledResource entries[] = {\n";
    for (std::size_t r = 0; r < resources.size(); ++r) {
        out << "    {" << quoted(resources[r].name) << ", {";
        if (resources[r].packed.empty())
            out << "nullptr";
        else
            out << "r" << r;
        out << ", " << resources[r].packed.size() << "u}},\n";
    }
    out << "};\n\n"
           "} // namespace\n\n"
           "namespace "
        << nameSpace << " {\n"
        << "extern const Ormel::Core::CompiledResourceTable " << table << ";\n"
        << "const Ormel::Core::CompiledResourceTable " << table << " = {entries, " << resources.size() << "u};\n"
        << "} // namespace " << nameSpace << "\n";
    return out.str();
}

void writeIfChanged(const std::string& path, const std::string& content) {
    {
        std::ifstream existing(path, std::ios::binary);
        if (existing) {
            const std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
            if (old == content)
                return;
        }
    }
    // Written beside the target and renamed over it, so that an interrupted
    // run never leaves a truncated source behind.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << content;
        stream.close();
        if (!stream)
            throw std::runtime_error("cannot write '" + temporary + "'");
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot replace '" + path + "'");
    }
}

int usage() {
    std::cerr << "usage: ResourcePacker --output <file.cpp> --namespace <ns> --table <symbol> "
                 "<name> <file> [<name> <file>...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string output;
    std::string nameSpace;
    std::string table;
    std::vector<std::string> pairs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--output" || argument == "--namespace" || argument == "--table") && i + 1 < argc) {
            std::string& target = argument == "--output" ? output : argument == "--namespace" ? nameSpace : table;
            target = argv[++i];
        } else {
            pairs.push_back(argument);
        }
    }
    if (output.empty() || pairs.size() % 2 != 0)
        return usage();
    if (!isNamespace(nameSpace) || !isIdentifier(table)) {
        std::cerr << "ResourcePacker: the namespace and the table must be C++ names\n";
        return 2;
    }
    try {
        std::vector<Resource> resources;
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            Resource resource;
            resource.name = pairs[i];
            resource.path = pairs[i + 1];
            resource.packed = pack(readFile(resource.path), resource.path);
            if (resource.packed.size() > std::numeric_limits<std::uint32_t>::max())
                throw std::runtime_error("resource file '" + resource.path + "' packs to more than 4 GiB");
            resources.push_back(std::move(resource));
        }
        writeIfChanged(output, generate(resources, nameSpace, table));
    } catch (const std::exception& error) {
        std::cerr << "ResourcePacker: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
