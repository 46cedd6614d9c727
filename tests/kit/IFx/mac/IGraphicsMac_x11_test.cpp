// The VST test plug-in's editor in an X11 window of a virtual server the test starts, in process:
// the host closing the editor from inside a press that comes through the server, and sizes the
// edit rectangle cannot hold refused, with the editor's view left as it was.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <Cocoa/Cocoa.h>
#include <Foundation/testkit.h>

#include "FakeVstHost.h"
#include "HostedVstPlug.h"
#include "VstEditorPlug.h"
#include "VstModule.h"
#include "XTestDisplay.h"

namespace
{
class VstEditorX11Test : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mX.Ready()) << "no virtual X server";
    mPlug = MakeHostedVstPlug<VstEditorPlug>(mHost);
    mEffect = mPlug->GetAEffect();
    mWindow = mX.NewWindow(800, 400);
  }
  void TearDown() override
  {
    if (mEffect) Dispatch(mEffect, effClose);
    FoundationTestKit::DrainImplicitPool();
  }

  bool Open() { return Dispatch(mEffect, effEditOpen, 0, 0, (void*)(uintptr_t)mWindow) == 1; }

  // Host idle calls at 30 Hz, which take the server's input.
  void Idle(int calls)
  {
    for (int i = 0; i < calls; ++i)
    {
      Dispatch(mEffect, effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(34));
    }
  }

  XTestDisplay mX;
  FakeVstHost mHost;
  VstEditorPlug* mPlug = nullptr;
  AEffect* mEffect = nullptr;
  xcb_window_t mWindow = 0;
};
}  // namespace

// On the value the press sends (automate) or on the begin that follows it: every begin the host
// hears gets its end, once, right after it; the release that follows adds nothing.
TEST_F(VstEditorX11Test, TheHostClosingTheEditorInsideAPress)
{
  struct Case
  {
    VstInt32 closeOn;
    std::vector<std::string> edits;
  } cases[] = {
    { audioMasterAutomate, { "automate" } },
    { audioMasterBeginEdit, { "automate", "begin", "end" } },
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(Open());
    Idle(2);
    mHost.Clear();
    bool closed = false;
    mHost.CloseEditorOn(c.closeOn, &closed);
    mX.MoveTo(100, 100);
    mX.Press(1);
    for (int i = 0; i < 30 && !closed; ++i) Idle(1);
    mHost.mReaction = nullptr;
    EXPECT_TRUE(closed);
    EXPECT_FALSE(mPlug->Graphics()->WindowIsOpen());
    EXPECT_EQ(mHost.EditsOf(0), c.edits) << c.closeOn;
    mX.Release(1);
    Idle(2);
    EXPECT_EQ(Dispatch(mEffect, effEditClose), 1);
    EXPECT_EQ(mHost.EditsOf(0), c.edits) << c.closeOn << ": nothing more";
    EXPECT_EQ(mX.CountWindows(mWindow), 0);
  }
}

// A size beyond the edit rectangle's 16-bit edges changes neither the rectangle the host reads nor
// the editor's view; a size that fits changes both.
TEST_F(VstEditorX11Test, SizesTheEditRectangleCannotHoldAreRefused)
{
  ASSERT_TRUE(Open());
  Idle(2);
  IGraphicsMac* pGraphics = mPlug->Graphics();
  NSView* view = static_cast<NSView*>(pGraphics->GetWindow());
  ASSERT_NE(view, nullptr);
  ERect* pRect = nullptr;
  ASSERT_EQ(Dispatch(mEffect, effEditGetRect, 0, 0, &pRect), 1);
  for (const auto& size : { std::make_pair(40000, 300), std::make_pair(300, 65536 + 400), std::make_pair(46341, 46341) })
  {
    pGraphics->Resize(size.first, size.second);
    Idle(1);
    EXPECT_EQ(pRect->right, 800) << size.first << " x " << size.second;
    EXPECT_EQ(pRect->bottom, 400) << size.first << " x " << size.second;
    EXPECT_TRUE(NSEqualRects(view->frame(), NSMakeRect(0, 0, 800, 400))) << size.first << " x " << size.second;
  }
  pGraphics->Resize(600, 300);
  Idle(1);
  EXPECT_EQ(pRect->right, 600);
  EXPECT_EQ(pRect->bottom, 300);
  EXPECT_TRUE(NSEqualRects(view->frame(), NSMakeRect(0, 0, 600, 300)));
  EXPECT_EQ(Dispatch(mEffect, effEditClose), 1);
}
