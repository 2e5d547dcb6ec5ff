#include "Core/Events/Emitter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Core/Exception.h"
#include "Core/Events/Receiver.h"

namespace Ormel::Core {
namespace {

using IMessage = Emitter::IMessage;

// Message that reports its own deletion.
class TrackedMessage : public IMessage {
public:
    explicit TrackedMessage(bool* deleted) : deleted_(deleted) { *deleted_ = false; }
    ~TrackedMessage() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// Records what it is handed and runs an optional action inside handleMessage.
class RecordingReceiver : public SynchronousReceiver {
public:
    using Action = std::function<void(Emitter*, IMessage*)>;

    explicit RecordingReceiver(std::string name = "", std::vector<std::string>* journal = nullptr)
        : name_(std::move(name)), journal_(journal) {}

    void handleMessage(Emitter* emitter, IMessage* message) override {
        messages.push_back(message);
        referencesSeen.push_back(message != nullptr ? message->getRefCount() : -1);
        if (journal_ != nullptr)
            journal_->push_back(name_);
        if (action)
            action(emitter, message);
    }
    void attached(Emitter* emitter) override {
        attachedTo.push_back(emitter);
        if (journal_ != nullptr)
            journal_->push_back(name_ + ".attached");
    }
    void detached(Emitter* emitter) override {
        detachedFrom.push_back(emitter);
        if (journal_ != nullptr)
            journal_->push_back(name_ + ".detached");
    }

    Action action;
    std::vector<IMessage*> messages;
    std::vector<int32_t> referencesSeen;
    std::vector<Emitter*> attachedTo;
    std::vector<Emitter*> detachedFrom;

private:
    std::string name_;
    std::vector<std::string>* journal_;
};

// Emitter whose hooks write to a journal; detaches in its own destructor so
// that its hook still runs then.
class JournalEmitter : public Emitter {
public:
    explicit JournalEmitter(std::vector<std::string>* journal) : journal_(journal) {}
    ~JournalEmitter() override { detachAll(); }

