#pragma once
// The editor's lock: its work on the host's GUI side runs one call at a time in this module, on
// whatever threads a host sends it. The editor opcodes (open, close, idle with its turn of the run
// loop), a plug-in's deletion and the entries of the editor's views and panes (paint, timers,
// input) hold it for their whole run. One turn of a thread's run loop paints every editor of that
// thread, whichever instance it belongs to, so one lock serves the module rather than one per
// instance. The audio thread never takes it, and it is no KIT_Mutex: holding it is not holding a
// lock the audio may wait for. A thread that holds both it and an instance mutex took it first.

#include <mutex>

#include "mutex.h"

class KIT_EditorLock
{
public:
  // Waits for the lock, except on a thread that holds a KIT_Mutex (a host calling in from inside
  // one of our locked calls): an editor call on another thread may hold this lock while it waits
  // for that mutex, so such a thread takes the lock only when it is free, and goes without it
  // (Owns() false) otherwise.
  KIT_EditorLock()
  {
    if (KIT_Mutex::HeldByThisThread() == 0)
    {
      Lock().lock();
      mOwns = true;
    }
    else
    {
      mOwns = Lock().try_lock();
    }
  }
  ~KIT_EditorLock()
  {
    if (mOwns) Lock().unlock();
  }

  KIT_EditorLock(const KIT_EditorLock&) = delete;
  KIT_EditorLock& operator=(const KIT_EditorLock&) = delete;

  bool Owns() const { return mOwns; }

private:
  // One for the module: each plug-in bundle is built with hidden symbols, so it has its own.
  static std::recursive_mutex& Lock()
  {
    static std::recursive_mutex sLock;
    return sLock;
  }

  bool mOwns = false;
};
