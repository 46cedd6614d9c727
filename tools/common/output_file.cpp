/*
 * Carries an OutputFile from Open to Commit or Discard. Open resolves the target through
 * FollowLinks and stat and records the old file's mode, owner and group, or a new file's mode. It
 * then opens a device or pipe in place, or holds the folder by descriptor and creates a temporary
 * file there. Write loops until every byte is out, and Commit sets the mode, syncs, closes and
 * renames the temporary file over the target. Discard, run by the destructor and by failures in
 * Open and Commit, closes and unlinks what is left.
 */
#include "output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link_chain.h"
#include "temporary_files.h"

namespace kvtool
{
namespace
{
mode_t NewFileMode()
{
  // umask can only be read by setting it, so it is set to 0 and put straight back; a mask of 022
  // gives 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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
  // stat follows every link, so st describes the final target while end.path is the last link's
  // path; anything neither a regular file nor a folder goes to OpenInPlace.
  if (stat(path.c_str(), &st) == 0)
  {
    if (S_ISDIR(st.st_mode)) return fail(end.path == path ? "it is a folder" : "it leads to the folder " + end.path);
    if (access(path.c_str(), W_OK) != 0) return fail(std::string("the file may not be written (") + strerror(errno) + ")");
    if (!S_ISREG(st.st_mode)) return OpenInPlace(st.st_mode, mustSeek, &why) || fail(why);
    if (end.inProc) return fail(inProc + "replaced");
    struct stat endSt;
    // FollowLinks and stat resolve the path separately; a different device or inode means a link
    // changed between them, and the folder found would not hold the file.
    if (stat(end.path.c_str(), &endSt) != 0 || endSt.st_dev != st.st_dev || endSt.st_ino != st.st_ino)
      return fail("the link changed while it was followed");
    mTargetExisted = true;
    // The permission bits with setuid, setgid and sticky, given back to the new file by Commit.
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
  const int fd = CreateTemporary(mFolderFd, mName, &mTempName, &mSlot);
  if (fd < 0) return fail("cannot create a file in " + folder + " (" + strerror(errno) + ")");
  mFd = fd;
  mTemp = std::string(real) + "/" + mTempName;
  if (mTemp.size() >= PATH_MAX) return fail("the name is too long");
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
  // A pipe or terminal fails lseek; a regular file or seekable device passes.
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
    // If setting both fails, the group alone is tried; fstat then shows what the file really has.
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
    // The setuid bit belonged to the old owner, so it is dropped when the owner differs.
    mode &= ~S_ISUID;
    lost = "user " + UserName(now.st_uid) + ", not " + UserName(mOwner) + " (only root may give a file to another user)";
  }
  if (now.st_gid != mGroup)
  {
    // Example: old mode 0754 with the group not kept: setgid and the group bits are cleared to
    // 0704, then others' 04 shifted into the group place gives 0744.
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
  // In place there is no rename: only the close's result is left to check.
  if (mTemp.empty())
  {
    const int r = close(mFd);
    mFd = -1;
    if (r != 0) return fail("");
    return true;
  }
  // Mode, sync and close come before the rename, so the target's name shows only a new file
  // already complete on disk.
  const mode_t mode = mTargetExisted ? KeepOwnerAndGroup() : mMode;
  if (fchmod(mFd, mode) != 0) return fail("");
  if (fsync(mFd) != 0) return fail("");
  const int r = close(mFd);
  mFd = -1;
  if (r != 0) return fail("");

  SignalsHeld held;
  // renameat on the held folder descriptor replaces the target atomically, whatever the working
  // directory is now; the slot is released only after it succeeds.
  if (renameat(mFolderFd, mTempName.c_str(), mFolderFd, mName.c_str()) != 0)
    return fail("cannot put the new file in place: ");
  ReleaseTemporary();
  return true;
}

void OutputFile::Discard()
{
  if (mFd >= 0) close(mFd);
  mFd = -1;
  // mSlot is set only while a temporary file exists, so a device opened in place is closed but
  // nothing is unlinked.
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
  ForgetTemporary(mSlot);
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
  // Both exist: same device and inode. One exists: different. Neither: the canonical names of
  // their link ends are compared, so out.wav and ./out.wav match.
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA || hasB) return false;
  LinkEnd ea, eb;
  std::string why;
  return FollowLinks(a, &ea, &why) && FollowLinks(b, &eb, &why) && CanonicalName(ea.path) == CanonicalName(eb.path);
}

}  // namespace kvtool
