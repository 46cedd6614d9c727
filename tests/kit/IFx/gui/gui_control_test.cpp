/*
 * Tests the base control behaviour on the GuiFixture surface: how many cleaning passes a control
 * stays dirty after each kind of change, and how the first value from the plug-in becomes the
 * default that a double click restores. It also covers wheel steps, clamp ranges, graying, hiding,
 * prompts and hit testing. A value the user sets reaches the plug-in as a "change" entry followed
 * by an "inform" entry in the shared log, while a value coming from the plug-in is never sent
 * back. Non-finite values are dropped at every entry point, so the control, the parameter and the
 * saved body all keep the last finite value.
 */
#include <cmath>
#include <limits>

#include "GuiFixture.h"

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class ControlTest : public GuiFixture
{
protected:
  // Passes of cleaning a control stays dirty through.
  static int DirtyPasses(IControl* c)
  {
    int n = 0;
    // The cap of 10 ends the loop for a control that never settles.
    while (c->IsDirty() && n < 10)
    {
      c->SetClean();
      ++n;
    }
    return n;
  }
};

class WeightedControl : public IControl
{
public:
  // The weight starts at 0.7, so the gray-out test shows the weight is set outright rather than
  // scaled.
  WeightedControl(IFxBase* pPlug, IRECT r) : IControl(pPlug, r, -1, IChannelBlend::kBlendAdd) { mBlend.mWeight = 0.7f; }
  bool Draw(IGraphics*) override { return true; }
};
}  // namespace

TEST_F(ControlTest, ANewControlIsDirtyWithNoDefault)
{
  SpyControl* c = AddSpy(IRECT(0, 0, 10, 10), 0, "A");
  EXPECT_TRUE(c->IsDirty());
  EXPECT_EQ(c->GetValue(), 0.0);
  // A default of -1 means there is none yet, so a double click leaves the value alone and only the
  // spy's own "dbl" entry is logged.
  EXPECT_EQ(c->GetDefaultValue(), -1.0);
  EXPECT_EQ(*c->GetTargetRECT(), *c->GetRECT());
  c->OnMouseDblClick(1, 1, &mNoMod);
  EXPECT_EQ(c->GetValue(), 0.0);
  EXPECT_EQ(Log(), Strings({ "dbl A" }));
}

TEST_F(ControlTest, FirstValueFromThePlugInBecomesTheDefault)
{
  SpyControl* c = AddSpy(IRECT(0, 0, 10, 10), 0, "A");
  c->SetClean();
  ASSERT_FALSE(c->IsDirty());

  // The first plug value, 0.3, becomes the default, and the later 0.5 does not replace it.
  c->SetValueFromPlug(0.3);
  EXPECT_EQ(c->GetValue(), 0.3);
  EXPECT_EQ(c->GetDefaultValue(), 0.3);
  EXPECT_EQ(DirtyPasses(c), 2);  // drawn on two consecutive ticks

  c->SetValueFromPlug(0.3);  // equal: nothing
  EXPECT_FALSE(c->IsDirty());

  c->SetValueFromPlug(0.5);
  EXPECT_EQ(c->GetValue(), 0.5);
  EXPECT_EQ(c->GetDefaultValue(), 0.3);
  EXPECT_EQ(DirtyPasses(c), 2);
  EXPECT_TRUE(Log().empty());  // never sent back

  // The double click restores the default 0.3 and, unlike a plug value, sends it to the plug-in.
  // The control is then dirty for one pass instead of two.
  c->OnMouseDblClick(1, 1, &mNoMod);
  EXPECT_EQ(c->GetValue(), 0.3);
  EXPECT_EQ(Log(), Strings({ "dbl A", "change 0", "inform 0 0.3" }));
  EXPECT_DOUBLE_EQ(mPlug.GetParam(0)->GetNormalized(), 0.3);
  EXPECT_EQ(DirtyPasses(c), 1);
}

