#include "output_file.h"

#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kvtool
{
namespace
{
// The temporary files not yet committed, for the signal handler and exit(): fixed storage, which
// a handler may read, and a flag it reads atomically. A slot is filled before its flag is set and
// the flag cleared before the slot is used again.
struct TempSlot
{
  std::atomic<bool> active{ false };
  char path[PATH_MAX];
};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flags");
constexpr int kSlots = 8;
TempSlot sTemps[kSlots];
bool sTaken[kSlots];  // by an OutputFile; touched only by the thread that opens and commits

constexpr int kCleanedSignals[] = { SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE };

// Async-signal-safe: unlink only.
void RemoveTemporaries()
{
  for (TempSlot& s : sTemps)
    if (s.active.load()) unlink(s.path);
}

extern "C" void OnEndingSignal(int sig)
{
  RemoveTemporaries();
  // The signal's own ending, as the shell expects it (status 128 + sig): blocked while this
  // handler runs, it is delivered on return.
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallCleanup()
{
  static std::once_flag once;
  std::call_once(once, [] {
    atexit(RemoveTemporaries);
    signal(SIGXFSZ, SIG_IGN);  // a file-size limit then fails the write, which is reported
    for (int sig : kCleanedSignals)
    {
      struct sigaction old = {};
      // A signal the caller ignores (nohup, a background job) stays ignored.
      if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      struct sigaction sa = {};
      sa.sa_handler = OnEndingSignal;
      sigemptyset(&sa.sa_mask);
      for (int other : kCleanedSignals) sigaddset(&sa.sa_mask, other);
      sigaction(sig, &sa, nullptr);
    }
  });
}

// Holds the ending signals back in this thread while a temporary file is made and entered, or
// renamed and let go, so that none is left behind between the two.
class SignalsHeld
{
public:
  SignalsHeld()
  {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleanedSignals) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &mOld);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &mOld, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
  sigset_t mOld;
};

// POSIX's own, on copies (they may write into the text).
std::string Folder(std::string path)
{
  return dirname(&path[0]);
}

std::string BaseName(std::string path)
{
  return basename(&path[0]);
}

// The path a chain of links ends at (the path itself when it is no link); false, with errno set,
// for a loop or a link that cannot be read.
bool FollowLinks(const std::string& path, std::string* pEnd)
{
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops)
  {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
    {
      *pEnd = p;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(p.c_str(), link, sizeof(link) - 1);
    if (n < 0) return false;
    link[n] = 0;
    p = link[0] == '/' ? std::string(link) : Folder(p) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// The path as one absolute name: its folder made real, the name kept.
std::string CanonicalName(const std::string& path)
{
  char real[PATH_MAX];
  if (!realpath(Folder(path).c_str(), real)) return path;
  return std::string(real) + "/" + BaseName(path);
}

mode_t NewFileMode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}
}  // namespace

OutputFile::~OutputFile()
{
  Discard();
}

std::string OutputFile::Failure(const std::string& what) const
{
  std::string s = "cannot write " + mPath + ": " + what;
  if (!mTemp.empty()) s += mTargetExisted ? " (" + mPath + " is left as it was)" : " (no file was made)";
  return s;
}

bool OutputFile::Open(const std::string& path, std::string* pError)
{
  Discard();
  InstallCleanup();
  mPath = path;
  mTargetExisted = false;
  const auto fail = [&](const std::string& what) {
    *pError = "cannot write " + path + ": " + what;
    return false;
  };
  if (path.empty()) return fail("no file named");
  if (!FollowLinks(path, &mTarget)) return fail(strerror(errno));

  struct stat st;
  if (stat(mTarget.c_str(), &st) == 0)
  {
    if (S_ISDIR(st.st_mode)) return fail(mTarget == path ? "it is a folder" : "it leads to the folder " + mTarget);
    if (access(mTarget.c_str(), W_OK) != 0) return fail(std::string("the file may not be written (") + strerror(errno) + ")");
    if (!S_ISREG(st.st_mode))
    {
      // A device: written in place.
      mFd = open(mTarget.c_str(), O_WRONLY | O_CLOEXEC);
      if (mFd < 0) return fail(strerror(errno));
      return true;
    }
    mTargetExisted = true;
    mMode = st.st_mode & 07777;
    mOwner = st.st_uid;
    mGroup = st.st_gid;
  }
  else if (errno != ENOENT)
  {
    return fail(strerror(errno));
  }
  else
  {
    mMode = NewFileMode();
    mOwner = (uid_t)-1;
    mGroup = (gid_t)-1;
  }

  const std::string folder = Folder(mTarget);
  struct stat fs;
  if (stat(folder.c_str(), &fs) != 0)
    return fail(errno == ENOENT ? "the folder " + folder + " does not exist" : folder + ": " + strerror(errno));
  if (!S_ISDIR(fs.st_mode)) return fail(folder + " is not a folder");

  const std::string pattern = folder + "/." + BaseName(mTarget) + ".XXXXXX";
  if (pattern.size() >= PATH_MAX) return fail("the name is too long");
  int slot = 0;
  while (slot < kSlots && sTaken[slot]) ++slot;
  if (slot == kSlots) return fail("too many files open at once");

  SignalsHeld held;
  TempSlot& s = sTemps[slot];
  memcpy(s.path, pattern.c_str(), pattern.size() + 1);
  const int fd = mkostemp(s.path, O_CLOEXEC);
  if (fd < 0) return fail("cannot create a file in " + folder + " (" + strerror(errno) + ")");
  s.active.store(true);
  sTaken[slot] = true;
  mSlot = slot;
  mFd = fd;
  mTemp = s.path;
  return true;
}

bool OutputFile::Write(const void* data, size_t n, std::string* pError)
{
  const char* p = (const char*)data;
  while (n > 0)
  {
    const ssize_t w = write(mFd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0)
    {
      *pError = Failure(w < 0 ? strerror(errno) : "nothing could be written");
      return false;
    }
    p += w;
    n -= (size_t)w;
  }
  return true;
}

bool OutputFile::Commit(std::string* pError)
{
  if (mFd < 0)
  {
    *pError = "cannot write " + mPath + ": it was not opened";
    return false;
  }
  const auto fail = [&](const char* step) {
    *pError = Failure(std::string(step) + strerror(errno));
    Discard();
    return false;
  };
  if (mTemp.empty())
  {
    const int r = close(mFd);
    mFd = -1;
    if (r != 0) return fail("");
    return true;
  }
  // The old file's owner and permissions carry over to the new one; only a tool run as root may
  // give a file away, and for anyone else the file stays theirs.
  if (mTargetExisted && fchown(mFd, mOwner, mGroup) != 0 && errno != EPERM) return fail("");
  if (fchmod(mFd, mMode) != 0) return fail("");
  if (fsync(mFd) != 0) return fail("");
  const int r = close(mFd);
  mFd = -1;
  if (r != 0) return fail("");

  SignalsHeld held;
  if (rename(mTemp.c_str(), mTarget.c_str()) != 0) return fail("cannot put the new file in place: ");
  sTemps[mSlot].active.store(false);
  sTaken[mSlot] = false;
  mSlot = -1;
  mTemp.clear();
  return true;
}

void OutputFile::Discard()
{
  if (mFd >= 0) close(mFd);
  mFd = -1;
  if (mSlot < 0) return;
  SignalsHeld held;
  unlink(mTemp.c_str());
  sTemps[mSlot].active.store(false);
  sTaken[mSlot] = false;
  mSlot = -1;
  mTemp.clear();
}

bool SameFile(const std::string& a, const std::string& b)
{
  std::string ea, eb;
  if (!FollowLinks(a, &ea) || !FollowLinks(b, &eb)) return false;
  struct stat sa, sb;
  const bool hasA = stat(ea.c_str(), &sa) == 0, hasB = stat(eb.c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return !hasA && !hasB && CanonicalName(ea) == CanonicalName(eb);
}

}  // namespace kvtool
