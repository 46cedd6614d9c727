#include "output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <libgen.h>
#include <limits.h>
#include <linux/magic.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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
// The temporary files not yet committed, for the signal handler and exit(): fixed storage, which
// a handler may read, and a flag it reads atomically. A slot is filled before its flag is set and
// the flag cleared before the slot is used again.
struct TempSlot
{
  std::atomic<bool> active{ false };
  int folder = -1;  // held open by the OutputFile while the slot is active
  char name[NAME_MAX + 1];
};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flags");
constexpr int kSlots = 8;
TempSlot sTemps[kSlots];
bool sTaken[kSlots];  // by an OutputFile; touched only by the thread that opens and commits

// Every signal whose default action ends the process, but SIGXFSZ, which the tools ignore (a
// file-size limit then fails the write, which is reported), and SIGKILL and SIGSTOP, which cannot
// be caught; the real-time signals besides.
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

// Holds the ending signals back in this thread while a temporary file is made and entered, or
// renamed and let go, so that none is left behind between the two.
class SignalsHeld
{
public:
  SignalsHeld() { pthread_sigmask(SIG_BLOCK, &EndingSignals(), &mOld); }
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

bool IsProcFolder(const std::string& folder)
{
  struct statfs fs;
  return statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// The system's protected_symlinks rule: a link in a sticky folder anyone may write to is followed
// only when it is the follower's or the folder owner's, so that no one plants a link there that
// leads another user's write elsewhere.
bool MayFollow(const struct stat& link, const std::string& folder)
{
  struct stat fs;
  if (stat(folder.c_str(), &fs) != 0) return true;
  const bool shared = (fs.st_mode & S_ISVTX) && (fs.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == fs.st_uid;
}

// Where a chain of links ends (the path itself when it is no link). A link under /proc names no
// file by its text (a pipe, a deleted file): the chain stops there, inProc set.
struct LinkEnd
{
  std::string path;
  bool inProc = false;
};

// False with the reason for a loop, a link that cannot be read or one that may not be followed.
bool FollowLinks(const std::string& path, LinkEnd* pEnd, std::string* pWhy)
{
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops)
  {
    const std::string folder = Folder(p);
    pEnd->path = p;
    pEnd->inProc = IsProcFolder(folder);
    struct stat st;
    if (pEnd->inProc || lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (!MayFollow(st, folder))
    {
      *pWhy = (p == path ? "it" : p) + " is a link in " + folder +
              ", a sticky folder anyone may write to, and belongs neither to you nor to the folder's owner: "
              "it is not followed";
      return false;
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(p.c_str(), link, sizeof(link) - 1);
    if (n < 0)
    {
      *pWhy = strerror(errno);
      return false;
    }
    link[n] = 0;
    p = link[0] == '/' ? std::string(link) : folder + "/" + link;
  }
  *pWhy = strerror(ELOOP);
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

// ".NAME." before six random characters; the name is cut (at a character's start) where the
// whole would pass the longest name a folder holds.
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

// Six characters from a random number, which it steps on for the next try.
std::string RandomSuffix(uint64_t* pState)
{
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  *pState = *pState * 6364136223846793005ull + 1442695040888963407ull;
  std::string s;
  for (uint64_t x = *pState >> 16; s.size() < 6; x /= sizeof(kChars) - 1) s += kChars[x % (sizeof(kChars) - 1)];
  return s;
}

uint64_t RandomSeed()
{
  uint64_t seed = 0;
  if (getrandom(&seed, sizeof(seed), GRND_NONBLOCK) == (ssize_t)sizeof(seed)) return seed;
  timespec t = {};
  clock_gettime(CLOCK_REALTIME, &t);
  return ((uint64_t)getpid() << 32) ^ (uint64_t)t.tv_nsec ^ (uint64_t)t.tv_sec;
}

std::string UserName(uid_t uid)
{
  const passwd* p = getpwuid(uid);
  return p ? p->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid)
{
  const group* g = getgrgid(gid);
  return g ? g->gr_name : std::to_string(gid);
}

constexpr const char* kCannotSeek = "it is a pipe or terminal, which cannot seek back to finish this type of file";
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

bool OutputFile::Open(const std::string& path, std::string* pError, bool mustSeek)
{
  Discard();
  InstallCleanup();
  mPath = path;
  mTargetExisted = false;
  mNotice.clear();
  const auto fail = [&](const std::string& what) {
    Discard();
    *pError = "cannot write " + path + ": " + what;
    return false;
  };
  if (path.empty()) return fail("no file named");
  LinkEnd end;
  std::string why;
  if (!FollowLinks(path, &end, &why)) return fail(why);
  const std::string inProc = "it leads into /proc (" + end.path + "), where no file can be ";

  // File or device as the system resolves the path, through every link.
  struct stat st;
  if (stat(path.c_str(), &st) == 0)
  {
    if (S_ISDIR(st.st_mode)) return fail(end.path == path ? "it is a folder" : "it leads to the folder " + end.path);
    if (access(path.c_str(), W_OK) != 0) return fail(std::string("the file may not be written (") + strerror(errno) + ")");
    if (!S_ISREG(st.st_mode)) return OpenInPlace(st.st_mode, mustSeek, &why) || fail(why);
    if (end.inProc) return fail(inProc + "replaced");
    struct stat endSt;
    if (stat(end.path.c_str(), &endSt) != 0 || endSt.st_dev != st.st_dev || endSt.st_ino != st.st_ino)
      return fail("the link changed while it was followed");
    mTargetExisted = true;
    mMode = st.st_mode & 07777;
    mOwner = st.st_uid;
    mGroup = st.st_gid;
  }
  else if (errno != ENOENT)
  {
    return fail(strerror(errno));
  }
  else if (end.inProc)
  {
    return fail(inProc + "made");
  }
  else
  {
    mMode = NewFileMode();
    mOwner = (uid_t)-1;
    mGroup = (gid_t)-1;
  }

  // The folder is held from here on: the temporary file is made, renamed and removed in it by
  // its descriptor, whatever the working directory becomes.
  const std::string folder = Folder(end.path);
  mFolderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (mFolderFd < 0)
    return fail(errno == ENOENT    ? "the folder " + folder + " does not exist"
                : errno == ENOTDIR ? folder + " is not a folder"
                                   : folder + ": " + strerror(errno));
  char real[PATH_MAX];
  if (!realpath(folder.c_str(), real)) return fail(folder + ": " + strerror(errno));
  mName = BaseName(end.path);
  const std::string stem = TemporaryStem(mName);
  if (strlen(real) + 1 + stem.size() + 6 >= PATH_MAX) return fail("the name is too long");
  int slot = 0;
  while (slot < kSlots && sTaken[slot]) ++slot;
  if (slot == kSlots) return fail("too many files open at once");

  SignalsHeld held;
  TempSlot& s = sTemps[slot];
  s.folder = mFolderFd;
  uint64_t random = RandomSeed();
  int fd = -1;
  for (int tries = 0; tries < 100 && fd < 0; ++tries)
  {
    const std::string name = stem + RandomSuffix(&random);
    memcpy(s.name, name.c_str(), name.size() + 1);
    fd = openat(mFolderFd, s.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot create a file in " + folder + " (" + strerror(errno) + ")");
  s.active.store(true);
  sTaken[slot] = true;
  mSlot = slot;
  mFd = fd;
  mTempName = s.name;
  mTemp = std::string(real) + "/" + mTempName;
  return true;
}

bool OutputFile::OpenInPlace(mode_t type, bool mustSeek, std::string* pWhy)
{
  // A pipe is refused before it is opened: the reader at its other end sees nothing at all.
  if (mustSeek && (S_ISFIFO(type) || S_ISSOCK(type)))
  {
    *pWhy = kCannotSeek;
    return false;
  }
  mFd = open(mPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (mFd < 0)
  {
    *pWhy = strerror(errno);
    return false;
  }
  if (mustSeek && lseek(mFd, 0, SEEK_CUR) < 0)
  {
    close(mFd);
    mFd = -1;
    *pWhy = kCannotSeek;
    return false;
  }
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

// The old file's owner and group carry over to the new one where the writer may set them: root
// both, anyone else the group when a member of it. A new group never gets the old group's
// permissions: it has those others had. What could not be kept is said in the notice.
mode_t OutputFile::KeepOwnerAndGroup()
{
  if (fchown(mFd, mOwner, mGroup) != 0)
  {
    const int failed = fchown(mFd, (uid_t)-1, mGroup);  // the group alone, which a member may set
    (void)failed;  // what was kept is read back below
  }
  struct stat now;
  if (fstat(mFd, &now) != 0)
  {
    now.st_uid = geteuid();
    now.st_gid = getegid();
  }
  mode_t mode = mMode;
  std::string lost;
  if (now.st_uid != mOwner)
  {
    mode &= ~S_ISUID;
    lost = "user " + UserName(now.st_uid) + ", not " + UserName(mOwner) + " (only root may give a file to another user)";
  }
  if (now.st_gid != mGroup)
  {
    mode = (mode & ~(S_ISGID | S_IRWXG)) | ((mode & S_IRWXO) << 3);
    lost += (lost.empty() ? "" : ", and to ") + std::string("group ") + GroupName(now.st_gid) + ", not " +
            GroupName(mGroup) + " (a group of which you are no member), which has the permissions of others";
  }
  if (!lost.empty()) mNotice = mPath + " now belongs to " + lost;
  return mode;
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
  const mode_t mode = mTargetExisted ? KeepOwnerAndGroup() : mMode;
  if (fchmod(mFd, mode) != 0) return fail("");
  if (fsync(mFd) != 0) return fail("");
  const int r = close(mFd);
  mFd = -1;
  if (r != 0) return fail("");

  SignalsHeld held;
  if (renameat(mFolderFd, mTempName.c_str(), mFolderFd, mName.c_str()) != 0)
    return fail("cannot put the new file in place: ");
  ReleaseTemporary();
  return true;
}

void OutputFile::Discard()
{
  if (mFd >= 0) close(mFd);
  mFd = -1;
  if (mSlot >= 0)
  {
    SignalsHeld held;
    unlinkat(mFolderFd, mTempName.c_str(), 0);
    ReleaseTemporary();
  }
  if (mFolderFd >= 0) close(mFolderFd);
  mFolderFd = -1;
}

void OutputFile::ReleaseTemporary()
{
  sTemps[mSlot].active.store(false);
  sTaken[mSlot] = false;
  mSlot = -1;
  mTemp.clear();
  mTempName.clear();
  close(mFolderFd);
  mFolderFd = -1;
}

bool SameFile(const std::string& a, const std::string& b)
{
  struct stat sa, sb;
  const bool hasA = stat(a.c_str(), &sa) == 0, hasB = stat(b.c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA || hasB) return false;
  LinkEnd ea, eb;
  std::string why;
  return FollowLinks(a, &ea, &why) && FollowLinks(b, &eb, &why) && CanonicalName(ea.path) == CanonicalName(eb.path);
}

}  // namespace kvtool
