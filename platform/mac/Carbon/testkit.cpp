// The test kit: windows, input and drawing as a window system would give them, and readers.

#include "testkit.h"

#include <mutex>

#include "CarbonInternal.h"

using CarbonRegistry::Live;

namespace
{
// Guards sLastUserPane, which CarbonRecordUserPane writes and LastUserPane reads, so a reader on
// another thread gets the three fields of one request together.
std::mutex sUserPaneLock;
// Until CarbonRecordUserPane first runs, LastUserPane answers made false, features 0 and an
// all-zero rectangle.
CarbonTestKit::UserPaneRequest sLastUserPane = {false, 0, {0, 0, 0, 0}};

// Makes one event of the given class and kind, lets fill set its parameters from args, and sends
// it to the window's target. It answers paramErr for a window without a target and memFullErr when
// the event cannot be made; otherwise it answers the handler chain's status. The event is released
// once sending returns.
OSStatus Send(WindowRef window, UInt32 eventClass, UInt32 kind, void (*fill)(EventRef, const void*), const void* args)
{
  EventTargetRef target = GetWindowEventTarget(window);
  if (!target) return paramErr;
  EventRef e = nullptr;
  if (CreateEvent(nullptr, eventClass, kind, 0, 0, &e) != noErr) return memFullErr;
  fill(e, args);
  const OSStatus status = SendEventToEventTarget(e, target);
  ReleaseEvent(e);
  return status;
}

// mButton, mCount and mWheel choose which optional parameters FillMouse adds; the rest are always
// set.
struct MouseArgs
{
  HIPoint mWindow;
  HIPoint mGlobal;
  UInt32 mModifiers;
  UInt32 mClickCount;
  bool mButton;
  bool mCount;
  UInt16 mAxis;
  SInt32 mDelta;
  bool mWheel;
};

// Location and modifiers go on every mouse event. The primary button goes on only with mButton,
// the click count only with mCount, and axis and delta only with mWheel.
void FillMouse(EventRef e, const void* p)
{
  const MouseArgs& a = *static_cast<const MouseArgs*>(p);
  SetEventParameter(e, kEventParamWindowMouseLocation, typeHIPoint, sizeof(HIPoint), &a.mWindow);
  SetEventParameter(e, kEventParamMouseLocation, typeHIPoint, sizeof(HIPoint), &a.mGlobal);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof(UInt32), &a.mModifiers);
  if (a.mButton)
  {
    const EventMouseButton button = kEventMouseButtonPrimary;
    SetEventParameter(e, kEventParamMouseButton, typeMouseButton, sizeof(button), &button);
  }
  if (a.mCount) SetEventParameter(e, kEventParamClickCount, typeUInt32, sizeof(UInt32), &a.mClickCount);
  if (a.mWheel)
  {
    SetEventParameter(e, kEventParamMouseWheelAxis, typeMouseWheelAxis, sizeof(UInt16), &a.mAxis);
    SetEventParameter(e, kEventParamMouseWheelDelta, typeSInt32, sizeof(SInt32), &a.mDelta);
  }
}

// The global point is the window point moved by the content's top-left corner. With NewWindow's
// corner at (100, 100), window point (10, 20) becomes global (110, 120). A window whose content
// bounds cannot be read gets paramErr and no event.
OSStatus SendMouse(WindowRef w, UInt32 kind, double x, double y, UInt32 modifiers, UInt32 clickCount, bool button,
                   bool count, UInt16 axis = 0, SInt32 delta = 0, bool wheel = false)
{
  Rect content;
  if (GetWindowBounds(w, kWindowContentRgn, &content) != noErr) return paramErr;
  const MouseArgs args = {HIPoint{x, y}, HIPoint{x + content.left, y + content.top}, modifiers, clickCount, button,
                          count, axis, delta, wheel};
  return Send(w, kEventClassMouse, kind, FillMouse, &args);
}

struct KeyArgs
{
  UInt32 mCode;
  UInt32 mModifiers;
};

