// The parameter state body, the preset bank, and the parameter flow between editor, host and
// product.

#include <gtest/gtest.h>

#include <cmath>

#include "FailingAllocator.h"
#include "FakeGraphics.h"
#include "FakePlug.h"

namespace
{
// Sixteen parameters at 8 bytes each give the 128-byte body that the golden test compares, and
// four presets are configured alongside them.
FakePlugConfig Sixteen()
{
  FakePlugConfig c;
  c.nParams = 16;
  c.nPresets = 4;
  return c;
}

// The values run -3.0, -1.5, 0 … 19.5 in steps of 1.5. All of them lie inside -100..100 and on the
// 0.1 step, so a restore neither clamps nor rounds any of them.
void InitSixteen(FakePlug& plug)
{
  for (int i = 0; i < 16; ++i) plug.GetParam(i)->InitDouble("p", i * 1.5 - 3.0, -100, 100, 0.1, "");
}

// Each byte becomes two lowercase hex digits, high nibble first, so the body can be compared as
// text in byte order.
std::string Hex(const ByteChunk& c)
{
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < c.Size(); ++i)
  {
    s += kDigits[c.GetBytes()[i] >> 4];
    s += kDigits[c.GetBytes()[i] & 15];
  }
  return s;
}

// Each value is appended as a raw 8-byte double, which builds a body without going through
// SerializeParams.
void PutDoubles(ByteChunk& c, std::initializer_list<double> values)
{
  for (double v : values) c.Put(&v);
}

std::vector<double> Values(const FakePlug& plug)
{
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i) v.push_back(plug.GetParam(i)->Value());
  return v;
}
}  // namespace

TEST(IFxState, SixteenParametersGiveThe128ByteGoldenBody)
{
  FakePlug plug(Sixteen());
  InitSixteen(plug);
  ByteChunk chunk;
  EXPECT_TRUE(plug.SerializeParams(&chunk));
  // 16 doubles × 8 bytes = 128.
  ASSERT_EQ(chunk.Size(), 128);
  // Little-endian IEEE doubles -3.0, -1.5, 0, 1.5 ... 19.5, as packed by an independent tool.
  EXPECT_EQ(Hex(chunk),
            "00000000000008c0000000000000f8bf0000000000000000000000000000f83f"
            "0000000000000840000000000000124000000000000018400000000000001e40"
            "0000000000002240000000000000254000000000000028400000000000002b40"
            "0000000000002e40000000000080304000000000000032400000000000803340");

  FakePlug other(Sixteen());
  for (int i = 0; i < 16; ++i) other.GetParam(i)->InitDouble("p", 0, -100, 100, 0.1, "");
  // The return value is the read position after the body: start 0 plus the 128 bytes consumed.
  EXPECT_EQ(other.UnserializeParams(&chunk, 0), 128);
  EXPECT_EQ(Values(other), Values(plug));
  // The restore notifies once per parameter, so the log holds 16 entries.
  EXPECT_EQ(other.mLog.size(), 16u);
}

TEST(IFxState, MalformedBodiesChangeNothing)
{
  struct Case
  {
    const char* what;
    void (*build)(ByteChunk&);
    int startPos;
  };
  // Every case must fail as a whole: it returns -1, changes no value and logs nothing. "One value
  // short" is 120 bytes, or 15 doubles. "Offset too far" starts at 8, so only 120 bytes remain.
  // The NaN sits at byte 40, the sixth value, so the values before it must stay untouched as well.
  const Case cases[] = {
    { "empty", [](ByteChunk&) {}, 0 },
    { "12 bytes", [](ByteChunk& c) { c.Resize(12); }, 0 },
    { "one value short", [](ByteChunk& c) { c.Resize(120); }, 0 },
    { "negative start", [](ByteChunk& c) { c.Resize(128); }, -1 },
    { "start past the end", [](ByteChunk& c) { c.Resize(128); }, 200 },
    { "whole but offset too far", [](ByteChunk& c) { c.Resize(128); }, 8 },
    { "a NaN value", [](ByteChunk& c) { c.Resize(128); const double n = std::nan(""); memcpy(c.GetBytes() + 40, &n, 8); }, 0 },
  };
  for (const Case& k : cases)
  {
    FakePlug plug(Sixteen());
    InitSixteen(plug);
    const std::vector<double> before = Values(plug);
    ByteChunk chunk;
    k.build(chunk);
    EXPECT_EQ(plug.UnserializeParams(&chunk, k.startPos), -1) << k.what;
    EXPECT_EQ(Values(plug), before) << k.what;
    EXPECT_TRUE(plug.mLog.empty()) << k.what;
  }
}

