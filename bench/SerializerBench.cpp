// Typed values and strings through the serializer: 10^7 32-bit integers and
// 10^6 short strings, written to memory and read back from a ReadBuffer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Persistence/IWriter.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/Serializer.h"

namespace {

using Ormel::Core::ReadBuffer;
using Ormel::Core::Serializer;

constexpr int integerCount = 10'000'000;
constexpr int stringCount = 1'000'000;

// Appends to a vector whose room is kept between runs.
class MemoryWriter : public Ormel::Core::IWriter {
public:
    size_t write(const void* data, size_t size) override {
        const auto* first = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), first, first + size);
        return size;
    }
    std::vector<unsigned char> bytes;
};

std::vector<std::string> sampleStrings() {
    std::vector<std::string> strings;
    strings.reserve(stringCount);
    for (int i = 0; i < stringCount; ++i) {
        strings.push_back("entity name " + std::to_string(i));
    }
    return strings;
}

void WriteIntegers(benchmark::State& state) {
    MemoryWriter writer;
    writer.bytes.reserve(size_t(integerCount) * 4);
    for (auto _ : state) {
        writer.bytes.clear();
        Serializer serializer(nullptr, &writer);
        for (int i = 0; i < integerCount; ++i) {
            serializer.writeInt32(i);
        }
        benchmark::DoNotOptimize(writer.bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * integerCount);
    state.SetBytesProcessed(state.iterations() * integerCount * 4);
}
BENCHMARK(WriteIntegers)->Unit(benchmark::kMillisecond);

void ReadIntegers(benchmark::State& state) {
    MemoryWriter writer;
    Serializer out(nullptr, &writer);
    for (int i = 0; i < integerCount; ++i) {
        out.writeInt32(i);
    }
    ReadBuffer buffer(writer.bytes.data(), writer.bytes.size());
    for (auto _ : state) {
        buffer.skip(-static_cast<int64_t>(buffer.getPosition()));
        Serializer serializer(&buffer, nullptr);
        int64_t sum = 0;
        for (int i = 0; i < integerCount; ++i) {
            int32_t value = 0;
            serializer.readInt32(value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * integerCount);
    state.SetBytesProcessed(state.iterations() * integerCount * 4);
}
BENCHMARK(ReadIntegers)->Unit(benchmark::kMillisecond);

void WriteStrings(benchmark::State& state) {
    const std::vector<std::string> strings = sampleStrings();
    MemoryWriter writer;
    writer.bytes.reserve(size_t(stringCount) * 24);
    for (auto _ : state) {
        writer.bytes.clear();
        Serializer serializer(nullptr, &writer);
        for (const std::string& text : strings) {
            serializer.writeString(text);
        }
        benchmark::DoNotOptimize(writer.bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * stringCount);
    state.SetBytesProcessed(state.iterations() * int64_t(writer.bytes.size()));
}
BENCHMARK(WriteStrings)->Unit(benchmark::kMillisecond);

void ReadStrings(benchmark::State& state) {
    MemoryWriter writer;
    Serializer out(nullptr, &writer);
    for (const std::string& text : sampleStrings()) {
        out.writeString(text);
    }
    ReadBuffer buffer(writer.bytes.data(), writer.bytes.size());
    std::string text;
    for (auto _ : state) {
        buffer.skip(-static_cast<int64_t>(buffer.getPosition()));
        Serializer serializer(&buffer, nullptr);
        size_t total = 0;
        for (int i = 0; i < stringCount; ++i) {
            serializer.readString(text);
            total += text.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * stringCount);
    state.SetBytesProcessed(state.iterations() * int64_t(writer.bytes.size()));
}
BENCHMARK(ReadStrings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
