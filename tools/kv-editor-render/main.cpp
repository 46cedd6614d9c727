// kv-editor-render: shows the plug-in's editor headless and writes what a user would see as a PNG.
// The VST build of the product runs in process with the images of a built bundle; a factory
// program, parameters and meter values are set as a host and the audio thread would set them,
// then scripted gestures act on the controls. Prints every edit the host was told of and the
// display of every parameter.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <AppKit/testkit.h>
#include <CoreFoundation/CoreFoundation.h>
#include <Foundation/testkit.h>

#include "EditorGesture.h"
#include "IControl.h"
#include "IGraphicsMac.h"
#include "Kestrovane.h"
#include "WindowPicture.h"
#include "host_cli.h"
#include "output_file.h"
#include "param_options.h"
#include "resource.h"

namespace
{
// The name that begins every message the tool prints about a failure or a notice.
constexpr const char* kTool = "kv-editor-render";

// Printed to standard output by -h or --help, which exits with status 0 before any other option is
// checked, so help works even without -o.
const char* kUsage =
  "usage: kv-editor-render [options] -o OUT.png\n"
  "Opens the plug-in's editor headless, sets it up and acts on it as given, writes the window\n"
  "(800 x 400) as an RGB PNG and prints, one a line, what the host was told (\"begin 4\",\n"
  "\"automate 4 0.5123\", \"end 4\") and then every parameter's display (\"Attack = 12.00 mS\").\n"
  "  -o, --output FILE        the picture to write, a .png\n"
  "      --bundle PATH        the VST bundle folder whose images the editor shows\n"
  "                           (default: " KV_DEFAULT_VST_BUNDLE ")\n"
  "      --program N|NAME     a factory program by number (from 0) or name, chosen as a host does\n"
  "  -p, --param NAME=VALUE   a parameter by name and value, as kv-vsthost takes it (see its --help),\n"
  "                           e.g. -p Threshold=-20, -p Oversample=On\n"
  "      --meter in|out|gr=V  a meter's value, 0 to 1, as the audio thread leaves it after a block\n"
  "Gestures on the control of a parameter, in the order given, after the settings above:\n"
  "      --drag NAME=DY       press its centre, drag DY pixels up (down when negative), release\n"
  "      --dblclick NAME      double-click it\n"
  "      --wheel NAME=STEPS   turn the mouse wheel STEPS steps over it (up when positive)\n"
  "Errors (a bad option, an unknown parameter or program, a value the parameter does not show,\n"
  "a bundle without the editor's images, a name not ending in .png, a file that cannot be made)\n"
  "print a message and exit with status 2, writing nothing. The picture goes to a temporary file\n"
  "beside FILE, which replaces FILE only once it is complete.\n";

// The length of one editor frame; each RunFrame runs the run loop for this long, so timers and
// redraws get their turn.
constexpr double kFrameSeconds = 1.0 / GUI_FPS;
constexpr int kSettleFrames = 4;  // enough for every dirty control to be painted

// What the command line asks for. Parameters and meters stay as raw text until the plug-in is open
// and their names can be checked against it; gestures are parsed at once and keep the order given.
struct Options
{
  std::string output, bundle = KV_DEFAULT_VST_BUNDLE, program;
  std::vector<std::string> params, meters;
  std::vector<EditorGesture> gestures;
};

// What the host was told, in order.
std::vector<std::string> sHostLog;

// Answers the version query with kVstVersion and logs automate, begin-edit and end-edit with their
// parameter index; any other opcode gets 0 and is not logged.
VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opCode, VstInt32 idx, VstIntPtr, void*, float opt)
{
  char line[64];
  switch (opCode)
  {
    case audioMasterVersion: return kVstVersion;
    case audioMasterAutomate: snprintf(line, sizeof(line), "automate %d %.4f", idx, opt); break;
    case audioMasterBeginEdit: snprintf(line, sizeof(line), "begin %d", idx); break;
    case audioMasterEndEdit: snprintf(line, sizeof(line), "end %d", idx); break;
    default: return 0;
  }
  // Kept in arrival order and printed only after the picture is written, so a failed run prints no
  // log.
  sHostLog.push_back(line);
  return 0;
}