    std::function<void()> onAttached;

protected:
    void receiverAttached(Receiver*) override {
        journal_->push_back("emitter.receiverAttached");
        if (onAttached)
            onAttached();
    }
    void receiverDetached(Receiver*) override { journal_->push_back("emitter.receiverDetached"); }

private:
    std::vector<std::string>* journal_;
};

TEST(Emitter, MessageWithoutReceiversIsDeletedAtOnce) {
    Emitter emitter;
    bool deleted = false;
    emitter.sendMessage(new TrackedMessage(&deleted));
    EXPECT_TRUE(deleted);
}

TEST(Emitter, EachSynchronousReceiverReleasesItsReferenceTheLastDeletes) {
    RecordingReceiver first, second;
    Emitter emitter;
    emitter.attach(&first);
    emitter.attach(&second);
    bool deleted = false;
    auto* message = new TrackedMessage(&deleted);
    emitter.sendMessage(message);
    EXPECT_TRUE(deleted);
    ASSERT_EQ(first.messages, std::vector<IMessage*>{message});
    ASSERT_EQ(second.messages, std::vector<IMessage*>{message});
    // Both references are taken before delivery; the first receiver gives
    // its own back before the second one runs.
    EXPECT_EQ(first.referencesSeen, std::vector<int32_t>{2});
    EXPECT_EQ(second.referencesSeen, std::vector<int32_t>{1});
}

TEST(Emitter, SenderReferenceKeepsTheMessageAfterTheSend) {
    for (int receivers : {0, 2}) {
        SCOPED_TRACE(receivers);
        RecordingReceiver first, second;
        Emitter emitter;
        if (receivers > 0) {
            emitter.attach(&first);
            emitter.attach(&second);
        }
        bool deleted = false;
        auto* message = new TrackedMessage(&deleted);
        message->incRef();
        emitter.sendMessage(message);
        ASSERT_FALSE(deleted);
        EXPECT_EQ(message->getRefCount(), 1);
        message->decRef();
        EXPECT_TRUE(deleted);
    }
}

TEST(Emitter, MutedEmitterCallsNobodyAndDropsTheMessage) {
    RecordingReceiver receiver;
    Emitter emitter;
    emitter.attach(&receiver);
    emitter.mute();
    bool deleted = false;
    emitter.sendMessage(new TrackedMessage(&deleted));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(receiver.messages.empty());

    // Nothing was kept for later.
    emitter.unmute();
    emitter.sendMessage(nullptr);
    EXPECT_EQ(receiver.messages, std::vector<IMessage*>{nullptr});
}

TEST(Emitter, MutedEmitterLeavesAMessageTheSenderStillHolds) {
    RecordingReceiver receiver;
    Emitter emitter;
    emitter.attach(&receiver);
    emitter.mute();
    bool deleted = false;
    auto* message = new TrackedMessage(&deleted);
    message->incRef();
    emitter.sendMessage(message);
    ASSERT_FALSE(deleted);
    EXPECT_EQ(message->getRefCount(), 1);
    EXPECT_TRUE(receiver.messages.empty());
    message->decRef();
    EXPECT_TRUE(deleted);
}

TEST(Emitter, NullMessageReachesEveryReceiver) {
    RecordingReceiver first, second;
    Emitter emitter;
    emitter.attach(&first);
    emitter.attach(&second);
    emitter.sendMessage(nullptr);
    EXPECT_EQ(first.messages, std::vector<IMessage*>{nullptr});
    EXPECT_EQ(second.messages, std::vector<IMessage*>{nullptr});
}

TEST(Emitter, DecRefWithoutReferenceThrowsAndKeepsTheMessage) {
    bool deleted = false;
    TrackedMessage* message = new TrackedMessage(&deleted);
    try {
        message->decRef();
        ADD_FAILURE() << "decRef without a reference did not throw";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "invalid call to decRef");
    }
    EXPECT_FALSE(deleted);
    delete message;
}

TEST(Emitter, AttachedTwiceReceivesTwiceAndNeedsTwoDetaches) {
    RecordingReceiver receiver;
    Emitter emitter;
    emitter.attach(&receiver);
    emitter.attach(&receiver);
    EXPECT_EQ(emitter.getReceiverCount(), 2u);

    bool deleted = false;
    emitter.sendMessage(new TrackedMessage(&deleted));
    EXPECT_EQ(receiver.messages.size(), 2u);
    EXPECT_TRUE(deleted);

    emitter.detach(&receiver, true);
    EXPECT_EQ(emitter.getReceiverCount(), 1u);
    emitter.sendMessage(nullptr);
    EXPECT_EQ(receiver.messages.size(), 3u);

    emitter.detach(&receiver, true);
    emitter.sendMessage(nullptr);
    EXPECT_EQ(receiver.messages.size(), 3u);
    EXPECT_EQ(receiver.detachedFrom.size(), 2u);
}

TEST(Emitter, AddReceiverSkipsAnAttachedReceiver) {
    std::vector<std::string> journal;
    RecordingReceiver receiver("r", &journal);
    JournalEmitter emitter(&journal);
    emitter.addReceiver(&receiver);
    emitter.addReceiver(&receiver);
    EXPECT_EQ(emitter.getReceiverCount(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"emitter.receiverAttached", "r.attached"}));
}

TEST(Emitter, HooksRunInOrderAfterTheChange) {
    std::vector<std::string> journal;
    RecordingReceiver receiver("r", &journal);
    JournalEmitter emitter(&journal);
    emitter.attach(&receiver);
    emitter.detach(&receiver, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"emitter.receiverAttached", "r.attached",
                                                 "emitter.receiverDetached", "r.detached"}));
    EXPECT_EQ(receiver.attachedTo, std::vector<Emitter*>{&emitter});
    EXPECT_EQ(receiver.detachedFrom, std::vector<Emitter*>{&emitter});
}

TEST(Emitter, HooksRunWithoutTheEmitterLocked) {
    std::vector<std::string> journal;
    RecordingReceiver receiver("r", &journal);
    JournalEmitter emitter(&journal);
    // Another thread must be able to use the emitter while the hook runs. It
    // is joined only after attach returns, so a held lock fails the test
    // after the watchdog instead of hanging it.
    std::promise<uint64_t> seen;
    std::thread other;
    bool otherThreadGotIn = false;
    emitter.onAttached = [&] {
        other = std::thread([&] { seen.set_value(emitter.getReceiverCount()); });
        auto count = seen.get_future();
        otherThreadGotIn = count.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    };
    emitter.attach(&receiver);
    other.join();
    EXPECT_TRUE(otherThreadGotIn);
}