TEST(IFxState, RestoredValuesAreClampedAndRoundedToTheirSteps)
{
  FakePlug plug;
  InitFakeParams(&plug);
  ByteChunk chunk;
  // Per the expectations, 1e9 clamps to parameter 0's maximum of 12. Both 2.6 and 2.5 round to 3
  // on parameters 1 and 2, and 0.3 rounds to 0 on parameter 3. Four doubles make the 32 bytes
  // returned.
  PutDoubles(chunk, { 1e9, 2.6, 2.5, 0.3 });
  EXPECT_EQ(plug.UnserializeParams(&chunk, 0), 32);
  EXPECT_EQ(Values(plug), std::vector<double>({ 12.0, 3.0, 3.0, 0.0 }));
  chunk.Clear();
  // At the bounds, -INFINITY clamps to -60 and -4 to 0. At the top, 9 clamps to 3 on parameter 2
  // and 7 to 1 on parameter 3.
  PutDoubles(chunk, { -INFINITY, -4, 9, 7 });
  EXPECT_EQ(plug.UnserializeParams(&chunk, 0), 32);
  EXPECT_EQ(Values(plug), std::vector<double>({ -60.0, 0.0, 3.0, 1.0 }));
}

TEST(IFxState, StateHooksDefaultToTheParameterBody)
{
  FakePlug a, b;
  InitFakeParams(&a);
  InitFakeParams(&b);
  a.GetParam(0)->Set(1.5);
  ByteChunk chunk;
  // With no override, the state is the same 4-value body, which is why b reads back exactly 32
  // bytes.
  EXPECT_TRUE(a.SerializeState(&chunk));
  EXPECT_EQ(b.UnserializeState(&chunk, 0), 32);
  EXPECT_EQ(b.GetParam(0)->Value(), 1.5);
}

TEST(IFxState, SerializeReportsAFailedAppendAndLeavesTheChunk)
{
  FakePlug plug(Sixteen());
  InitSixteen(plug);
  ByteChunk chunk;
  // The 128 new bytes have to grow a chunk already holding 3996, so the allocation fails while the
  // FailingAllocator is in scope.
  chunk.Resize(3996);  // the values no longer fit the chunk's first block
  {
    FailingAllocator fail(0);
    EXPECT_FALSE(plug.SerializeParams(&chunk));
  }
  // A failed append leaves no partial values behind.
  EXPECT_EQ(chunk.Size(), 3996);
  // A plug with no parameters has nothing to write and still reports success.
  FakePlug none(FakePlugConfig{ 0, "1-1", 1, 0, 0 });
  ByteChunk empty;
  EXPECT_TRUE(none.SerializeParams(&empty));
}

