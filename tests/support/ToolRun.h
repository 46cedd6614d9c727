#pragma once
// A command-line tool run as a process by a test: its exit status and what it printed (the
// command's own redirections decide which streams). A tool may run under a file-size limit, with
// SIGXFSZ ignored, so that its writes past the limit fail as on a full disk; one run in the
// background can be sent a signal, as a user's Ctrl-C.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

struct ToolRun
{
  int status = -1;  // the exit status; -1 when the tool did not exit by itself
  int killedBy = 0;  // the signal that ended it, if one did
  std::string out;
};

inline ToolRun RunTool(const std::string& command)
{
  ToolRun r;
  if (FILE* p = popen(command.c_str(), "r"))
  {
    char buf[512];
    while (fgets(buf, sizeof(buf), p)) r.out += buf;
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

// The command run by /bin/sh in a process of its own, its standard output read through a pipe. The
// shell and the tool start with every signal at its default and none blocked, as from a terminal (a
// test run in the background would otherwise pass on SIGINT ignored, and a harness SIGPIPE). Begin
// the command with "exec" for Signal to reach the tool itself.
class ToolProcess
{
public:
  // maxFileBytes >= 0 limits the size of every file the tool writes (RLIMIT_FSIZE).
  explicit ToolProcess(const std::string& command, long maxFileBytes = -1)
  {
    int fds[2];
    if (pipe(fds) != 0) return;
    mPid = fork();
    if (mPid == 0)
    {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      if (maxFileBytes >= 0)
      {
        const rlimit limit = { (rlim_t)maxFileBytes, (rlim_t)maxFileBytes };
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
      }
      for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGXFSZ || maxFileBytes < 0) signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    mOut = mPid > 0 ? fdopen(fds[0], "r") : nullptr;
    if (!mOut) close(fds[0]);
  }
  ~ToolProcess()
  {
    if (mPid > 0 && !mWaited)
    {
      kill(mPid, SIGKILL);
      Wait();
    }
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  bool Running() const { return mPid > 0 && !mWaited; }
  void Signal(int sig)
  {
    if (Running()) kill(mPid, sig);
  }
  // Reads the rest of the output and waits for the end.
  ToolRun Wait()
  {
    ToolRun r;
    if (mOut)
    {
      char buf[512];
      while (fgets(buf, sizeof(buf), mOut)) r.out += buf;
      fclose(mOut);
      mOut = nullptr;
    }
    int st = 0;
    if (mPid > 0 && !mWaited && waitpid(mPid, &st, 0) == mPid)
    {
      r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      r.killedBy = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    }
    mWaited = true;
    return r;
  }

private:
  pid_t mPid = -1;
  FILE* mOut = nullptr;
  bool mWaited = false;
};

// The command run to its end under a file-size limit (see ToolProcess).
inline ToolRun RunToolLimited(const std::string& command, long maxFileBytes)
{
  return ToolProcess(command, maxFileBytes).Wait();
}