TEST(Emitter, DetachOfAReceiverThatIsNotAttached) {
    std::vector<std::string> journal;
    RecordingReceiver attached("a", &journal), stranger("s", &journal);
    JournalEmitter emitter(&journal);
    emitter.attach(&attached);
    journal.clear();

    emitter.detach(&stranger, false);
    EXPECT_TRUE(journal.empty());

    try {
        emitter.detach(&stranger, true);
        ADD_FAILURE() << "detach of a stranger did not throw";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "receiver not attached");
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(emitter.getReceiverCount(), 1u);
    emitter.sendMessage(nullptr);
    EXPECT_EQ(attached.messages.size(), 1u);
    EXPECT_TRUE(stranger.messages.empty());
}

TEST(Emitter, SendUsesTheReceiversAttachedWhenItStarts) {
    RecordingReceiver first, second, late;
    Emitter emitter;
    first.action = [&](Emitter* from, IMessage*) {
        if (first.messages.size() == 1) {
            from->detach(&second, true);
            from->attach(&late);
        }
    };
    emitter.attach(&first);
    emitter.attach(&second);

    bool deleted = false;
    auto* message = new TrackedMessage(&deleted);
    emitter.sendMessage(message);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(second.messages, std::vector<IMessage*>{message}); // detached during the send
    EXPECT_TRUE(late.messages.empty());                          // attached during the send

    emitter.sendMessage(nullptr);
    EXPECT_EQ(first.messages.size(), 2u);
    EXPECT_EQ(second.messages.size(), 1u);
    EXPECT_EQ(late.messages.size(), 1u);
}

