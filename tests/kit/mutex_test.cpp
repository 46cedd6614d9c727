#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "mutex.h"

TEST(KitMutex, ThirdLeaveOfThreeUnlocks)
{
  KIT_Mutex m;
  std::atomic<bool> otherEntered{false};
  m.Enter();
  m.Enter();
  m.Enter();
  EXPECT_EQ(m.LockCount(), 2);
  std::thread other([&] {
    m.Enter();
    otherEntered = true;
    m.Leave();
  });
  m.Leave();
  m.Leave();
  // Still held once: the other thread stays out however long it waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(otherEntered);
  EXPECT_EQ(m.LockCount(), 0);
  m.Leave();
  other.join();
  EXPECT_TRUE(otherEntered);
  EXPECT_EQ(m.LockCount(), -1);
}

TEST(KitMutex, RecursiveEntryFromManyThreadsIsExclusive)
{
  KIT_Mutex m;
  long counter = 0;
  int inside = 0;
  bool overlap = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
  {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i)
      {
        KIT_MutexScope outer(&m);
        if (++inside != 1) overlap = true;
        {
          KIT_MutexScope inner(&m);  // re-entered by the owner
          ++counter;
        }
        --inside;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(overlap);
  EXPECT_EQ(counter, 8000);
  EXPECT_EQ(m.LockCount(), -1);
}

// A scope over no mutex takes and releases nothing: inside a real scope it leaves that mutex held
// once, and while it lives another thread still makes its own null scope and takes the real
// mutex (a null scope that locked something would hang here; the suite's timeout shows it).
TEST(KitMutex, NullScopeDoesNothing)
{
  KIT_Mutex m;
  {
    KIT_MutexScope held(&m);
    {
      KIT_MutexScope none(nullptr);
      EXPECT_EQ(m.LockCount(), 0);
    }
    EXPECT_EQ(m.LockCount(), 0);
  }
  EXPECT_EQ(m.LockCount(), -1);

  std::atomic<bool> otherEntered{false};
  {
    KIT_MutexScope none(nullptr);
    std::thread other([&] {
      KIT_MutexScope alsoNone(nullptr);
      KIT_MutexScope s(&m);
      otherEntered = true;
    });
    other.join();
  }
  EXPECT_TRUE(otherEntered);
  EXPECT_EQ(m.LockCount(), -1);
}

// What the editor asks before it paints: the mutexes this thread holds, each once however often
// entered, none once every one is left, and never those another thread holds.
TEST(KitMutex, HeldByThisThreadCountsTheCallersMutexes)
{
  KIT_Mutex a, b;
  EXPECT_EQ(KIT_Mutex::HeldByThisThread(), 0);
  a.Enter();
  a.Enter();
  EXPECT_EQ(KIT_Mutex::HeldByThisThread(), 1);
  b.Enter();
  EXPECT_EQ(KIT_Mutex::HeldByThisThread(), 2);
  int seenByOther = -1;
  std::thread other([&] { seenByOther = KIT_Mutex::HeldByThisThread(); });
  other.join();
  EXPECT_EQ(seenByOther, 0);
  b.Leave();
  a.Leave();
  EXPECT_EQ(KIT_Mutex::HeldByThisThread(), 1);
  a.Leave();
  EXPECT_EQ(KIT_Mutex::HeldByThisThread(), 0);
}
