#include "Core/Threads/Consumer.h"

#include <new>
#include <utility>

#include "Core/Exception.h"
#include "Core/Logging/Log.h"

namespace Ormel::Core {

void Producer::produce(Product* product) {
    if (!consumer_) {
        throw ExceptionCore("Consumer is not set !", "", "", 0);
    }
    consumer_->push(product);
}

void Producer::finish() {
    if (!consumer_) {
        throw ExceptionCore("Consumer is not set !", "", "", 0);
    }
    consumer_->push(nullptr);
    consumer_->join();
    consumer_->rethrowFailure();
}

Consumer::Consumer(std::string name, bool deleteProducts)
    : Thread(std::move(name)), deleteProducts_(deleteProducts) {}

Consumer::~Consumer() {
    if (isRunning()) {
        {
            ThreadLock guard(lock_);
            discarding_ = true;
        }
        push(nullptr);
        join();
    }
    if (deleteProducts_) {
        for (Producer::Product* product : queue_) {
            delete product;
        }
    }
}

void Consumer::push(Producer::Product* product) {
    {
        ThreadLock guard(lock_);
        queue_.push_back(product);
    }
    available_.release();
}

int Consumer::run() {
    for (;;) {
        available_.acquire();
        Producer::Product* product = nullptr;
        bool discard = false;
        {
            ThreadLock guard(lock_);
            if (queue_.empty()) {
                continue;
            }
            product = queue_.front();
            queue_.pop_front();
            discard = discarding_;
        }
        if (!product) {
            return 0;
        }
        if (!discard) {
            try {
                consume(product);
            } catch (...) {
                if (!failure_) {
                    failure_ = std::current_exception();
                } else {
                    try {
                        throw;
                    } catch (const Exception& error) {
                        printError("%s\n", error.getMessage().c_str());
                    } catch (const std::bad_alloc&) {
                        printError("Error : Not enough available memory\n");
                    } catch (const std::exception& error) {
                        printError("%s\n", error.what());
                    } catch (...) {
                        printError("unhandled exception received from the consumer thread\n");
                    }
                }
            }
        }
        if (deleteProducts_) {
            delete product;
        }
    }
}

void Consumer::rethrowFailure() {
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
}

} // namespace Ormel::Core