void FillKey(EventRef e, const void* p)
{
  const KeyArgs& a = *static_cast<const KeyArgs*>(p);
  SetEventParameter(e, kEventParamKeyCode, typeUInt32, sizeof(UInt32), &a.mCode);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof(UInt32), &a.mModifiers);
}

// Every control of a window, parents before children.
void PreOrder(OpaqueControlRef* c, std::vector<std::pair<OpaqueControlRef*, uint64_t>>* out)
{
  out->push_back({c, c->mSerial});
  for (OpaqueControlRef* child : c->mChildren) PreOrder(child, out);
}
}  // namespace

void CarbonRecordUserPane(bool made, UInt32 features, const Rect& bounds)
{
  std::lock_guard<std::mutex> lock(sUserPaneLock);
  sLastUserPane = CarbonTestKit::UserPaneRequest{made, features, bounds};
}

namespace CarbonTestKit
{
WindowRef NewWindow(int w, int h, bool composited)
{
  // A Rect's sides are shorts, so the far corner must stay at or below 32767. With kWindowLeft
  // 100, w = 32667 gives right 32767 and passes, while w = 32668 is refused.
  if (w <= 0 || h <= 0 || w > 32767 - kWindowLeft || h > 32767 - kWindowTop) return nullptr;
  const Rect content = {kWindowTop, kWindowLeft, (short)(kWindowTop + h), (short)(kWindowLeft + w)};
  WindowAttributes attributes = kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute;
  if (composited) attributes |= kWindowCompositingAttribute;
  WindowRef window = nullptr;
  return CreateNewWindow(kDocumentWindowClass, attributes, &content, &window) == noErr ? window : nullptr;
}

OSStatus MouseDown(WindowRef w, double x, double y, UInt32 modifiers, UInt32 clickCount)
{
  return SendMouse(w, kEventMouseDown, x, y, modifiers, clickCount, true, true);
}

OSStatus MouseUp(WindowRef w, double x, double y, UInt32 modifiers, UInt32 clickCount)
{
  return SendMouse(w, kEventMouseUp, x, y, modifiers, clickCount, true, true);
}

OSStatus MouseMoved(WindowRef w, double x, double y, UInt32 modifiers)
{
  return SendMouse(w, kEventMouseMoved, x, y, modifiers, 0, false, false);
}

OSStatus MouseDragged(WindowRef w, double x, double y, UInt32 modifiers)
{
  return SendMouse(w, kEventMouseDragged, x, y, modifiers, 0, true, false);
}

OSStatus Click(WindowRef w, double x, double y, UInt32 modifiers, UInt32 clickCount)
{
  // The up is sent even when the down fails, so handlers always see both halves. The down's status
  // takes precedence in the answer.
  const OSStatus down = MouseDown(w, x, y, modifiers, clickCount);
  const OSStatus up = MouseUp(w, x, y, modifiers, clickCount);
  return down != noErr ? down : up;
}

OSStatus Wheel(WindowRef w, double x, double y, UInt32 modifiers, UInt16 axis, SInt32 delta)
{
  // A wheel event carries no button and no click count, only axis and delta.
  return SendMouse(w, kEventMouseWheelMoved, x, y, modifiers, 0, false, false, axis, delta, true);
}

OSStatus Key(WindowRef w, UInt32 keyCode, UInt32 modifiers)
{
  const KeyArgs args = {keyCode, modifiers};
  return Send(w, kEventClassKeyboard, kEventRawKeyDown, FillKey, &args);
}

OSStatus KeyUp(WindowRef w, UInt32 keyCode, UInt32 modifiers)
{
  const KeyArgs args = {keyCode, modifiers};
  return Send(w, kEventClassKeyboard, kEventRawKeyUp, FillKey, &args);
}

OSStatus Draw(ControlRef control, const Rect* regionOrNull)
{
  OpaqueControlRef* c = Live(CarbonRegistry::kControl, control);
  if (!c) return paramErr;
  return CarbonDrawControl(c, regionOrNull);
}

// Answers 0 for an unknown window, a window without compositing or a window without a root view.
int Update(WindowRef window)
{
  OpaqueWindowPtr* w = Live(CarbonRegistry::kWindow, window);
  if (!w || !w->Composited() || !w->mRoot) return 0;
  std::vector<std::pair<OpaqueControlRef*, uint64_t>> views;
  // Gathers each view with its serial before any drawing, because a draw handler may dispose views
  // or make new ones while the loop runs.
  PreOrder(w->mRoot, &views);
  int drawn = 0;
  for (const auto& v : views)
  {
    // A view disposed during an earlier draw, or an address now reused by a newer control, fails
    // the serial check and is skipped.
    if (!CarbonRegistry::Alive(CarbonRegistry::kControl, v.first, v.second)) continue;
    const HIRect area = v.first->mNeedsDisplay;
    if (CarbonIsEmpty(area)) continue;
    // The area is cleared before the draw, so an invalidation made by the handler while it draws
    // stays pending for the next Update.
    v.first->mNeedsDisplay = CGRectMake(0, 0, 0, 0);
    const Rect region = CarbonHIToRect(area);
    CarbonDrawControl(v.first, &region);
    ++drawn;
  }
  return drawn;
}

const uint8_t* WindowPixels(WindowRef window, int* width, int* height, int* rowBytes)
{
  const OpaqueWindowPtr* w = Live(CarbonRegistry::kWindow, window);
  // Each out-pointer may be null; only the ones given are filled.
  if (!w) return nullptr;
  if (width) *width = (int)CGBitmapContextGetWidth(w->mBacking);
  if (height) *height = (int)CGBitmapContextGetHeight(w->mBacking);
  if (rowBytes) *rowBytes = (int)CGBitmapContextGetBytesPerRow(w->mBacking);
  return static_cast<const uint8_t*>(CGBitmapContextGetData(w->mBacking));
}

uint32_t WindowPixel(WindowRef window, int x, int y)
{
  int w = 0, h = 0, rowBytes = 0;
  const uint8_t* pixels = WindowPixels(window, &w, &h, &rowBytes);
  if (!pixels || x < 0 || y < 0 || x >= w || y >= h) return 0;
  // For example, with rowBytes 400, pixel (3, 2) starts at byte 2 * 400 + 3 * 4 = 812. Its four
  // bytes A, R, G, B are packed from high to low.
  const uint8_t* p = pixels + (size_t)y * rowBytes + (size_t)x * 4;
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

int OpenPortContexts(WindowRef window)
{
  const OpaqueWindowPtr* w = Live(CarbonRegistry::kWindow, window);
  // A live window with no port also answers 0.
  return w && w->mPort ? (int)w->mPort->mOpen.size() : 0;
}

bool NeedsDisplayRect(ControlRef control, HIRect* outRect)
{
  const OpaqueControlRef* c = Live(CarbonRegistry::kControl, control);
  // An unknown control reads as an empty area, so the answer is false with an empty rectangle.
  const HIRect area = c ? c->mNeedsDisplay : CGRectMake(0, 0, 0, 0);
  if (outRect) *outRect = CarbonIsEmpty(area) ? CGRectMake(0, 0, 0, 0) : area;
  return !CarbonIsEmpty(area);
}

UserPaneRequest LastUserPane()
{
  std::lock_guard<std::mutex> lock(sUserPaneLock);
  return sLastUserPane;
}

HIRect Frame(ControlRef control)
{
  const OpaqueControlRef* c = Live(CarbonRegistry::kControl, control);
  return c ? c->mFrame : CGRectMake(0, 0, 0, 0);
}

ControlRef Parent(ControlRef control)
{
  const OpaqueControlRef* c = Live(CarbonRegistry::kControl, control);
  return c ? c->mParent : nullptr;
}

bool IsEmbedded(ControlRef control)
{
  // Like Parent, this goes through the live-handle check, so a disposed or unknown control counts
  // as not embedded.
  return Parent(control) != nullptr;
}

LiveCounts Live()
{
  using namespace CarbonRegistry;
  // Each count is the registry's number of live handles of that kind at the moment of the call.
  return LiveCounts{Count(kWindow), Count(kControl), Count(kHandler), Count(kTimer), Count(kEvent), Count(kRegion)};
}
}  // namespace CarbonTestKit
