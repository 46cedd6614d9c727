// The editor's own work never runs under an instance's lock, whatever road the host takes: the
// paint, the timers, the window events and the run loop report to a handler the test sets when
// their thread holds one. Editor-open, editor-idle (with the editor open, so the loop turns,
// timers fire and views paint) and editor-close drive the editors of one instance, or of two that
// share the thread, in every kind of parent: a Cocoa view in a window of the stand-ins, a Carbon
// window, and an X11 window of a virtual server (input through the server too).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <AppKit/testkit.h>
#include <Carbon/testkit.h>
#include <CoreFoundation/testkit.h>
#include <Foundation/testkit.h>

#include "FakeVstHost.h"
#include "HostedVstPlug.h"
#include "VstEditorPlug.h"
#include "VstModule.h"
#include "XTestDisplay.h"

namespace
{
std::mutex sLockedMutex;
std::vector<std::string> sLocked;

void RecordLocked(const char* entry)
{
  std::lock_guard<std::mutex> lock(sLockedMutex);
  sLocked.push_back(entry);
}

enum class EParent { kCocoa, kCarbon, kX11 };

struct Road
{
  const char* name;
  EParent parent;
  int instances;
};

class EditorLockTest : public ::testing::TestWithParam<Road>
{
protected:
  void SetUp() override
  {
    IGraphicsMac::SetLockedEditorHandler(RecordLocked);
    if (GetParam().parent == EParent::kX11)
    {
      mX = std::make_unique<XTestDisplay>();
      ASSERT_TRUE(mX->Ready()) << "no virtual X server";
    }
    for (int i = 0; i < GetParam().instances; ++i)
    {
      mPlugs.push_back(MakeHostedVstPlug<VstEditorPlug>(mHost));
      mParents.push_back(NewParent(i));
    }
  }

  void TearDown() override
  {
    for (VstEditorPlug* p : mPlugs) Dispatch(p->GetAEffect(), effClose);
    for (NSWindow* w : mCocoaWindows) w->release();
    for (WindowRef w : mCarbonWindows) DisposeWindow(w);
    FoundationTestKit::DrainImplicitPool();
    mX.reset();
    // An adopted X11 parent put the loop on the machine's clock; later tests expect the virtual one.
    CFTestUseRealClock(false);
    IGraphicsMac::SetLockedEditorHandler(nullptr);
    std::lock_guard<std::mutex> lock(sLockedMutex);
    sLocked.clear();
  }

  void* NewParent(int i)
  {
    switch (GetParam().parent)
    {
      case EParent::kCocoa:
        mCocoaWindows.push_back(AppKitTestKit::NewWindow(800, 400));
        return mCocoaWindows.back()->contentView();
      case EParent::kCarbon:
        mCarbonWindows.push_back(CarbonTestKit::NewWindow(800, 400, false));
        return mCarbonWindows.back();
      case EParent::kX11:
        return (void*)(uintptr_t)mX->NewWindow(800, 400, 0, 400 * i);
    }
    return nullptr;
  }

  // Time passes (by default enough for the repaint timers, every 1/15 s under Carbon), then the
  // host's idle call for every editor, as a Linux host's GUI thread makes them.
  void IdleAll(double seconds = 0.07)
  {
    if (GetParam().parent == EParent::kX11)
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    else
      CFTestSetClock(CFAbsoluteTimeGetCurrent() + seconds);
    for (VstEditorPlug* p : mPlugs) Dispatch(p->GetAEffect(), effEditIdle);
  }

  // The host automates parameter 0 of every instance: each editor has a control to repaint.
  void Automate(float value)
  {
    for (VstEditorPlug* p : mPlugs) p->GetAEffect()->setParameter(p->GetAEffect(), 0, value);
  }

  std::vector<std::string> Locked() const
  {
    std::lock_guard<std::mutex> lock(sLockedMutex);
    return sLocked;
  }

  std::unique_ptr<XTestDisplay> mX;
  FakeVstHost mHost;
  std::vector<VstEditorPlug*> mPlugs;
  std::vector<void*> mParents;
  std::vector<NSWindow*> mCocoaWindows;
  std::vector<WindowRef> mCarbonWindows;
};
}  // namespace

