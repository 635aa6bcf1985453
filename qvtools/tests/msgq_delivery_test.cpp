// The named message queue: order under load, retries, overflow, stopped workers, discarding,
// and deliveries on the producer's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/afx_wnd.h"
#include "qvtools/QV_MsgQ.h"

namespace {

// Polls until the condition holds or 20 seconds have passed. The long limit costs time just in a
// failing test, and the condition is tried at least once.
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The number of TestMsg objects alive. Tests note it at the start and compare later: a higher
// value means a leaked message, a lower one a message deleted twice.
std::atomic<int> g_live{0};

class TestMsg : public CObject {
 public:
  TestMsg(int producer, int seq) : producer(producer), seq(seq) { ++g_live; }
  ~TestMsg() override { --g_live; }
  int producer;
  int seq;
};

// A consumer that records what it takes; refusals counts down the answers "not ready".
struct Consumer {
  std::mutex lock;
  std::vector<std::pair<int, int>> taken;
  std::atomic<int> offers{0};
  std::atomic<int> refusals{0};
  std::atomic<bool> refuseAll{false};

  static int Take(LPVOID pContext, CObject* pMessage) {
    auto* self = static_cast<Consumer*>(pContext);
    ++self->offers;
    // fetch_sub returns the value before the subtraction. With refusals at 2 the offers see 2, 1
    // and 0, so two are refused and the third is taken; after that the counter is negative and
    // nothing more is refused. While refuseAll is set the counter is not touched.
    if (self->refuseAll || self->refusals.fetch_sub(1) > 0) return 0;
    auto* msg = static_cast<TestMsg*>(pMessage);
    std::lock_guard<std::mutex> guard(self->lock);
    self->taken.emplace_back(msg->producer, msg->seq);
    // The answer 1 means taken. The consumer keeps just the numbers and does not delete the
    // message, which is left to the queue.
    return 1;
  }
  size_t Count() {
    std::lock_guard<std::mutex> guard(lock);
    return taken.size();
  }
};

TEST(MsgQDelivery, DeliversInOrderUnderLoadFromSeveralThreads) {
  const int live = g_live;
  // Declared before the queue, so it is destroyed after it and the worker cannot call into a
  // consumer that is gone.
  Consumer consumer;
  {
    QV_CMsgQ queue;
    EXPECT_TRUE(queue.IsMsgQRun());
    // The limit of 5000 is well above the 1200 messages sent, so AddTail must not refuse one even
    // if the worker falls behind.
    queue.InitMsgQ(u"Last", &consumer, &Consumer::Take, nullptr, 5000);
    constexpr int kProducers = 4, kEach = 300;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
      producers.emplace_back([&, p] {
        for (int i = 0; i < kEach; ++i) EXPECT_TRUE(queue.AddTail(new TestMsg(p, i)));
      });
    for (std::thread& t : producers) t.join();
    ASSERT_TRUE(Eventually([&] { return consumer.Count() == size_t{kProducers * kEach}; }));
    // Threads may interleave in any way, but each producer's own messages must stay in order.
    // next[p] is the number expected next from producer p: after (2, 0) and (0, 0) the entries for
    // 2 and 0 are both 1. All 1200 messages are in by now, so taken no longer changes.
    std::vector<int> next(kProducers, 0);
    for (const auto& [producer, seq] : consumer.taken) EXPECT_EQ(seq, next[producer]++);
    // The consumer records a message before the queue is done with it, so the queue may become
    // empty a moment after the count is reached.
    EXPECT_TRUE(Eventually([&] { return queue.IsMsgQEmpty(); }));
  }
  EXPECT_EQ(g_live, live);
}

TEST(MsgQDelivery, ARefusedMessageIsOfferedAgainAndDeletedOnce) {
  const int live = g_live;
  Consumer consumer;
  consumer.refusals = 2;
  QV_CMsgQ queue;
  queue.InitMsgQ(u"Retry", &consumer, &Consumer::Take, nullptr, 10);
  ASSERT_TRUE(queue.AddTail(new TestMsg(0, 7)));
  ASSERT_TRUE(Eventually([&] { return consumer.Count() == 1; }));
  // Two refusals and the final acceptance make three offers of the same message.
  EXPECT_EQ(consumer.offers, 3);
  // The message is deleted after Take has returned, so the count may drop a little later than the
  // record appears.
  EXPECT_TRUE(Eventually([&] { return g_live == live; }));
}

TEST(MsgQDelivery, AFullQueueRefusesAndMessagesWaitForAStoppedWorker) {
  const int live = g_live;
  Consumer consumer;
  QV_CMsgQ queue;
  queue.InitMsgQ(u"Default Que", &consumer, &Consumer::Take, nullptr, 100);
  // With the worker stopped nothing leaves the queue, so the limit of 100 is reached at an exact
  // message.
  queue.ExitMsgQ();
  EXPECT_FALSE(queue.IsMsgQRun());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(queue.AddTail(new TestMsg(0, i)));
  EXPECT_FALSE(queue.AddTail(new TestMsg(0, 100)));  // refused and deleted
  // The 101st message is already deleted when AddTail returns FALSE; the caller must not delete or
  // use it afterwards.
  EXPECT_EQ(g_live, live + 100);
  EXPECT_EQ(consumer.offers, 0);
  queue.StartMsgQ();
  ASSERT_TRUE(Eventually([&] { return consumer.Count() >= 100; }));
  // Starting the worker again delivers what waited, from the oldest on: number 0 was first in and
  // is first out.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(consumer.taken[static_cast<size_t>(i)].second, i);
}

TEST(MsgQDelivery, WithoutAConsumerMessagesAreDiscarded) {
  const int live = g_live;
  QV_CMsgQ queue;
  // InitMsgQ is not called, so there is neither a callback nor a window. The queue still accepts
  // messages, and the worker deletes them undelivered.
  for (int i = 0; i < 20; ++i) queue.AddTail(new TestMsg(0, i));
  EXPECT_TRUE(Eventually([&] { return queue.IsMsgQEmpty() && g_live == live; }));
}

TEST(MsgQDelivery, EndingOrResettingDeletesUndeliveredMessages) {
  const int live = g_live;
  Consumer consumer;
  consumer.refuseAll = true;
  {
    QV_CMsgQ queue;
    queue.InitMsgQ(u"Stau", &consumer, &Consumer::Take, nullptr, 10);
    for (int i = 0; i < 5; ++i) queue.AddTail(new TestMsg(0, i));
    // Two offers show that the worker is in the middle of retrying the first message when Reset
    // comes.
    ASSERT_TRUE(Eventually([&] { return consumer.offers >= 2; }));
    queue.Reset();
    // Checked without waiting: Reset has to delete all five messages before it returns, and the
    // worker runs on afterwards.
    EXPECT_EQ(g_live, live);
    EXPECT_TRUE(queue.IsMsgQRun());
    // This second batch is left for the queue's destructor to delete.
    for (int i = 0; i < 5; ++i) queue.AddTail(new TestMsg(0, i));
  }
  EXPECT_EQ(g_live, live);
}

// A consumer for deliveries on producers' threads: records the thread and order of what it
// takes, the most consumers it saw at once, and runs a hook inside each delivery.
struct ThreadConsumer {
  std::mutex lock;
  std::vector<std::pair<int, int>> taken;
  std::vector<std::thread::id> threads;
  std::atomic<int> inside{0};
  std::atomic<int> mostInside{0};
  std::atomic<int> refusals{0};
  // Runs before the message is recorded, so Count inside the hook gives the number of earlier
  // deliveries. Tests set it before the first message is queued, as the worker reads it without a
  // lock.
  std::function<void(TestMsg&)> hook;