TEST(IFxState, PresetBankRoundTrip)
{
  FakePlugConfig config;
  config.nPresets = 3;
  FakePlug a(config), b(config);
  InitFakeParams(&a);
  InitFakeParams(&b);
  // The "Second" preset stores 8 for parameter 1, which the restore below reads back.
  a.MakePresetFromNamedParams("First", 1, 0, 1.0);
  a.MakePresetFromNamedParams("Second", 1, 1, 8);
  ByteChunk bank;
  EXPECT_TRUE(a.SerializePresets(&bank));
  // Name length, name, flag, body (32 bytes) for the two filled presets; the third is empty.
  EXPECT_EQ(bank.Size(), (4 + 5 + 1 + 32) + (4 + 6 + 1 + 32) + (4 + 5 + 1));
  // The return value is the position after the last preset, here the end of the bank.
  EXPECT_EQ(b.UnserializePresets(&bank, 0), bank.Size());
  EXPECT_STREQ(b.GetPresetName(0), "First");
  EXPECT_STREQ(b.GetPresetName(1), "Second");
  // The unfilled third preset keeps its 5-character default name, which is why it still takes 4 +
  // 5 + 1 bytes in the bank.
  EXPECT_STREQ(b.GetPresetName(2), "- 3 -");
  EXPECT_TRUE(b.RestorePreset(1));
  EXPECT_EQ(b.GetParam(1)->Value(), 8.0);
}

TEST(IFxState, PresetBankEmptyNameTakesThePreviousName)
{
  FakePlugConfig config;
  config.nPresets = 2;
  FakePlug plug(config);
  InitFakeParams(&plug);
  ByteChunk bank;
  // Both presets are flagged as having no body, and the second one's empty name takes "Alpha" from
  // the preset before it.
  bank.PutStr("Alpha");
  bank.PutBool(false);
  bank.PutStr("");
  bank.PutBool(false);
  EXPECT_EQ(plug.UnserializePresets(&bank, 0), bank.Size());
  EXPECT_STREQ(plug.GetPresetName(1), "Alpha");
}

TEST(IFxState, MalformedPresetBanksApplyOnlyWhatValidated)
{
  struct Case
  {
    const char* what;
    void (*build)(ByteChunk&);
    const char* name0;  // an unread current preset is then restored, and so named as a user preset
    const char* name1;
    double value0;      // parameter 0 after the restore of the current preset
  };
  // Only in the first case does a preset validate fully: "Good" is applied, and its body sets
  // parameter 0 to 2 before "Cut" fails with one of its four values. In every other case the first
  // preset already fails, so preset 0 is the restored current preset and parameter 0 keeps -6.
  // Preset 1 always keeps "- 2 -".
  const Case cases[] = {
    { "truncated second body", [](ByteChunk& c) {
        c.PutStr("Good"); c.PutBool(true); for (double v : { 2.0, 1.0, 1.0, 1.0 }) c.Put(&v);
        c.PutStr("Cut"); c.PutBool(true); const double v = 5.0; c.Put(&v); },
      "Good", "- 2 -", 2.0 },
    { "name longer than the chunk", [](ByteChunk& c) { const int32_t n = 1000; c.Put(&n); c.PutStr("x"); },
      "user preset 1", "- 2 -", -6.0 },
    { "negative name length", [](ByteChunk& c) { const int32_t n = -5; c.Put(&n); c.PutBool(true); },
      "user preset 1", "- 2 -", -6.0 },
    { "missing flag", [](ByteChunk& c) { c.PutStr("NoFlag"); }, "user preset 1", "- 2 -", -6.0 },
    { "NaN in a body", [](ByteChunk& c) {
        c.PutStr("Bad"); c.PutBool(true); for (double v : { std::nan(""), 1.0, 1.0, 1.0 }) c.Put(&v); },
      "user preset 1", "- 2 -", -6.0 },
  };
  for (const Case& k : cases)
  {
    FakePlugConfig config;
    config.nPresets = 2;
    FakePlug plug(config);
    InitFakeParams(&plug);
    ByteChunk bank;
    k.build(bank);
    EXPECT_EQ(plug.UnserializePresets(&bank, 0), -1) << k.what;
    EXPECT_STREQ(plug.GetPresetName(0), k.name0) << k.what;
    EXPECT_STREQ(plug.GetPresetName(1), k.name1) << k.what;
    EXPECT_EQ(plug.GetParam(0)->Value(), k.value0) << k.what;
  }
}

