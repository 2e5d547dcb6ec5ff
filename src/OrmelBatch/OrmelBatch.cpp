// Console front end. Until the script host exists it runs a short demonstration
// of the Core services: levelled logging to the console and a log file, and
// named engine threads sharing work under a lock.
#include "Core/Exception.h"
#include "Core/Log.h"
#include "Core/Logger.h"
#include "Core/Mutex.h"
#include "Core/System/Directories.h"
#include "Core/System/SystemInfo.h"
#include "Core/Thread.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Core;

// Sums a slice of 1..n and adds it to a shared total.
class SliceSummer : public Thread {
public:
    SliceSummer(int number, std::uint64_t first, std::uint64_t last, Mutex& totalMutex, std::uint64_t& total)
        : Thread("demo worker #" + std::to_string(number)), number_(number), first_(first), last_(last),
          totalMutex_(totalMutex), total_(total) {}
    ~SliceSummer() override { stop(); }

    int run() override {
        std::uint64_t sum = 0;
        for (std::uint64_t i = first_; i <= last_; ++i)
            sum += i;
        ThreadLock lock(totalMutex_);
        total_ += sum;
        printInfo("worker %d summed %llu..%llu\n", number_, static_cast<unsigned long long>(first_),
                  static_cast<unsigned long long>(last_));
        return 0;
    }

private:
    int number_;
    std::uint64_t first_, last_;
    Mutex& totalMutex_;
    std::uint64_t& total_;
};

int runDemo(const std::string& logPath) {
    Logger& logger = Logger::instance();
    logger.setLogFile(logPath);
    logger.addLogFileVerbose(LOG);

    printInfo("Ormel Core demo\n");
    printInfo("%u CPU cores\n", getProcessorCount());
    printLog("this line goes to the log file only\n");
    printWarning("a warning reaches the console and the log file\n");

    const int threadCount = 4;
    const std::uint64_t n = 10'000'000;
    Mutex totalMutex;
    std::uint64_t total = 0;
    std::vector<std::unique_ptr<SliceSummer>> workers;
    for (int t = 0; t < threadCount; ++t) {
        std::uint64_t first = n * t / threadCount + 1;
        std::uint64_t last = n * (t + 1) / threadCount;
        workers.push_back(std::make_unique<SliceSummer>(t, first, last, totalMutex, total));
        workers.back()->start();
    }
    for (auto& worker : workers)
        worker->stop();

    const std::uint64_t expected = n * (n + 1) / 2;
    printInfo("sum of 1..%llu = %llu (%s)\n", static_cast<unsigned long long>(n),
              static_cast<unsigned long long>(total), total == expected ? "correct" : "WRONG");
    printInfo("log written to %s\n", logPath.c_str());
    return total == expected ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string logPath = argc > 1 ? argv[1] : getTempPath() + "OrmelDemo.log";
    try {
        return runDemo(logPath);
    } catch (const Ormel::Exception& e) {
        printError("%s\n", e.getMessage().c_str());
        return 1;
    }
}
