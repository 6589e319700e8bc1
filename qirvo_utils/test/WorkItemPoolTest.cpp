#include "WorkItemPool.h"

#include <future>
#include <vector>

#include "Expectations.h"
#include "Waiting.h"

namespace Qirvo {
namespace {

using namespace std::chrono_literals;
using Testing::eventually;

WorkItem<int> item(int value) { return WorkItem<int>{std::make_unique<int>(value)}; }

TEST(WorkItem, DeletesItsObjectWithTheLastHolder) {
  const auto object = std::make_shared<int>();
  WorkItem<std::shared_ptr<int>> first{new std::shared_ptr<int>{object}};
  WorkItem second = first;
  first.release();
  EXPECT_EQ(object.use_count(), 2);
  EXPECT_THROW_TEXT(first.get(), std::runtime_error, "Item not created.");

  second = first;
  EXPECT_EQ(object.use_count(), 1);
  EXPECT_EQ(WorkItem<int>{nullptr}.get(), nullptr);
}

class WorkItemPoolTest : public testing::Test {
 protected:
  int take() { return *m_Pool.getPoolItem().get(); }

  /// Starts a producer that wants to add one item more than its limit, and returns once it has reached the limit.
  std::future<bool> overfill(int limit, const std::stop_token& stop = {}) {
    const std::size_t before = m_Pool.getSize();
    auto producer = std::async(std::launch::async, [=, this] {
      if (limit != 10) m_Pool.setMaxReserve(limit);
      for (int i = 0; i < limit; ++i) m_Pool.addPoolItem("", item(i));
      return m_Pool.addPoolItem("", item(limit), stop);
    });
    EXPECT_TRUE(eventually([&] { return m_Pool.getSize() == before + limit; }));
    EXPECT_EQ(producer.wait_for(50ms), std::future_status::timeout);
    return producer;
  }

  WorkItemPool<int> m_Pool;
};

TEST_F(WorkItemPoolTest, HoldsAProducerAtItsOwnLimitUntilOneOfItsItemsIsTaken) {
  auto small = overfill(1);
  auto ordinary = overfill(10);

  take();
  EXPECT_TRUE(small.get());
  EXPECT_EQ(ordinary.wait_for(50ms), std::future_status::timeout);
  take();
  EXPECT_TRUE(ordinary.get());
}

TEST_F(WorkItemPoolTest, DoesNotPassALimitOnToALaterThread) {
  std::jthread{[&] { m_Pool.setMaxReserve(1); }}.join();
  auto producer = overfill(10);
  take();
}

TEST_F(WorkItemPoolTest, ReleasesAProducerThatIsToldToStop) {
  const std::stop_source stop;
  auto producer = overfill(1, stop.get_token());
  stop.request_stop();
  EXPECT_FALSE(producer.get());
  EXPECT_EQ(m_Pool.getSize(), 1);
}

TEST_F(WorkItemPoolTest, AddsAUniqueItemOnlyWhileItsIdIsNotQueued) {
  m_Pool.addUniquePoolItem("id", item(1));
  m_Pool.addUniquePoolItem("id", item(2));
  EXPECT_EQ(take(), 1);
  EXPECT_THROW_TEXT(m_Pool.getPoolItem(false), WorkPoolEmpty, "Work pool empty");
  m_Pool.addUniquePoolItem("id", item(3));
  EXPECT_EQ(take(), 3);
}

TEST_F(WorkItemPoolTest, ShutdownEndsEveryWaitButKeepsWhatIsQueued) {
  m_Pool.setMaxReserve(1);
  m_Pool.addPoolItem("", item(7));
  auto producer = overfill(1);
  m_Pool.shutdownPool();

  EXPECT_THROW(producer.get(), WorkPoolShutdown);
  EXPECT_THROW(m_Pool.addPoolItem("at its limit", item(8)), WorkPoolShutdown);
  EXPECT_EQ(take(), 7);
  EXPECT_EQ(take(), 0);
  EXPECT_THROW_TEXT(take(), WorkPoolShutdown, "Work pool shutting down");
}

TEST_F(WorkItemPoolTest, WaitEmptyGivesUpWhenNothingIsTaken) {
  const Testing::ShortPauses shortPauses{1000};
  m_Pool.addPoolItem("", item(1));
  m_Pool.waitEmpty();
  EXPECT_EQ(m_Pool.getSize(), 1);
}

TEST_F(WorkItemPoolTest, CarriesEveryItemOnceBetweenManyThreads) {
  constexpr int perProducer = 2000;
  std::atomic<long> sum = 0;
  const auto consume = [&] { EXPECT_THROW(for (;;) sum += take(), WorkPoolShutdown); };
  const auto produce = [&] {
    for (int i = 1; i <= perProducer; ++i) m_Pool.addPoolItem("", item(i));
  };
  {
    const std::jthread consumers[] = {std::jthread{consume}, std::jthread{consume}};
    { const std::jthread producers[] = {std::jthread{produce}, std::jthread{produce}, std::jthread{produce}}; }
    m_Pool.waitEmpty();
    m_Pool.shutdownPool();
  }
  EXPECT_EQ(sum, 3L * perProducer * (perProducer + 1) / 2);
}

}  // namespace
}  // namespace Qirvo
