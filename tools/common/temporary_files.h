#pragma once
// The temporary files the tools have made and not yet put in place, kept in a table that exit()
// and a signal handler read: each is removed on exit() and on every signal whose default action
// ends the process, which then ends as it would have. SIGXFSZ is ignored instead, so a file-size
// limit makes a write fail, which is reported.

#include <signal.h>

#include <string>

namespace kvtool
{

// Creates a new file ".NAME.XXXXXX" (six random characters; NAME cut short where the whole would
// pass the longest name a folder holds) in the folder open as folderFd, and enters it in the
// table. The file's descriptor, open for writing, with its name and table slot; -1 with errno set
// when none can be made (EMFILE when the table is full).
int CreateTemporary(int folderFd, const std::string& targetName, std::string* pName, int* pSlot);

// Takes a file out of the table once it is renamed or removed (with the ending signals held).
void ForgetTemporary(int slot);

// Holds the ending signals back in this thread while a temporary file is made and entered, or
// renamed or removed and let go, so that none is left behind between the two.
class SignalsHeld
{
public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
  sigset_t mOld;
};

}  // namespace kvtool
