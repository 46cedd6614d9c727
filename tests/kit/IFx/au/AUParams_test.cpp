/*
 * Tests the audio unit's parameter path from the host's side: set and get clamp values and round
 * them to their steps, each set is logged to the attached editor, and calls with a wrong scope, an
 * id past the list, NaN or a null result pointer are refused. The fast-dispatch set procedure is
 * checked against the same rules. Other tests check that editor edits reach listeners as begin,
 * value and end events outside the instance mutex, and that the host is identified from the main
 * bundle's identifier when the unit opens.
 */
#include <gtest/gtest.h>

#include <AudioToolbox/testkit.h>

#include "AUTestUnit.h"
#include "FakeGraphics.h"

#include <CoreFoundation/testkit.h>

using AUParams = AUTestUnit;

TEST_F(AUParams, SetClampsRoundsStepsAndTellsTheEditorWhatCame)
{
  auto log = std::make_shared<std::vector<std::string>>();
  mPlug->AttachGraphics(new FakeGraphics(log));
  // Attaching the editor may log entries of its own, so both logs are cleared and only the cases'
  // calls count below.
  log->clear();
  mPlug->mLog.clear();
  struct Case
  {
    AudioUnitParameterID id;
    float sent;
    double stored;
  } cases[] = {
    { TestAUPlug::kGain, 150.0f, 12.0 },        // clamped, not rounded
    { TestAUPlug::kGain, -1.25f, -1.25 },
    { TestAUPlug::kMode, 2.7f, 3.0 },           // rounded to its step
    { TestAUPlug::kMode, 2.2f, 2.0 },
    { TestAUPlug::kMode, 9.0f, 3.0 },
    { TestAUPlug::kSwitch, 0.4f, 0.0 },
    { TestAUPlug::kCount, 4.6f, 5.0 },
  };
  for (const Case& c : cases)
  {
    // The element and the buffer offset are not zero here, yet each case still expects the value
    // stored globally.
    ASSERT_EQ(AudioUnitSetParameter(mUnit, c.id, kAudioUnitScope_Global, 7, c.sent, 99), noErr);
    EXPECT_EQ(mPlug->GetParam((int)c.id)->Value(), c.stored) << c.id << " " << c.sent;
    AudioUnitParameterValue got = 0;
    ASSERT_EQ(AudioUnitGetParameter(mUnit, c.id, kAudioUnitScope_Global, 3, &got), noErr);
    // The stored double, narrowed to float: the 150 sent for gain comes back as 12.
    EXPECT_EQ(got, (float)c.stored);
    char expected[64];
    // The editor hears the value as sent, not as stored: kMode sent as 2.7 logs 2.7 while 3 is
    // stored.
    snprintf(expected, sizeof(expected), "set %d %g plain", (int)c.id, (double)c.sent);
    EXPECT_EQ(log->back(), expected);
  }
  EXPECT_EQ(mPlug->mLog.size(), std::size(cases));  // one change call each

  struct Refusal
  {
    const char* what;
    ComponentResult got, expected;
  } refusals[] = {
    { "set output scope", AudioUnitSetParameter(mUnit, 0, kAudioUnitScope_Output, 0, 1.0f, 0), kAudioUnitErr_InvalidProperty },
    { "set id past the list", AudioUnitSetParameter(mUnit, 4, kAudioUnitScope_Global, 0, 1.0f, 0), kAudioUnitErr_InvalidElement },
    { "set NaN", AudioUnitSetParameter(mUnit, 0, kAudioUnitScope_Global, 0, std::nanf(""), 0), kAudioUnitErr_InvalidParameter },
    { "get input scope", AudioUnitGetParameter(mUnit, 0, kAudioUnitScope_Input, 0, nullptr), kAudioUnitErr_InvalidProperty },
    { "get id past the list", [&] { AudioUnitParameterValue v; return AudioUnitGetParameter(mUnit, 4, 0, 0, &v); }(), kAudioUnitErr_InvalidElement },
    { "get into null", AudioUnitGetParameter(mUnit, 0, 0, 0, nullptr), paramErr },
  };
  // Each call ran as the array was built, in order; none of them may change a value, so parameter
  // 0 keeps the -1.25 of the second gain case.
  for (const Refusal& r : refusals) EXPECT_EQ(r.got, r.expected) << r.what;
  EXPECT_EQ(mPlug->GetParam(0)->Value(), -1.25);

  // The fast procedures do the same.
  AudioUnitSetParameterProc setProc = nullptr;
  // The procedure takes the plug-in instance itself, not the component handle.
  ASSERT_EQ(Get(kAudioUnitProperty_FastDispatch, 0, kAudioUnitSetParameterSelect, &setProc), noErr);
  // 0.6 rounds to kMode's step, 1.0.
  EXPECT_EQ(setProc(mPlug, TestAUPlug::kMode, 0, 0, 0.6f, 0), noErr);
  EXPECT_EQ(mPlug->GetParam(TestAUPlug::kMode)->Value(), 1.0);
  EXPECT_EQ(setProc(mPlug, 17, 0, 0, 0.6f, 0), kAudioUnitErr_InvalidElement);
}

