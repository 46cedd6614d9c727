#pragma once
// A user's file written as careful tools write one. Before any work is done the target is checked
// (its folder exists, it is no folder, an existing file may be written) and a temporary file is
// made beside it; the data goes into the temporary file, which is flushed, closed and only then
// renamed over the target. The target is so at every moment either as it was or the complete new
// file. The folder is held open from the start, so a later change of the working directory (a
// plug-in's chdir) changes nothing. On a failure, on exit() and on every signal whose default ends
// the process the temporary file is removed; the tools ignore SIGXFSZ, so a file-size limit makes a
// write fail instead of killing them. The new file keeps the old one's owner and group where the
// writer may set them, and says where it cannot (Notice).
//
// A link is followed: the file it names is replaced and the link stays. Whether the link leads to
// a file or a device is asked of the system (stat through the link). A target that is a device or
// pipe rather than a file (a link to /dev/full) has no folder to hold a temporary file: it is
// written in place, every write and the close checked. A link into /proc is not followed to a
// file (its text names no file that can be replaced), and a link in a sticky folder anyone may
// write to is followed only when it is the writer's or the folder owner's, as the system's
// protected_symlinks rule has it.

#include <sys/types.h>

#include <string>

namespace kvtool
{

class OutputFile
{
public:
  OutputFile() = default;
  ~OutputFile();  // discards what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and creates the temporary file; false with a reason naming the path. With
  // mustSeek (a WAV or AIFF file, whose header is finished last by seeking back to it) a target
  // that cannot seek, a pipe or terminal, is refused before anything is written into it.
  bool Open(const std::string& path, std::string* pError, bool mustSeek = false);
  bool IsOpen() const { return mFd >= 0; }
  const std::string& Path() const { return mPath; }  // as given
  // The descriptor to write through, positioned at the start.
  int Descriptor() const { return mFd; }
  // The file the data goes to before Commit, to read it back: the temporary file's absolute name,
  // or empty for a device written in place.
  const std::string& WorkingPath() const { return mTemp; }

  // Writes all n bytes; false with a reason.
  bool Write(const void* data, size_t n, std::string* pError);
  // Flushes and closes the file and puts it in the target's place; false with a reason (the
  // temporary file is then removed and the target left as it was).
  bool Commit(std::string* pError);
  // Removes the temporary file; the target stays as it was.
  void Discard();

  // A failure's reason: "cannot write PATH: what" and what became of the target.
  std::string Failure(const std::string& what) const;
  // After Commit, what the user should know of a file replaced: that its owner or group could not
  // be kept. Empty when both were.
  const std::string& Notice() const { return mNotice; }

private:
  bool OpenInPlace(mode_t type, bool mustSeek, std::string* pWhy);
  mode_t KeepOwnerAndGroup();
  void ReleaseTemporary();  // the slot and the folder, once the temporary file is gone or renamed

  std::string mPath;      // as given
  std::string mName;      // the target's name in its folder
  std::string mTempName;  // the temporary file's name in the same folder
  std::string mTemp;      // its absolute name
  std::string mNotice;
  int mFd = -1;
  int mFolderFd = -1;
  int mSlot = -1;  // in the table the signal handler reads
  bool mTargetExisted = false;
  mode_t mMode = 0666;
  uid_t mOwner = (uid_t)-1;
  gid_t mGroup = (gid_t)-1;
};

// Whether two paths name one file (links followed), existing or yet to be made.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace kvtool