TEST_F(ControlTest, WheelStepsAndClamping)
{
  struct Case
  {
    IMouseMod mod;
    int d;
    double start, expected;
  };
  // A plain notch moves 0.01, so 3 notches give +0.03. With shift or ctrl a notch moves 0.001, so
  // -2 gives -0.002. 0.95 + 0.10 clamps to 1, and 0.5 - 2.0 clamps to 0.
  for (const Case& k : { Case{ IMouseMod(), 3, 0.5, 0.53 }, Case{ IMouseMod(false, false, true), 3, 0.5, 0.503 },
                         Case{ IMouseMod(false, false, false, true), -2, 0.5, 0.498 },
                         Case{ IMouseMod(), 10, 0.95, 1.0 }, Case{ IMouseMod(), -200, 0.5, 0.0 } })
  {
    // The control is on the stack and never attached, yet it is bound to parameter 1, so its sends
    // still reach the plug-in log.
    SpyControl c(&mPlug, IRECT(0, 0, 10, 10), 1, nullptr, "W");
    c.SetValue(k.start);
    IMouseMod mod = k.mod;
    Log().clear();
    c.OnMouseWheel(0, 0, &mod, k.d);
    EXPECT_NEAR(c.GetValue(), k.expected, 1e-12) << k.d;
    // The plug-in receives the clamped value.
    char inform[64];
    snprintf(inform, sizeof(inform), "inform 1 %g", k.expected);
    EXPECT_EQ(Log(), Strings({ "change 1", inform }));
  }
}

TEST_F(ControlTest, ClampRangeHoldsEverySetDirty)
{
  SpyControl* c = AddSpy(IRECT(0, 0, 10, 10), 0, "A");
  // The normalised bounds 0.25..0.75 apply on every SetDirty whatever its argument. Only
  // SetDirty(true) sends, so the 0.9 clamped to 0.75 never reaches the log.
  mGraphics->ClampControl(0, 0.25, 0.75, true);
  c->SetValue(0.9);
  c->SetDirty(false);
  EXPECT_EQ(c->GetValue(), 0.75);
  c->SetValue(0.1);
  c->SetDirty(true);
  EXPECT_EQ(c->GetValue(), 0.25);
  EXPECT_EQ(Log(), Strings({ "change 0", "inform 0 0.25" }));

  // Plain bounds go through the parameter's shape.
  mGraphics->ClampControl(0, -60.0, -6.0, false);
  double lo, hi;
  c->GetClamp(&lo, &hi);
  // -60 is the parameter's minimum, so the lower bound normalises to 0.
  EXPECT_EQ(lo, 0.0);
  EXPECT_DOUBLE_EQ(hi, mPlug.GetParam(0)->GetNormalized(-6.0));
}

TEST_F(ControlTest, GrayOutSetsTheWeightWhateverItWas)
{
  WeightedControl c(&mPlug, IRECT(0, 0, 4, 4));
  EXPECT_EQ(c.GetBlend()->mWeight, 0.7f);
  c.SetClean();
  // Graying sets the weight to 0.25 and un-graying sets it to 1.0, while the blend method stays as
  // it was.
  c.GrayOut(true);
  EXPECT_TRUE(c.IsGrayed());
  EXPECT_EQ(c.GetBlend()->mWeight, 0.25f);
  EXPECT_EQ(c.GetBlend()->mMethod, IChannelBlend::kBlendAdd);
  EXPECT_EQ(DirtyPasses(&c), 1);  // no redraw request
  c.GrayOut(false);
  EXPECT_EQ(c.GetBlend()->mWeight, 1.0f);
}

TEST_F(ControlTest, HideRequestsASecondPass)
{
  SpyControl* c = AddSpy(IRECT(0, 0, 10, 10), 0, "A");
  c->SetClean();
  c->Hide(true);
  EXPECT_TRUE(c->IsHidden());
  EXPECT_EQ(DirtyPasses(c), 2);
  c->Hide(false);
  EXPECT_FALSE(c->IsHidden());
}