// A request the tool cannot carry out. Thrown rather than exiting on the spot, so the plug-in and
// its window are closed as a host closes them however the run ends.
struct RenderFailure
{
  // The text main prints after the tool's name before returning status 2.
  std::string mMessage;
};

[[noreturn]] void Fail(const std::string& message)
{
  // The throw unwinds Render, so OpenPlugin's destructor closes the editor and the plug-in before
  // main reports the message.
  throw RenderFailure{ message };
}

// The last dot must lie in the last path component: "out.png" passes, while "dir.png/out" fails
// because a '/' follows the dot.
bool HasPngExtension(const std::string& path)
{
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && path.find('/', dot) == std::string::npos && kvtool::SameText(path.substr(dot), ".png");
}

Options ParseOptions(int argc, char** argv)
{
  Options o;
  for (int i = 1; i < argc; ++i)
  {
    const std::string a = argv[i];
    // Takes the next argument as this option's value and advances i past it, so the loop does not
    // read the value as an option.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail(a + " needs a value (see --help)");
      return argv[++i];
    };
    // Parses the gesture on the spot, so a malformed one stops the run before any file is opened.
    const auto gesture = [&](EditorGesture::EKind kind) {
      EditorGesture g;
      std::string err;
      if (!ParseEditorGesture(kind, value(), &g, &err)) Fail(a + ": " + err);
      o.gestures.push_back(g);
    };
    if (a == "-h" || a == "--help")
    {
      fputs(kUsage, stdout);
      exit(0);
    }
    else if (a == "-o" || a == "--output") o.output = value();
    else if (a == "--bundle") o.bundle = value();
    else if (a == "--program") o.program = value();
    else if (a == "-p" || a == "--param") o.params.push_back(value());
    else if (a == "--meter") o.meters.push_back(value());
    else if (a == "--drag") gesture(EditorGesture::kDrag);
    else if (a == "--dblclick") gesture(EditorGesture::kDoubleClick);
    else if (a == "--wheel") gesture(EditorGesture::kWheel);
    else Fail("unknown option " + a + " (see --help)");
  }
  // Checked after the loop, so -o may come anywhere on the line.
  if (o.output.empty()) Fail("no picture to write: give -o FILE (see --help)");
  if (!HasPngExtension(o.output)) Fail(o.output + ": the picture is a PNG: give a name that ends in .png");
  return o;
}

// ----- The plug-in, as a host reaches it -----

VstIntPtr Dispatch(AEffect* e, VstInt32 opCode, VstInt32 idx = 0, VstIntPtr value = 0, void* ptr = nullptr)
{
  // Every call through here passes 0.0f as the dispatcher's float argument.
  return e->dispatcher(e, opCode, idx, value, ptr, 0.0f);
}

std::string EffectText(AEffect* e, VstInt32 opCode, VstInt32 idx)
{
  // Zero-filled, and the last byte is forced to 0 after the call, so even a plug-in that fills all
  // 256 bytes yields a terminated string.
  char text[256] = {};
  Dispatch(e, opCode, idx, 0, text);
  text[sizeof(text) - 1] = 0;
  return text;
}

// Returns the first index whose effGetParamName matches by SameText; on a miss the message lists
// every name it compared, comma-separated.
int FindParam(AEffect* e, const std::string& name)
{
  std::string names;
  for (int i = 0; i < e->numParams; ++i)
  {
    const std::string n = EffectText(e, effGetParamName, i);
    if (kvtool::SameText(n, name)) return i;
    names += (i ? ", " : "") + n;
  }
  Fail("no parameter \"" + name + "\"; the parameters are: " + names);
}

// Program names are read by index and matched by number or name, limited to kVstMaxProgNameLen - 1
// characters; the program is then set through effSetProgram, as a host sets it.
void ChooseProgram(AEffect* e, const std::string& which)
{
  std::vector<std::string> names;
  for (int i = 0; i < e->numPrograms; ++i) names.push_back(EffectText(e, effGetProgramNameIndexed, i));
  const int idx = kvtool::FindProgram(names, which, kVstMaxProgNameLen - 1);
  if (idx < 0) Fail("no program \"" + which + "\" (by number 0 to " + std::to_string(e->numPrograms - 1) + " or name)");
  Dispatch(e, effSetProgram, 0, idx);
}