TEST(IFxState, PresetBankNamesAreBounded)
{
  FakePlugConfig config;
  config.nPresets = 1;
  FakePlug plug(config);
  InitFakeParams(&plug);
  ByteChunk bank;
  // The 5000-character name is cut to kNameLen - 1 characters, but its full length is still
  // skipped, so the flag and body after it are read and the whole bank is consumed.
  bank.PutStr(std::string(5000, 'n').c_str());
  bank.PutBool(true);
  for (double v : { 0.0, 1.0, 1.0, 1.0 }) bank.Put(&v);
  EXPECT_EQ(plug.UnserializePresets(&bank, 0), bank.Size());
  EXPECT_EQ(strlen(plug.GetPresetName(0)), (size_t)IPreset::kNameLen - 1);
}

TEST(IFxParameterFlow, EditorChangeSetsAndNotifiesUnderTheMutexThenInformsTheHostOutsideIt)
{
  FakePlug plug;
  InitFakeParams(&plug);
  // 0.7 is a normalised value. The product logs its change first, and the host then hears the
  // unrounded 0.7, while the stored value rounds 0.7 × 3 = 2.1 to 2.
  plug.SetParameterFromGUI(2, 0.7);
  EXPECT_EQ(plug.mLog, std::vector<std::string>({ "change 2", "inform 2 0.7" }));
  EXPECT_EQ(plug.GetParam(2)->Value(), 2.0);  // 0.7 * 3 rounded
  EXPECT_GE(plug.mLockCountSeen, 0);          // the product's handler ran inside the mutex
  EXPECT_EQ(plug.mInformLocksHeld, 0);        // the host heard of it outside
  EXPECT_EQ(plug.GetMutex()->LockCount(), -1);

  plug.mLog.clear();
  // A NaN value and index 9, which is past the four parameters, are both dropped before any change
  // or inform.
  plug.SetParameterFromGUI(2, std::nan(""));
  plug.SetParameterFromGUI(9, 0.5);
  EXPECT_TRUE(plug.mLog.empty());
  // 1.5 is clamped to 1 before the host is told, which puts parameter 0 at its maximum of 12.
  plug.SetParameterFromGUI(0, 1.5);
  EXPECT_EQ(plug.mLog.back(), "inform 0 1");
  EXPECT_EQ(plug.GetParam(0)->Value(), 12.0);
}

TEST(IFxParameterFlow, AttachGraphicsPushesNormalisedValuesThenPrepares)
{
  auto log = std::make_shared<std::vector<std::string>>();
  FakePlug plug;
  InitFakeParams(&plug);
  // A null surface is accepted and leaves the plug without one.
  plug.AttachGraphics(nullptr);
  EXPECT_EQ(plug.GetGUI(), nullptr);
  FakeGraphics* g = new FakeGraphics(log);
  // Attaching pushes each parameter's normalised value in index order and prepares drawing only
  // after the last one.
  plug.AttachGraphics(g);
  EXPECT_EQ(plug.GetGUI(), g);
  // Gain -6 of -60..12 with shape 2: sqrt(54 / 72).
  char expected0[64];
  snprintf(expected0, sizeof(expected0), "set 0 %g norm", std::sqrt(54.0 / 72.0));
  EXPECT_EQ(*log, std::vector<std::string>({ expected0, "set 1 0.3 norm", "set 2 0.333333 norm", "set 3 1 norm", "prepdraw" }));

  log->clear();
  // A redraw pushes plain values instead: -6, 3, 1, 1.
  plug.RedrawParamControls();
  EXPECT_EQ(*log, std::vector<std::string>({ "set 0 -6 plain", "set 1 3 plain", "set 2 1 plain", "set 3 1 plain" }));
  plug.mLog.clear();
  // A reset notifies the product of every parameter, in index order.
  plug.OnParamReset();
  EXPECT_EQ(plug.mLog, std::vector<std::string>({ "change 0", "change 1", "change 2", "change 3" }));
}