TEST_F(AUParams, EventsAsTheRecorderSeesThem)
{
  AUEventRecorderClear();
  mPlug->BeginInformHostOfParamChange(2);
  mPlug->SetParameterFromGUI(2, 1.0);  // informs the host
  mPlug->EndInformHostOfParamChange(2);
  const std::vector<AUEventRecord> events = AUEventRecorderTake();
  ASSERT_EQ(events.size(), 3u);
  const AudioUnitEventType types[] = { kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_ParameterValueChange,
                                       kAudioUnitEvent_EndParameterChangeGesture };
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(events[i].mEvent.mEventType, types[i]);
    EXPECT_EQ(events[i].mEvent.mArgument.mParameter.mAudioUnit, mUnit);
    EXPECT_EQ(events[i].mEvent.mArgument.mParameter.mParameterID, 2u);
    EXPECT_EQ(events[i].mEvent.mArgument.mParameter.mScope, kAudioUnitScope_Global);
    EXPECT_EQ(events[i].mEvent.mArgument.mParameter.mElement, 0u);
    EXPECT_EQ(events[i].mListener, nullptr);
    EXPECT_EQ(events[i].mObject, nullptr);
  }
  EXPECT_EQ(mPlug->GetParam(2)->Value(), 3.0);
}

// The listeners hear of the editor's edits on the editor's thread, outside the instance mutex,
// which the audio thread waits for.
TEST_F(AUParams, EditsReachTheListenersOutsideTheInstanceMutex)
{
  // Static, because the sink below is a lambda without captures, converted to a plain function
  // pointer.
  static std::vector<int> sLocksHeld;
  sLocksHeld.clear();
  const ComponentEventSinkProc recorder = mUnit->mEventSink;
  mUnit->mEventSink = [](void*, void*, const void*) -> OSStatus {
    sLocksHeld.push_back(KIT_Mutex::HeldByThisThread());
    return noErr;
  };
  mPlug->BeginInformHostOfParamChange(2);
  mPlug->SetParameterFromGUI(2, 1.0);
  mPlug->EndInformHostOfParamChange(2);
  // The recorder goes back before the checks, so a failed expectation leaves the fixture's sink in
  // place.
  mUnit->mEventSink = recorder;
  // One entry per event (begin, value, end), each sent without this thread holding the mutex.
  EXPECT_EQ(sLocksHeld, (std::vector<int>{ 0, 0, 0 }));
  EXPECT_EQ(mPlug->GetParam(2)->Value(), 3.0);
}

TEST_F(AUParams, HostIsIdentifiedFromTheMainBundle)
{
  EXPECT_EQ(mPlug->GetHost(), kHostUnknown);  // this test program has no identifier
  CFTestSetMainBundleIdentifier("com.example.Logic Studio");
  // Host detection runs on opening, so the unit is opened again after the identifier changes.
  Open();
  EXPECT_EQ(mPlug->GetHost(), kHostLogic);
  // Reset so later tests see no identifier.
  CFTestSetMainBundleIdentifier(nullptr);
}