// Searches the normalized value whose display matches the option, probing through displayAt, which
// sets the parameter and reads back its display.
void SetParameter(AEffect* e, const std::string& option)
{
  kvtool::ParamAssignment a;
  std::string err;
  if (!kvtool::ParseParamAssignment(option, &a, &err)) Fail(err);
  const int idx = FindParam(e, a.name);
  const auto displayAt = [e, idx](double n) {
    e->setParameter(e, idx, (float)n);
    return EffectText(e, effGetParamDisplay, idx);
  };
  double normalized = 0.0;
  if (!kvtool::FindNormalizedForValue(EffectText(e, effGetParamName, idx), EffectText(e, effGetParamLabel, idx), displayAt,
                                      a.value, &normalized, &err))
    Fail(err);
  // Set again after the search, because the parameter still holds the search's last probe, which
  // need not be the value found.
  e->setParameter(e, idx, (float)normalized);
}

// Takes NAME=VALUE like -p: "gr=0.5" puts 0.5 on the gain-reduction meter. The value must be a
// whole number text from 0 to 1, and the range test also turns away NaN.
void SetMeter(Kestrovane* plug, const std::string& option)
{
  kvtool::ParamAssignment a;
  std::string err;
  double v = 0.0;
  if (!kvtool::ParseParamAssignment(option, &a, &err)) Fail("--meter: " + err);
  const struct
  {
    const char* name;
    Kestrovane::EMeter meter;
  } meters[] = { { "in", Kestrovane::kInputMeter },
                 { "out", Kestrovane::kOutputMeter },
                 { "gr", Kestrovane::kGainReductionMeter } };
  const Kestrovane::EMeter* pMeter = nullptr;
  for (const auto& m : meters)
    if (kvtool::SameText(m.name, a.name)) pMeter = &m.meter;
  if (!pMeter) Fail("--meter: the meters are in, out and gr, not \"" + a.name + "\"");
  char* end = nullptr;
  v = strtod(a.value.c_str(), &end);
  if (*end != 0 || !(v >= 0.0 && v <= 1.0)) Fail("--meter: a meter's value is a number from 0 to 1, not \"" + a.value + "\"");
  // Goes straight to the meter's control, as the audio thread would leave it, without passing
  // through any parameter.
  plug->GetMeterControl(*pMeter)->SetValueFromPlug(v);
}

// Registers the bundle folder, so that the product's identifier resolves to it.
void RegisterBundle(const std::string& path)
{
  // Creating the CFBundle for the folder is what makes its identifier resolve; the identifier must
  // then equal PLUG_BUNDLE_ID_VST exactly, or the run stops.
  CFURLRef url =
    CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8*)path.c_str(), (CFIndex)path.size(), true);
  CFBundleRef bundle = url ? CFBundleCreate(nullptr, url) : nullptr;
  if (url) CFRelease(url);
  if (!bundle) Fail("no bundle at " + path);
  char id[256] = {};
  CFStringRef bundleID = CFBundleGetIdentifier(bundle);
  if (!bundleID || !CFStringGetCString(bundleID, id, sizeof(id), kCFStringEncodingUTF8) ||
      std::string(id) != PLUG_BUNDLE_ID_VST)
    Fail(path + " is not the plug-in's bundle: its Info.plist names " + (id[0] ? id : "no identifier") +
         ", not " PLUG_BUNDLE_ID_VST);
}

// Passed to PerformEditorGesture too, so each step of a gesture is followed by a frame.
void RunFrame()
{
  FoundationTestKit::RunFor(kFrameSeconds);
}

// The plug-in as the host holds it, and the editor's window once one is open.
class OpenPlugin
{
public:
  // The AEffect is taken from the plug-in at construction; after effClose neither pointer may be
  // used.
  explicit OpenPlugin(Kestrovane* plug) : mPlug(plug), mEffect(plug->GetAEffect()) {}
  // The editor is closed and its window released before effClose, because effClose deletes the
  // plug-in the editor belongs to; the pool is drained last.
  ~OpenPlugin()
  {
    if (mWindow)
    {
      Dispatch(mEffect, effEditClose);
      mWindow->release();
    }
    Dispatch(mEffect, effClose);  // deletes the plug-in
    FoundationTestKit::DrainImplicitPool();
  }
  OpenPlugin(const OpenPlugin&) = delete;
  OpenPlugin& operator=(const OpenPlugin&) = delete;

