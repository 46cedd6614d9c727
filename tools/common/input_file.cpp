/*
 * Vets input paths before use: WhyUnreadable asks stat, then access, while ReadWholeFile opens the
 * path, refuses a folder and reads 64 KiB at a time to end of file, failing with a reason on a
 * read error or a total past maxBytes.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kvtool
{

std::string WhyUnreadable(const std::string& path)
{
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return strerror(errno);
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (access(path.c_str(), R_OK) != 0) return strerror(errno);
  return "";
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string* pBytes, std::string* pWhy)
{
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    *pWhy = strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
  {
    close(fd);
    *pWhy = "it is a folder";
    return false;
  }
  pBytes->clear();
  std::string why;
  char buf[1 << 16];
  for (;;)
  {
    const ssize_t n = read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = strerror(errno);
    else if (pBytes->size() + (size_t)n > maxBytes) why = "it holds more than " + std::to_string(maxBytes >> 20) + " MB";
    if (n <= 0 || !why.empty()) break;
    pBytes->append(buf, (size_t)n);
  }
  close(fd);
  if (!why.empty()) *pWhy = why;
  return why.empty();
}

}  // namespace kvtool