TEST_P(EditorLockTest, OpenIdleReopenAndCloseRunNoEditorWorkUnderTheLock)
{
  for (size_t i = 0; i < mPlugs.size(); ++i)
    ASSERT_EQ(Dispatch(mPlugs[i]->GetAEffect(), effEditOpen, 0, 0, mParents[i]), 1);
  for (int round = 0; round < 4; ++round)
  {
    Automate(0.2f * (float)round);
    IdleAll();
  }
  for (VstEditorPlug* p : mPlugs) EXPECT_GT(p->mSpy->mDraws, 0) << "the idle calls painted every editor";

  if (GetParam().parent == EParent::kX11)
  {
    // A click on the first editor, handled in the next turn of the loop.
    mX->MoveTo(100, 100);
    mX->Press(1);
    mX->Release(1);
    IdleAll();
    EXPECT_EQ(mHost.EditsOf(0), (std::vector<std::string>{ "automate", "begin", "end" }));
  }

  // Editor-open again with the editor open, then closed between two idles: the closed editor is
  // never painted again.
  for (size_t i = 0; i < mPlugs.size(); ++i)
    ASSERT_EQ(Dispatch(mPlugs[i]->GetAEffect(), effEditOpen, 0, 0, mParents[i]), 1);
  Automate(0.9f);
  IdleAll();
  for (VstEditorPlug* p : mPlugs) EXPECT_EQ(Dispatch(p->GetAEffect(), effEditClose), 1);
  std::vector<int> drawsAtClose;
  for (VstEditorPlug* p : mPlugs) drawsAtClose.push_back(p->mSpy->mDraws);
  Automate(0.1f);
  IdleAll();
  for (size_t i = 0; i < mPlugs.size(); ++i) EXPECT_EQ(mPlugs[i]->mSpy->mDraws, drawsAtClose[i]);

  EXPECT_EQ(Locked(), std::vector<std::string>{}) << "editor work that ran while its thread held a lock";
  EXPECT_EQ(mHost.EditsUnderALock(), 0) << "edits the host heard while the plug-in's thread held its lock";
}

// A host that closes an editor from a second thread while its GUI thread goes on idling, and
// an automation thread keeps every editor repainting: the close waits for the idle's turn of the
// loop and the turn for the close, on every road, so neither touches a view, pane or connection the
// other has let go.
TEST_P(EditorLockTest, EditorsClosedFromASecondThreadWhileTheFirstIdles)
{
  std::atomic<bool> stop{ false };
  std::thread automation([&] {
    for (int i = 0; !stop.load(); ++i)
    {
      Automate((float)(i % 10) / 10.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (int cycle = 0; cycle < 20; ++cycle)
  {
    for (size_t i = 0; i < mPlugs.size(); ++i)
      ASSERT_EQ(Dispatch(mPlugs[i]->GetAEffect(), effEditOpen, 0, 0, mParents[i]), 1);
    std::atomic<bool> closed{ false };
    std::thread closer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2 + cycle % 7));
      for (VstEditorPlug* p : mPlugs) EXPECT_EQ(Dispatch(p->GetAEffect(), effEditClose), 1);
      closed.store(true);
    });
    while (!closed.load()) IdleAll(0.002);
    closer.join();
  }
  stop.store(true);
  automation.join();
  for (VstEditorPlug* p : mPlugs) EXPECT_FALSE(p->Graphics()->WindowIsOpen());
  EXPECT_EQ(Locked(), std::vector<std::string>{}) << "editor work that ran while its thread held a lock";
}

INSTANTIATE_TEST_SUITE_P(Roads, EditorLockTest,
                         ::testing::Values(Road{ "CocoaView", EParent::kCocoa, 1 },
                                           Road{ "TwoCocoaViewsOnOneThread", EParent::kCocoa, 2 },
                                           Road{ "CarbonPane", EParent::kCarbon, 1 },
                                           Road{ "X11", EParent::kX11, 1 },
                                           Road{ "TwoX11EditorsOnOneThread", EParent::kX11, 2 }),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });
