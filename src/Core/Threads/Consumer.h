#pragma once
// Many producing threads hand products to one consumer thread, which consumes
// them one at a time in the order they were queued until it takes the end
// marker. Used by the writers that build their output in parallel.

#include <exception>
#include <list>
#include <string>

#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"

namespace Ormel::Core {

class Consumer;

class Producer {
public:
    // Base of everything handed to a consumer.
    class Product {
    public:
        Product() = default;
        Product(const Product&) = delete;
        Product& operator=(const Product&) = delete;
        virtual ~Product() = default;
    };

    Producer() = default;
    Producer(const Producer&) = delete;
    Producer& operator=(const Producer&) = delete;
    virtual ~Producer() = default;

    // The consumer is not owned; its owner starts it before the first product.
    void setConsumer(Consumer* consumer) { consumer_ = consumer; }
    Consumer* getConsumer() const { return consumer_; }

    // Queues the product; any thread may call it. Throws ExceptionCore
    // "Consumer is not set !" without a consumer.
    void produce(Product* product);
    // Queues the end marker and waits for the consumer thread to end. When a
    // product failed on the consumer thread, that first failure is thrown here.
    void finish();

protected:
    Consumer* consumer_ = nullptr;
};

class Consumer : public Thread {
public:
    explicit Consumer(std::string name = "Consumer thread", bool deleteProducts = true);
    // A consumer still running drops what is queued (deleting the products it
    // owns) and ends before its members go; products queued to a consumer that
    // never ran are deleted when it owns them.
    ~Consumer() override;

    // Appends the product (none is the end marker) and counts it.
    void push(Producer::Product* product);

    // Takes products in queue order until the end marker. A failure inside
    // consume does not end the thread: the first one is kept for the owner
    // (rethrowFailure), later ones are logged.
    int run() override;

    // Called on the consumer thread, one product at a time.
    virtual void consume(Producer::Product* product) = 0;

    bool getDeleteProducts() const { return deleteProducts_; }
    void setDeleteProducts(bool deleteProducts) { deleteProducts_ = deleteProducts; }

    // Throws the first failure of consume, once; call after the thread ended.
    void rethrowFailure();

private:
    Semaphore available_{0};
    Mutex lock_;
    std::list<Producer::Product*> queue_;
    bool deleteProducts_ = true;
    // Set by the destructor: products still arriving are dropped unconsumed,
    // since the subclass that would consume them is already gone.
    bool discarding_ = false;
    std::exception_ptr failure_;
};

} // namespace Ormel::Core
