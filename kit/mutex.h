#pragma once
// The system's one lock: a recursive mutex over a POSIX mutex with priority inheritance.

#include <pthread.h>
#include <atomic>

class KIT_Mutex
{
public:
  KIT_Mutex()
  {
    // With priority inheritance a real-time audio thread that waits for the mutex lends its
    // priority to the holder, which a busy machine could otherwise keep from running for
    // milliseconds (a host's GUI thread setting a parameter, say). Where the system offers none,
    // a plain mutex.
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    if (pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT) != 0 || pthread_mutex_init(&m_mutex, &attr) != 0)
      pthread_mutex_init(&m_mutex, nullptr);
    pthread_mutexattr_destroy(&attr);
  }
  ~KIT_Mutex() { pthread_mutex_destroy(&m_mutex); }

  KIT_Mutex(const KIT_Mutex&) = delete;
  KIT_Mutex& operator=(const KIT_Mutex&) = delete;

  void Enter()
  {
    // Only the calling thread ever stores its own id, and it clears it before unlocking, so a
    // relaxed read can equal the caller only while the caller holds the mutex.
    const pthread_t self = pthread_self();
    if (m_ownerthread.load(std::memory_order_relaxed) == self)
    {
      ++m_lockcnt;
      return;
    }
    pthread_mutex_lock(&m_mutex);
    m_lockcnt = 0;
    m_ownerthread.store(self, std::memory_order_relaxed);
    ++t_held;
  }

  void Leave()
  {
    if (--m_lockcnt < 0)
    {
      --t_held;
      m_ownerthread.store(kNoOwner, std::memory_order_relaxed);
      pthread_mutex_unlock(&m_mutex);
    }
  }

  // How many extra times the owner has entered; -1 when nobody holds it.
  int LockCount() const { return m_lockcnt; }

  // How many of these mutexes the calling thread holds, each counted once however often it was
  // entered. The editor's paint, timers and window events run only where this is 0.
  static int HeldByThisThread() { return t_held; }

private:
  pthread_mutex_t m_mutex;
  int m_lockcnt = -1;
  // glibc thread ids are descriptor addresses, never 0, so 0 stands for "none".
  static constexpr pthread_t kNoOwner = 0;
  std::atomic<pthread_t> m_ownerthread{kNoOwner};
  static inline thread_local int t_held = 0;
};

class KIT_MutexScope
{
public:
  explicit KIT_MutexScope(KIT_Mutex* mutex) : m_mutex(mutex) { if (m_mutex) m_mutex->Enter(); }
  ~KIT_MutexScope() { if (m_mutex) m_mutex->Leave(); }

  KIT_MutexScope(const KIT_MutexScope&) = delete;
  KIT_MutexScope& operator=(const KIT_MutexScope&) = delete;

private:
  KIT_Mutex* m_mutex;
};
