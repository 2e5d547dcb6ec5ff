#pragma once
// Counted arrays of plain values (positions, indices, colours, matrices) in
// a serialised static mesh: a 64-bit count (32-bit in old streams), then the
// elements' scalars in the stream's byte order. Elements are moved in bulk.
//
// A stored count is only a claim: one above 2^31 - 1 fails at once, and the
// elements are read a bounded chunk at a time, so that a damaged count costs
// no more memory than the stream actually delivers before it runs dry. Both
// failures carry the serializer's short-read message of the scalar.

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/NumericHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace Ormel::Polygonal::StaticMeshIO {

template <class Scalar> struct ScalarMessages;
template <> struct ScalarMessages<std::int32_t> {
    static constexpr const char* read = "unable to read a 32 bits integer";
    static constexpr const char* write = "unable to write a 32 bits integer";
};
template <> struct ScalarMessages<std::uint32_t> {
    static constexpr const char* read = "unable to read an unsigned 32 bits integer";
    static constexpr const char* write = "unable to write an unsigned 32 bits integer";
};
template <> struct ScalarMessages<std::uint8_t> {
    static constexpr const char* read = "unable to read an unsigned 8 bits integer";
    static constexpr const char* write = "unable to write an unsigned 8 bits integer";
};
template <> struct ScalarMessages<double> {
    static constexpr const char* read = "unable to read the double";
    static constexpr const char* write = "unable to write the double";
};
template <> struct ScalarMessages<float> {
    static constexpr const char* read = "unable to read the float";
    static constexpr const char* write = "unable to write the float";
};

// Bytes moved per read or write call.
inline constexpr std::size_t chunkBytes = std::size_t(1) << 20;
inline constexpr std::uint64_t largestCount = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());

template <class Scalar> void swapScalars(Scalar* scalars, std::size_t count) {
    if constexpr (sizeof(Scalar) > 1) {
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char* bytes = reinterpret_cast<unsigned char*>(scalars + i);
            std::reverse(bytes, bytes + sizeof(Scalar));
        }
    }
}

// The count of a counted list; above 2^31 - 1 it fails with the message of
// the scalars that would follow.
template <class Scalar> std::uint64_t readCount(Core::Serializer& serializer) {
    const std::uint64_t count = serializer.readListCount();
    if (count > largestCount)
        throw ExceptionCore(ScalarMessages<Scalar>::read, "", "", 0);
    return count;
}

// `count` scalars into `target`, exactly or the scalar's failure.
template <class Scalar> void readScalars(Core::Serializer& serializer, Scalar* target, std::size_t count) {
    const std::size_t bytes = count * sizeof(Scalar);
    auto* out = reinterpret_cast<unsigned char*>(target);
    std::size_t got = 0;
    while (got < bytes) {
        const std::size_t delivered = serializer.read(out + got, bytes - got);
        if (delivered == 0)
            throw ExceptionCore(ScalarMessages<Scalar>::read, "", "", 0);
        got += delivered;
    }
    if (serializer.getReader()->isLittleEndian() != Core::isLittleEndianHost())
        swapScalars(target, count);
}

template <class Scalar> void writeScalars(Core::Serializer& serializer, const Scalar* source, std::size_t count) {
    const bool swap = serializer.getWriter() != nullptr &&
                      serializer.getWriter()->isLittleEndian() != Core::isLittleEndianHost();
    std::vector<Scalar> swapped;
    const std::size_t perChunk = std::max<std::size_t>(1, chunkBytes / sizeof(Scalar));
    for (std::size_t done = 0; done < count;) {
        const std::size_t part = std::min(perChunk, count - done);
        const Scalar* data = source + done;
        if (swap) {
            swapped.assign(data, data + part);
            swapScalars(swapped.data(), part);
            data = swapped.data();
        }
        if (serializer.write(data, part * sizeof(Scalar)) != part * sizeof(Scalar))
            throw ExceptionCore(ScalarMessages<Scalar>::write, "", "", 0);
        done += part;
    }
}

// Elements made of whole scalars with no padding (Point3, index triples,
// Matrix4...).
template <class Scalar, class Element> constexpr void checkLayout() {
    static_assert(std::is_trivially_copyable_v<Element>);
    static_assert(sizeof(Element) % sizeof(Scalar) == 0);
}

template <class Scalar, class Element>
void writeArray(Core::Serializer& serializer, const std::vector<Element>& elements) {
    checkLayout<Scalar, Element>();
    serializer.writeUInt64(static_cast<std::uint64_t>(elements.size()));
    writeScalars(serializer, reinterpret_cast<const Scalar*>(elements.data()),
                 elements.size() * (sizeof(Element) / sizeof(Scalar)));
}

// Reads `count` elements, appending a bounded chunk at a time.
template <class Scalar, class Element>
void readElements(Core::Serializer& serializer, std::uint64_t count, std::vector<Element>& elements) {
    checkLayout<Scalar, Element>();
    const std::size_t perChunk = std::max<std::size_t>(1, chunkBytes / sizeof(Element));
    elements.clear();
    elements.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, perChunk)));
    for (std::uint64_t left = count; left != 0;) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(left, perChunk));
        const std::size_t first = elements.size();
        if (elements.capacity() < first + part && count <= first + static_cast<std::uint64_t>(perChunk) * 4)
            elements.reserve(static_cast<std::size_t>(count));
        elements.resize(first + part);
        try {
            readScalars(serializer, reinterpret_cast<Scalar*>(elements.data() + first),
                        part * (sizeof(Element) / sizeof(Scalar)));
        } catch (...) {
            elements.resize(first);
            throw;
        }
        left -= part;
    }
}

template <class Scalar, class Element>
void readArray(Core::Serializer& serializer, std::vector<Element>& elements) {
    readElements<Scalar>(serializer, readCount<Scalar>(serializer), elements);
}

// A list of lists: the outer count, then each inner list with its own.
template <class Scalar, class Element>
void writeArrays(Core::Serializer& serializer, const std::vector<std::vector<Element>>& lists) {
    serializer.writeUInt64(static_cast<std::uint64_t>(lists.size()));
    for (const auto& list : lists)
        writeArray<Scalar>(serializer, list);
}

template <class Scalar, class Element>
void readArrays(Core::Serializer& serializer, std::vector<std::vector<Element>>& lists) {
    const std::uint64_t count = readCount<Scalar>(serializer);
    lists.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        lists.emplace_back();
        readArray<Scalar>(serializer, lists.back());
    }
}

} // namespace Ormel::Polygonal::StaticMeshIO