TEST_F(ControlTest, ValueFromUserInput)
{
  SpyControl* c = AddSpy(IRECT(0, 0, 10, 10), 0, "A");
  c->SetClean();
  // A value equal to the current one sends nothing and asks for no redraw.
  c->SetValueFromUserInput(0.0);  // the current value
  EXPECT_FALSE(c->IsDirty());
  EXPECT_TRUE(Log().empty());
  c->SetValueFromUserInput(0.4);
  EXPECT_EQ(Log(), Strings({ "change 0", "inform 0 0.4" }));
  EXPECT_EQ(DirtyPasses(c), 2);

  // The surface hands an editor value to every control bound to the parameter.
  SpyControl* twin = AddSpy(IRECT(20, 0, 30, 10), 0, "B");
  // A and B are both bound to parameter 0, so both take 0.6.
  mGraphics->SetParameterFromGUI(0, 0.6);
  EXPECT_EQ(c->GetValue(), 0.6);
  EXPECT_EQ(twin->GetValue(), 0.6);
}

TEST_F(ControlTest, RightClickPromptsOnlyBoundControlsThatAllowIt)
{
  SpyControl* bound = AddSpy(IRECT(0, 0, 10, 10), 2, "A");
  SpyControl* unbound = AddSpy(IRECT(10, 0, 20, 10), -1, "B");
  SpyControl* disabled = AddSpy(IRECT(20, 0, 30, 10), 1, "C");
  disabled->DisablePrompt(true);
  Attach();
  // Both the left and the right button are pressed.
  IMouseMod right(true, true);
  for (SpyControl* c : { bound, unbound, disabled }) DirtyPasses(c);
  for (SpyControl* c : { bound, unbound, disabled }) c->OnMouseDown(0, 0, &right);
  // Only the bound control with prompts enabled asks, and the prompt names its parameter's entry.
  EXPECT_EQ(mGraphics->mPrompts, Strings({ "value Mode" }));
  // The redraw request makes the prompted control dirty after the next pass, for one pass.
  EXPECT_FALSE(bound->IsDirty());
  bound->SetClean();
  EXPECT_EQ(DirtyPasses(bound), 1);
  unbound->SetClean();
  EXPECT_FALSE(unbound->IsDirty());
}

TEST_F(ControlTest, TargetRectangleDecidesTheHit)
{
  // A zero-size rectangle is hit nowhere. For d the left edge is inside, but the right edge at x =
  // 4 is outside.
  SpyControl c(&mPlug, IRECT(0, 0, 0, 0), -1, nullptr, "E");
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) EXPECT_FALSE(c.IsHit(x, y));
  SpyControl d(&mPlug, IRECT(2, 2, 4, 4), -1, nullptr, "D");
  EXPECT_TRUE(d.IsHit(2, 3));
  EXPECT_FALSE(d.IsHit(4, 3));
}

// A value that is not a number never reaches the control, the parameter or the saved state.
TEST_F(ControlTest, NonFiniteValuesKeepTheLastFiniteOne)
{
  SpyControl* c = AddSpy(IRECT(0, 0, 10, 10), 0, "A");
  c->SetValueFromPlug(kNaN);  // as the first value it must not become the default either
  EXPECT_EQ(c->GetDefaultValue(), -1.0);
  c->SetValueFromPlug(0.4);
  EXPECT_EQ(c->GetDefaultValue(), 0.4);
  // The two cleans settle the two dirty passes left by 0.4.
  c->SetClean();
  c->SetClean();
  for (double bad : { kNaN, kInf, -kInf })
  {
    c->SetValueFromPlug(bad);
    EXPECT_EQ(c->GetValue(), 0.4);
    c->SetValueFromUserInput(bad);
    EXPECT_EQ(c->GetValue(), 0.4);
    c->SetValue(bad);
    c->SetDirty(true);
    EXPECT_EQ(c->GetValue(), 0.4);
  }
  // Plug and user-input values are dropped before anything is sent. Each SetDirty(true) sends the
  // kept 0.4, so there is one pair of entries per bad value.
  EXPECT_EQ(Log(), Strings({ "change 0", "inform 0 0.4", "change 0", "inform 0 0.4", "change 0", "inform 0 0.4" }));
  ByteChunk state;
  ASSERT_TRUE(mPlug.SerializeParams(&state));
  double v = 0;
  state.Get(&v, 0);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_DOUBLE_EQ(mPlug.GetParam(0)->GetNormalized(), 0.4);
}