TEST(Emitter, ReceiverDetachingItselfIsNotCalledAgain) {
    RecordingReceiver quitter, stayer;
    Emitter emitter;
    quitter.action = [&](Emitter* from, IMessage*) { from->detach(&quitter, true); };
    emitter.attach(&quitter);
    emitter.attach(&stayer);

    bool deleted = false;
    emitter.sendMessage(new TrackedMessage(&deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(stayer.messages.size(), 1u);

    emitter.sendMessage(new TrackedMessage(&deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(quitter.messages.size(), 1u);
    EXPECT_EQ(stayer.messages.size(), 2u);
}

TEST(Emitter, ReceiverMaySendThroughTheSameEmitter) {
    RecordingReceiver echo, listener;
    Emitter emitter;
    bool innerDeleted = false;
    echo.action = [&](Emitter* from, IMessage*) {
        if (echo.messages.size() == 1)
            from->sendMessage(new TrackedMessage(&innerDeleted));
    };
    emitter.attach(&echo);
    emitter.attach(&listener);

    bool outerDeleted = false;
    auto* outer = new TrackedMessage(&outerDeleted);
    emitter.sendMessage(outer);
    EXPECT_TRUE(outerDeleted);
    EXPECT_TRUE(innerDeleted);
    ASSERT_EQ(listener.messages.size(), 2u);
    EXPECT_EQ(listener.messages[1], outer); // the inner send finished first
}

// A receiver that throws: the error reaches the sender, the later receivers
// are not called, and every reference taken for the send is given back.
struct ThrowCase {
    int throwingReceiver; // of three
    bool senderHoldsReference;
};

class EmitterThrowingReceiver : public testing::TestWithParam<ThrowCase> {};

TEST_P(EmitterThrowingReceiver, ReferencesAreGivenBack) {
    const ThrowCase param = GetParam();
    RecordingReceiver receivers[3];
    Emitter emitter;
    receivers[param.throwingReceiver].action = [](Emitter*, IMessage*) {
        throw std::runtime_error("receiver failed");
    };
    for (auto& receiver : receivers)
        emitter.attach(&receiver);

    bool deleted = false;
    auto* message = new TrackedMessage(&deleted);
    if (param.senderHoldsReference)
        message->incRef();
    EXPECT_THROW(emitter.sendMessage(message), std::runtime_error);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(receivers[i].messages.size(), i <= param.throwingReceiver ? 1u : 0u) << i;
    if (param.senderHoldsReference) {
        ASSERT_FALSE(deleted);
        EXPECT_EQ(message->getRefCount(), 1);
        message->decRef();
    }
    EXPECT_TRUE(deleted);

    // The emitter is still usable.
    receivers[param.throwingReceiver].action = nullptr;
    emitter.sendMessage(new TrackedMessage(&deleted));
    EXPECT_TRUE(deleted);
}

INSTANTIATE_TEST_SUITE_P(Positions, EmitterThrowingReceiver,
                         testing::Values(ThrowCase{0, false}, ThrowCase{1, false}, ThrowCase{2, false},
                                         ThrowCase{0, true}, ThrowCase{1, true}, ThrowCase{2, true}));

TEST(Emitter, EngineErrorFromAReceiverReachesTheSender) {
    RecordingReceiver receiver;
    Emitter emitter;
    receiver.action = [](Emitter*, IMessage*) { throw ExceptionCore("bad state %d", "", "", 0, 3); };
    emitter.attach(&receiver);
    bool deleted = false;
    try {
        emitter.sendMessage(new TrackedMessage(&deleted));
        ADD_FAILURE() << "the receiver's error did not reach the sender";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "bad state 3");
    }
    EXPECT_TRUE(deleted);
}

TEST(Emitter, DestroyedEmitterDetachesEveryEntry) {
    std::vector<std::string> journal;
    RecordingReceiver twice("twice", &journal), once("once", &journal);
    Emitter* address = nullptr;
    {
        JournalEmitter emitter(&journal);
        address = &emitter;
        emitter.attach(&twice);
        emitter.attach(&once);
        emitter.attach(&twice);
        journal.clear();
    }
    EXPECT_EQ(twice.detachedFrom, (std::vector<Emitter*>{address, address}));
    EXPECT_EQ(once.detachedFrom, std::vector<Emitter*>{address});
    EXPECT_EQ(journal, (std::vector<std::string>{"emitter.receiverDetached", "twice.detached",
                                                 "emitter.receiverDetached", "once.detached",
                                                 "emitter.receiverDetached", "twice.detached"}));
}

// The pattern the engine follows: a receiver leaves its emitter before it is
// destroyed, so the emitter never calls a dead receiver.
class SelfDetachingReceiver : public RecordingReceiver {
public:
    explicit SelfDetachingReceiver(Emitter* emitter) : emitter_(emitter) { emitter_->attach(this); }
    ~SelfDetachingReceiver() override { emitter_->detach(this, true); }

private:
    Emitter* emitter_;
};

TEST(Emitter, ReceiverDetachedBeforeItsDestructionIsNeverCalled) {
    RecordingReceiver survivor;
    Emitter emitter;
    auto* shortLived = new SelfDetachingReceiver(&emitter);
    emitter.attach(&survivor);
    emitter.sendMessage(nullptr);
    EXPECT_EQ(shortLived->messages.size(), 1u);
    delete shortLived;

    EXPECT_EQ(emitter.getReceiverCount(), 1u);
    bool deleted = false;
    emitter.sendMessage(new TrackedMessage(&deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(survivor.messages.size(), 2u);
}

// Receivers come and go on several threads while one thread sends: every
// message is delivered to a consistent snapshot and freed exactly once.
class CountingReceiver : public SynchronousReceiver {
public:
    void handleMessage(Emitter*, IMessage*) override { received.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int> received{0};
};

class CountedMessage : public IMessage {
public:
    explicit CountedMessage(std::atomic<int>* live) : live_(live) { live_->fetch_add(1); }
    ~CountedMessage() override { live_->fetch_sub(1); }

private:
    std::atomic<int>* live_;
};

TEST(Emitter, AttachAndDetachOnOtherThreadsDuringSends) {
    CountingReceiver permanent;
    std::vector<CountingReceiver> transient(4);
    Emitter emitter;
    emitter.attach(&permanent);
    std::atomic<int> live{0};
    std::atomic<bool> stop{false};
    constexpr int kSends = 2000;

    std::vector<std::thread> churners;
    for (auto& receiver : transient) {
        churners.emplace_back([&emitter, &receiver, &stop] {
            while (!stop.load()) {
                emitter.attach(&receiver);
                emitter.detach(&receiver, true);
            }
        });
    }
    for (int i = 0; i < kSends; ++i)
        emitter.sendMessage(new CountedMessage(&live));
    stop = true;
    for (auto& thread : churners)
        thread.join();

    EXPECT_EQ(permanent.received.load(), kSends);
    EXPECT_EQ(live.load(), 0);
    EXPECT_EQ(emitter.getReceiverCount(), 1u);
}

} // namespace
} // namespace Ormel::Core
