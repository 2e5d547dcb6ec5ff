// JSON text written by JSONWriter into a MemoryFile, and parsed back by
// JSONReader: a scene-like document of nodes (a name, an id, a flag and a
// 4 x 4 matrix of doubles each), about 10 MB and 100 MB large. Bytes per
// second are those of the JSON text.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Core/Persistence/IWriter.h"
#include "Core/Json/JSONReader.h"
#include "Core/Json/JSONWriter.h"
#include "Core/Persistence/MemoryFile.h"

namespace {

using Ormel::Core::JSONReader;
using Ormel::Core::JSONWriter;
using Ormel::Core::MemoryFile;

class StringWriter : public Ormel::Core::IWriter {
public:
    size_t write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
        return size;
    }
    std::string text;
};

void writeDocument(JSONWriter& writer, int64_t nodeCount) {
    writer.beginObject("");
    writer.writeString("generator", "bench \"json\"\tv1");
    writer.beginArray("nodes");
    for (int64_t i = 0; i < nodeCount; ++i) {
        writer.beginObject("");
        writer.writeString("name", "node " + std::to_string(i) + (i % 7 == 0 ? " \\ part\n" : " part"));
        writer.writeKey("id");
        writer.writeRaw(std::to_string(i));
        writer.writeKey("visible");
        writer.writeRaw(i % 3 == 0 ? "false" : "true");
        writer.beginArray("matrix");
        for (int k = 0; k < 16; ++k) {
            writer.writeKey("");
            const double value = k % 5 == 0 ? 1.0 : static_cast<double>(i % 1000) * 0.001 + k / 3.0;
            writer.writeRaw(JSONWriter::formatNumber(value));
        }
        writer.endArray();
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
}

// The number of nodes that makes a document of about megabytes * 10^6 bytes.
int64_t nodesFor(int64_t megabytes) {
    const int64_t sample = 1000;
    MemoryFile file("sample.json");
    {
        JSONWriter writer(file);
        writeDocument(writer, sample);
    }
    return megabytes * 1'000'000 * sample / static_cast<int64_t>(file.getSize());
}

void WriteDocument(benchmark::State& state) {
    const int64_t nodeCount = nodesFor(state.range(0));
    uint64_t size = 0;
    for (auto _ : state) {
        MemoryFile file("document.json");
        JSONWriter writer(file);
        writeDocument(writer, nodeCount);
        size = file.getSize();
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(WriteDocument)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void ReadDocument(benchmark::State& state) {
    StringWriter text;
    {
        MemoryFile file("document.json");
        {
            JSONWriter writer(file);
            writeDocument(writer, nodesFor(state.range(0)));
        }
        file.writeTo(text);
    }
    for (auto _ : state) {
        const auto root = JSONReader::parse(text.text.c_str());
        if (!root) {
            state.SkipWithError("the document did not parse");
            break;
        }
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.text.size()));
    state.counters["bytes"] = static_cast<double>(text.text.size());
}
BENCHMARK(ReadDocument)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
