/*
 * Walks a path's links one at a time, taking each relative target against the link's own folder,
 * and stops at the first path that is no link, does not exist or lies on a /proc filesystem.
 * Folder, BaseName and CanonicalName give the pieces and the absolute name the walk's callers
 * compare.
 */
#include "link_chain.h"

#include <libgen.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kvtool
{
namespace
{
bool IsProcFolder(const std::string& folder)
{
  struct statfs fs;
  return statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// A folder that cannot be stat'ed does not stop the walk; a sticky, world-writable one lets
// through only links owned by the effective user or by the folder's owner.
bool MayFollow(const struct stat& link, const std::string& folder)
{
  struct stat fs;
  if (stat(folder.c_str(), &fs) != 0) return true;
  const bool shared = (fs.st_mode & S_ISVTX) && (fs.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == fs.st_uid;
}
}  // namespace

std::string Folder(std::string path)
{
  return dirname(&path[0]);
}

std::string BaseName(std::string path)
{
  return basename(&path[0]);
}

bool FollowLinks(const std::string& path, LinkEnd* pEnd, std::string* pWhy)
{
  std::string p = path;
  // After 40 links without an end the chain counts as a loop (ELOOP).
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

std::string CanonicalName(const std::string& path)
{
  char real[PATH_MAX];
  if (!realpath(Folder(path).c_str(), real)) return path;
  return std::string(real) + "/" + BaseName(path);
}

}  // namespace kvtool
