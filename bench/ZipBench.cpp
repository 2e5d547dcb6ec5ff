// Writing a 100 MB zip archive: one thread building and compressing every
// entry, the same with the entries built beforehand (the writer alone), and
// producers on every processor building entries while the parallel writer's
// thread compresses them.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Persistence/File.h"
#include "Core/System/Directories.h"
#include "Core/Zip/ZipArchiveWriter.h"
#include "Core/Zip/ZipParallelWriter.h"

namespace {

using namespace Ormel::Core;

constexpr size_t ENTRY_SIZE = 1 << 20;
constexpr int ENTRY_COUNT = 100;

// Entry content kept in 64 KiB blocks, as the engine's producers hold it.
class BlockContent : public File {
public:
    explicit BlockContent(const std::string& path) : File(path) {}
    size_t write(const void* data, size_t size) override {
        bytes_.append(static_cast<const char*>(data), size);
        return size;
    }
    void writeTo(IWriter& writer) const {
        constexpr size_t block = 65536;
        for (size_t offset = 0; offset < bytes_.size(); offset += block)
            writer.write(bytes_.data() + offset, std::min(block, bytes_.size() - offset));
    }

private:
    std::string bytes_;
};

// What a producer does before handing an entry over: formats a megabyte of
// text-like data (numbers, as an exporter writes coordinates).
void buildEntry(File& content, int entry) {
    char line[96];
    size_t written = 0;
    for (unsigned i = 0; written < ENTRY_SIZE; ++i) {
        const double value = (entry * 1000003.0 + i) * 0.001;
        const int length =
            std::snprintf(line, sizeof line, "<v>%.6f %.6f %.6f</v>\n", value, value * 0.5, -value);
        const size_t take = std::min(static_cast<size_t>(length), ENTRY_SIZE - written);
        content.write(line, take);
        written += take;
    }
}

std::string archivePath() {
    return getTempPath() + "ormel-zipbench-" + std::to_string(::getpid()) + ".zip";
}

void BM_Zip100MBOneThread(benchmark::State& state) {
    const std::string path = archivePath();
    for (auto _ : state) {
        ZipArchiveWriter writer(path);
        writer.create();
        for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
            BlockContent content("entry" + std::to_string(entry));
            buildEntry(content, entry);
            ZipFileWrite* file = writer.openFile(content.getPath());
            file->open();
            content.writeTo(*file);
            file->close();
        }
        writer.close();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ENTRY_SIZE) * ENTRY_COUNT);
}

// The writer alone: entries built beforehand, only compression and writing timed.
void BM_Zip100MBPrebuiltOneThread(benchmark::State& state) {
    const std::string path = archivePath();
    std::vector<std::unique_ptr<BlockContent>> contents;
    for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
        contents.push_back(std::make_unique<BlockContent>("entry" + std::to_string(entry)));
        buildEntry(*contents.back(), entry);
    }
    for (auto _ : state) {
        ZipArchiveWriter writer(path);
        writer.create();
        for (const auto& content : contents) {
            ZipFileWrite* file = writer.openFile(content->getPath());
            file->open();
            content->writeTo(*file);
            file->close();
        }
        writer.close();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ENTRY_SIZE) * ENTRY_COUNT);
}

void BM_Zip100MBAllThreads(benchmark::State& state) {
    const std::string path = archivePath();
    const int producers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (auto _ : state) {
        ZipParallelWriter writer(path);
        writer.start();
        std::vector<std::thread> threads;
        for (int t = 0; t < producers; ++t) {
            threads.emplace_back([&writer, t, producers]() {
                Producer producer;
                producer.setConsumer(&writer);
                for (int entry = t; entry < ENTRY_COUNT; entry += producers) {
                    auto* content = new BlockContent("entry" + std::to_string(entry));
                    buildEntry(*content, entry);
                    producer.produce(new ZipWriterProduct(content));
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        writer.close();
    }
    std::remove(path.c_str());
    state.counters["producers"] = producers;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ENTRY_SIZE) * ENTRY_COUNT);
}

BENCHMARK(BM_Zip100MBOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Zip100MBPrebuiltOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Zip100MBAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