  Kestrovane* mPlug;
  AEffect* mEffect;
  NSWindow* mWindow = nullptr;
};

// The output file is opened first, so a path that cannot be written fails before the plug-in is
// built, and the bundle is registered before the plug-in is constructed.
void Render(const Options& o)
{
  // The picture's file is checked and begun before anything is rendered.
  kvtool::OutputFile picture;
  std::string err;
  if (!picture.Open(o.output, &err)) Fail(err);
  RegisterBundle(o.bundle);
  IFxInstanceInfo info;
  info.mVSTHostCallback = HostCallback;
  OpenPlugin open(new Kestrovane(info));
  Kestrovane* plug = open.mPlug;
  AEffect* e = open.mEffect;
  IGraphicsMac* pGraphics = static_cast<IGraphicsMac*>(plug->GetGUI());
  // GetGUI gives no graphics when the editor's images are not found in the bundle.
  if (!pGraphics) Fail("no editor: the images are missing from " + o.bundle + "/Contents/Resources");
  Dispatch(e, effOpen);

  // Every name is checked before anything is shown, so a mistake anywhere writes nothing.
  std::vector<IControl*> targets;
  // Every gesture's parameter and control are resolved before any setting or showing, so a wrong
  // name anywhere writes nothing.
  for (const EditorGesture& g : o.gestures)
  {
    const int idx = FindParam(e, g.mParam);
    IControl* pControl = FindParamControl(pGraphics, idx);
    if (!pControl) Fail("no control in the editor sets \"" + g.mParam + "\"");
    targets.push_back(pControl);
  }
  // The program comes first, so -p values override it; meters come after both.
  if (!o.program.empty()) ChooseProgram(e, o.program);
  for (const std::string& p : o.params) SetParameter(e, p);
  for (const std::string& m : o.meters) SetMeter(plug, m);

  // Stored in open.mWindow before effEditOpen, so if the editor refuses to open, the destructor
  // still closes it and releases the window.
  NSWindow* window = open.mWindow = AppKitTestKit::NewWindow(pGraphics->Width(), pGraphics->Height());
  if (Dispatch(e, effEditOpen, 0, 0, window->contentView()) != 1) Fail("the editor did not open");
  // Frames before the gestures let the first paint finish; the frames after them let the gestures'
  // results be painted.
  for (int i = 0; i < kSettleFrames; ++i) RunFrame();
  for (size_t i = 0; i < o.gestures.size(); ++i)
    PerformEditorGesture(window, pGraphics->Height(), targets[i], o.gestures[i], RunFrame);
  for (int i = 0; i < kSettleFrames; ++i) RunFrame();

  if (!WriteWindowPicture(window, &picture, &err)) Fail(err);
  kvtool::ReportNotice(kTool, picture);

  for (const std::string& line : sHostLog) printf("%s\n", line.c_str());
  for (int i = 0; i < e->numParams; ++i)
  {
    // The label is appended after a space only when it is not empty, giving lines such as "Attack
    // = 12.00 mS".
    const std::string label = EffectText(e, effGetParamLabel, i);
    printf("%s = %s%s\n", EffectText(e, effGetParamName, i).c_str(), EffectText(e, effGetParamDisplay, i).c_str(),
           label.empty() ? "" : (" " + label).c_str());
  }
}
}  // namespace

int main(int argc, char** argv)
{
  // RenderFailure is caught inside the lambda, so a failed request returns status 2 through
  // RunCatching.
  return kvtool::RunCatching(kTool, [&] {
    try
    {
      Render(ParseOptions(argc, argv));
      return 0;
    }
    catch (const RenderFailure& failure)
    {
      // Flushed first so anything already printed to standard output comes out before the error
      // message.
      fflush(stdout);
      fprintf(stderr, "%s: %s\n", kTool, failure.mMessage.c_str());
      return 2;
    }
  });
}