  static int Take(LPVOID pContext, CObject* pMessage) {
    auto* self = static_cast<ThreadConsumer*>(pContext);
    if (self->refusals.fetch_sub(1) > 0) return 0;
    const int now = ++self->inside;
    int most = self->mostInside;
    // Raises mostInside to now unless it is already as high. When another thread changes it in
    // between, the failed exchange loads the new value into most and the comparison is made again.
    // A final value of 1 means that deliveries never overlapped.
    while (now > most && !self->mostInside.compare_exchange_weak(most, now)) {
    }
    auto* msg = static_cast<TestMsg*>(pMessage);
    if (self->hook) self->hook(*msg);
    {
      std::lock_guard<std::mutex> guard(self->lock);
      self->taken.emplace_back(msg->producer, msg->seq);
      self->threads.push_back(std::this_thread::get_id());
    }
    --self->inside;
    return 1;
  }
  size_t Count() {
    std::lock_guard<std::mutex> guard(lock);
    return taken.size();
  }
};

// The count is checked right after each call without waiting, which holds only if the delivery
// ended before DeliverOrAddTail returned. The second argument is 0, 1, 0, so both of its values
// are covered.
TEST(MsgQDelivery, AnIdleQueueDeliversOnTheProducersThreadBeforeItReturns) {
  const int live = g_live;
  ThreadConsumer consumer;
  QV_CMsgQ queue;
  queue.InitMsgQ(u"Direkt", &consumer, &ThreadConsumer::Take, nullptr, 10);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(queue.DeliverOrAddTail(new TestMsg(0, i), i % 2));
    ASSERT_EQ(consumer.Count(), static_cast<size_t>(i + 1));
  }
  EXPECT_EQ(consumer.threads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
  EXPECT_EQ(g_live, live);
}

// The consumer answers each message with the next until the third. With bThenQueued the answer
// to the producer's message follows on the producer's thread and the answer to that answer
// (queued after the producer's turn) on the worker; without, both answers go to the worker.
TEST(MsgQDelivery, WhatTheConsumerQueuesFollowsOnTheSameThreadAfterTheCurrentMessage) {
  for (const BOOL bThenQueued : {TRUE, FALSE}) {
    SCOPED_TRACE(bThenQueued);
    const int live = g_live;
    ThreadConsumer consumer;
    QV_CMsgQ queue;
    queue.InitMsgQ(u"Antwort", &consumer, &ThreadConsumer::Take, nullptr, 10);
    // Message 0 queues 1 and message 1 queues 2, each from inside its own delivery. If such a call
    // delivered straight away, message 1 would be recorded before message 0.
    consumer.hook = [&](TestMsg& msg) {
      if (msg.seq < 2) {
        EXPECT_TRUE(queue.DeliverOrAddTail(new TestMsg(msg.producer, msg.seq + 1), bThenQueued));
      }
      // While message n is handled exactly n earlier ones are recorded: 0 for the first, 1 for the
      // second, 2 for the third.
      EXPECT_EQ(consumer.Count(), static_cast<size_t>(msg.seq));  // not inside the current delivery
    };
    ASSERT_TRUE(queue.DeliverOrAddTail(new TestMsg(0, 0), bThenQueued));
    // With TRUE messages 0 and 1 run on this thread and 2 on the worker; with FALSE only message 0
    // runs here.
    const size_t nOnProducer = bThenQueued ? 2 : 1;
    // At least, not exactly, because the worker may already have delivered more by the time the
    // producer's call has returned.
    ASSERT_GE(consumer.Count(), nOnProducer);
    ASSERT_TRUE(Eventually([&] { return consumer.Count() == 3; }));
    EXPECT_EQ(consumer.taken, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(consumer.threads[i] == std::this_thread::get_id(), i < nOnProducer) << i;
    EXPECT_EQ(consumer.mostInside, 1);
    EXPECT_TRUE(Eventually([&] { return g_live == live; }));
  }
}

TEST(MsgQDelivery, WhileTheConsumerIsBusyAProducerQueuesBehind) {
  const int live = g_live;
  ThreadConsumer consumer;
  QV_CMsgQ queue;
  queue.InitMsgQ(u"Besetzt", &consumer, &ThreadConsumer::Take, nullptr, 10);
  std::atomic<bool> entered{false}, release{false};
  consumer.hook = [&](TestMsg& msg) {
    // Message (1, 0) has seq 0 too, but it comes after (0, 0), which cannot finish before release
    // is set. It therefore passes the wait below without stopping.
    if (msg.seq != 0) return;
    entered = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  std::thread first([&] { EXPECT_TRUE(queue.DeliverOrAddTail(new TestMsg(0, 0), TRUE)); });
  // The next two calls must find the consumer busy, so the test waits until the first message is
  // inside it.
  ASSERT_TRUE(Eventually([&] { return entered.load(); }));
  ASSERT_TRUE(queue.DeliverOrAddTail(new TestMsg(1, 0), TRUE));  // queued: returns at once
  ASSERT_TRUE(queue.DeliverOrAddTail(new TestMsg(1, 1), FALSE));
  // Both calls have returned while the first message is still held, so nothing can be recorded
  // yet.
  EXPECT_EQ(consumer.Count(), 0u);
  release = true;
  first.join();
  ASSERT_TRUE(Eventually([&] { return consumer.Count() == 3; }));
  EXPECT_EQ(consumer.taken, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(consumer.mostInside, 1);
  EXPECT_TRUE(Eventually([&] { return g_live == live; }));
}

// TRUE from DeliverOrAddTail means that the queue has accepted the message, not that it was
// delivered: here both messages are accepted and neither is taken on this thread.
TEST(MsgQDelivery, AStoppedQueueOrARefusingConsumerLeavesTheMessageToTheWorker) {
  const int live = g_live;
  ThreadConsumer consumer;
  QV_CMsgQ queue;
  queue.InitMsgQ(u"Später", &consumer, &ThreadConsumer::Take, nullptr, 10);
  queue.ExitMsgQ();
  ASSERT_TRUE(queue.DeliverOrAddTail(new TestMsg(0, 0), TRUE));
  EXPECT_EQ(consumer.Count(), 0u);
  EXPECT_FALSE(queue.IsMsgQEmpty());
  queue.StartMsgQ();
  ASSERT_TRUE(Eventually([&] { return consumer.Count() == 1; }));
  // The one refusal is used up by the attempt on this thread. The message stays queued and the
  // worker's later offer is accepted.
  consumer.refusals = 1;
  ASSERT_TRUE(queue.DeliverOrAddTail(new TestMsg(0, 1), TRUE));
  ASSERT_TRUE(Eventually([&] { return consumer.Count() == 2; }));
  EXPECT_NE(consumer.threads[0], std::this_thread::get_id());
  EXPECT_NE(consumer.threads[1], std::this_thread::get_id());
  EXPECT_EQ(consumer.taken[1], std::make_pair(0, 1));
  EXPECT_TRUE(Eventually([&] { return g_live == live; }));
}

TEST(MsgQDelivery, ProducersDeliveringThemselvesKeepTheirOrderOneAtATime) {
  const int live = g_live;
  ThreadConsumer consumer;
  {
    QV_CMsgQ queue;
    queue.InitMsgQ(u"Gemischt", &consumer, &ThreadConsumer::Take, nullptr, 5000);
    constexpr int kProducers = 4, kEach = 300;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
      producers.emplace_back([&, p] {
        for (int i = 0; i < kEach; ++i)
          EXPECT_TRUE(i % 3 ? queue.DeliverOrAddTail(new TestMsg(p, i), i % 3 == 1) : queue.AddTail(new TestMsg(p, i)));
      });
    for (std::thread& t : producers) t.join();
    ASSERT_TRUE(Eventually([&] { return consumer.Count() == size_t{kProducers * kEach}; }));
    std::vector<int> next(kProducers, 0);
    for (const auto& [producer, seq] : consumer.taken) EXPECT_EQ(seq, next[producer]++);
    EXPECT_EQ(consumer.mostInside, 1);
  }
  EXPECT_EQ(g_live, live);
}

// The producer's message makes the consumer queue two more, which follow on the producer's
// thread. While the first of them is with the consumer the queue is ended on another thread: its
// worker stops at once, and the two queued messages stay whole until the producer is done.
TEST(MsgQDelivery, EndingWhileAProducerDeliversWhatWasQueuedLeavesTheHeadToTheProducer) {
  const int live = g_live;
  ThreadConsumer consumer;
  QV_CMsgQ queue;
  queue.InitMsgQ(u"Ende", &consumer, &ThreadConsumer::Take, nullptr, 10);
  std::thread ending;
  consumer.hook = [&](TestMsg& msg) {
    if (msg.seq == 0) {
      EXPECT_TRUE(queue.AddTail(new TestMsg(0, 1)));
      EXPECT_TRUE(queue.AddTail(new TestMsg(0, 2)));
    } else if (msg.seq == 1) {
      // The ending runs on a thread of its own, because this one is still inside a delivery and
      // has to see the state of the queue while the ending is under way.
      ending = std::thread([&] { queue.ExitMsgQ(); });
      ASSERT_TRUE(Eventually([&] { return !queue.IsMsgQRun(); }));
      // Message 0 is already deleted. Message 1 is in use here and message 2 waits behind it, so
      // deleting either from the ending thread now would make the count too low.
      EXPECT_EQ(g_live, live + 2);  // this message and the one behind it
      EXPECT_FALSE(queue.IsMsgQEmpty());
    }
  };
  ASSERT_TRUE(queue.DeliverOrAddTail(new TestMsg(0, 0), TRUE));
  // The last message is deleted by the ending, so its thread has to finish before the records and
  // the count are compared.
  ending.join();
  EXPECT_EQ(consumer.taken, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
  EXPECT_EQ(g_live, live);  // the last one, never delivered, deleted by the ending
}

// A window that takes every second message offered to it.
class DeliveryWnd : public CWnd {
 public:
  // Gets the queue's context in wParam and the message in lParam. Offers 1, 3 and 5 are refused
  // and 2, 4 and 6 are taken, so each message needs two.
  LRESULT OnDeliver(WPARAM wParam, LPARAM lParam) {
    ++offers;
    context = reinterpret_cast<void*>(wParam);
    if (offers % 2 == 1) return 0;
    // lParam carries a CObject pointer, so it is turned back into exactly that before the cast
    // down to TestMsg.
    taken.push_back(static_cast<TestMsg*>(reinterpret_cast<CObject*>(lParam))->seq);
    return 1;
  }
  int offers = 0;
  void* context = nullptr;
  std::vector<int> taken;

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DeliveryWnd, CWnd)
  ON_MESSAGE(QV_MSGQ_DELIVER, OnDeliver)
END_MESSAGE_MAP()

TEST(MsgQDelivery, WithoutACallbackAWindowIsSentTheMessages) {
  // The window belongs to the test's thread, so the worker's messages are handled here and only
  // while this thread looks at its message queue.
  DeliveryWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, u"MsgQ", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
  int context = 0;
  QV_CMsgQ queue;
  // A null callback with a window handle selects delivery through QV_MSGQ_DELIVER.
  queue.InitMsgQ(u"Fenster", &context, nullptr, window.GetSafeHwnd(), 10);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.AddTail(new TestMsg(0, i)));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Eventually only sleeps between its checks, so this loop dispatches messages itself; otherwise
  // the window would never answer the worker.
  while (window.taken.size() < 3 && std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(window.taken, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(window.offers, 6);
  EXPECT_EQ(window.context, &context);
  // Ends the deliveries while the window and the context still exist.
  queue.ExitMsgQ();
}

}  // namespace
