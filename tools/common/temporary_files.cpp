#include "temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kvtool
{
namespace
{
// Fixed storage, which a handler may read, and a flag it reads atomically. A slot is filled before
// its flag is set and the flag cleared before the slot is used again.
struct TempSlot
{
  std::atomic<bool> active{ false };
  int folder = -1;  // held open by the file's owner while the slot is active
  char name[NAME_MAX + 1];
};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flags");
constexpr int kSlots = 8;
TempSlot sTemps[kSlots];
bool sTaken[kSlots];  // touched only by the thread that creates and puts the files in place

// Every signal whose default action ends the process, but SIGXFSZ, which is ignored, and SIGKILL
// and SIGSTOP, which cannot be caught; the real-time signals besides.
constexpr int kEndingSignals[] = { SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                   SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                   SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS };

template <typename F>
void ForEachEndingSignal(F f)
{
  for (int sig : kEndingSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

const sigset_t& EndingSignals()
{
  static const sigset_t sSet = [] {
    sigset_t set;
    sigemptyset(&set);
    ForEachEndingSignal([&](int sig) { sigaddset(&set, sig); });
    return set;
  }();
  return sSet;
}

// What each signal did before the handler took it over.
struct sigaction sPrevious[NSIG];

// Async-signal-safe: unlinkat only.
void RemoveTemporaries()
{
  for (TempSlot& s : sTemps)
    if (s.active.load()) unlinkat(s.folder, s.name, 0);
}

extern "C" void OnEndingSignal(int sig)
{
  RemoveTemporaries();
  // The signal's own ending (status 128 + sig for the shell, or a sanitizer's report): the action it
  // had before is put back and, blocked while this handler runs, the signal is delivered on return.
  sigaction(sig, &sPrevious[sig], nullptr);
  raise(sig);
}

void InstallCleanup()
{
  static std::once_flag once;
  std::call_once(once, [] {
    atexit(RemoveTemporaries);
    signal(SIGXFSZ, SIG_IGN);  // a file-size limit then fails the write, which is reported
    struct sigaction sa = {};
    sa.sa_handler = OnEndingSignal;
    sa.sa_mask = EndingSignals();
    ForEachEndingSignal([&](int sig) {
      // A signal the caller ignores (nohup, a background job) stays ignored.
      if (sigaction(sig, nullptr, &sPrevious[sig]) != 0 || sPrevious[sig].sa_handler == SIG_IGN) return;
      sigaction(sig, &sa, nullptr);
    });
  });
}

// ".NAME.", the name cut (at a character's start) where six more characters would pass the
// longest name a folder holds.
std::string TemporaryStem(const std::string& name)
{
  constexpr size_t kAdded = 8;  // the dot before, the dot and the six characters after
  std::string stem = name;
  if (stem.size() + kAdded > NAME_MAX)
  {
    size_t n = NAME_MAX - kAdded;
    while (n > 0 && ((unsigned char)stem[n] & 0xC0) == 0x80) --n;  // a UTF-8 continuation byte
    stem.resize(n);
  }
  return "." + stem + ".";
}

uint64_t RandomSeed()
{
  uint64_t seed = 0;
  if (getrandom(&seed, sizeof(seed), GRND_NONBLOCK) == (ssize_t)sizeof(seed)) return seed;
  timespec t = {};
  clock_gettime(CLOCK_REALTIME, &t);
  return ((uint64_t)getpid() << 32) ^ (uint64_t)t.tv_nsec ^ (uint64_t)t.tv_sec;
}

// Six characters from a random number, which it steps on for the next try.
std::string RandomSuffix(uint64_t* pState)
{
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr uint64_t kCount = sizeof(kChars) - 1;
  *pState = *pState * 6364136223846793005ull + 1442695040888963407ull;
  std::string s;
  for (uint64_t x = *pState >> 16; s.size() < 6; x /= kCount) s += kChars[x % kCount];
  return s;
}
}  // namespace

int CreateTemporary(int folderFd, const std::string& targetName, std::string* pName, int* pSlot)
{
  InstallCleanup();
  int slot = 0;
  while (slot < kSlots && sTaken[slot]) ++slot;
  if (slot == kSlots)
  {
    errno = EMFILE;
    return -1;
  }
  const std::string stem = TemporaryStem(targetName);
  SignalsHeld held;
  TempSlot& s = sTemps[slot];
  s.folder = folderFd;
  uint64_t random = RandomSeed();
  int fd = -1;
  for (int tries = 0; tries < 100 && fd < 0; ++tries)
  {
    const std::string name = stem + RandomSuffix(&random);
    memcpy(s.name, name.c_str(), name.size() + 1);
    fd = openat(folderFd, s.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return -1;
  s.active.store(true);
  sTaken[slot] = true;
  *pName = s.name;
  *pSlot = slot;
  return fd;
}

void ForgetTemporary(int slot)
{
  sTemps[slot].active.store(false);
  sTaken[slot] = false;
}

SignalsHeld::SignalsHeld()
{
  pthread_sigmask(SIG_BLOCK, &EndingSignals(), &mOld);
}

SignalsHeld::~SignalsHeld()
{
  pthread_sigmask(SIG_SETMASK, &mOld, nullptr);
}

}  // namespace kvtool
