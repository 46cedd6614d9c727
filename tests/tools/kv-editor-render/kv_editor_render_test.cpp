// kv-editor-render run as a user runs it: a picture of the editor that is the same on every run,
// programs and parameters set as a host sets them, meters lighting their own bars only, the host's
// edits for drags, double-clicks and the wheel, and clear failures that write nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "pix_loaders.h"

namespace
{
struct RenderRun
{
  int status = -1;
  std::string out;  // standard output and error, in order

  // A whole line must match: the leading "\n" lets the first line match like the rest, and the
  // "\n" after the line means "Mode = I" does not match a line "Mode = III", and a last line with
  // no newline after it is not found.
  bool Has(const std::string& line) const { return ("\n" + out).find("\n" + line + "\n") != std::string::npos; }
  // Matches only at the start of a line, so a prefix may also span lines, as "begin 4\nautomate 4
  // " does, which checks that one line follows the other directly.
  bool HasPrefix(const std::string& start) const { return ("\n" + out).find("\n" + start) != std::string::npos; }

  // The number a parameter's final display starts with ("Attack = 31.91 mS" gives 31.91).
  double Shown(const std::string& name) const
  {
    // An offset in "\n" + out is one past the same character in out, so at is where the name
    // starts in out; adding the name's length and 3 for " = " lands on the number.
    const size_t at = ("\n" + out).find("\n" + name + " = ");
    // A name that is not listed gives -1.0e9; strtod stops at the first character that cannot be
    // part of a number, so "31.91 mS" gives 31.91 and the unit is left.
    return at == std::string::npos ? -1.0e9 : strtod(out.c_str() + at + name.size() + 3, nullptr);
  }
};

// Files of this process's own, so that builds testing side by side do not meet; removed at exit.
struct ScratchFiles
{
  // Both are kept in the order they were made, so a folder made inside another comes after it.
  std::vector<std::string> mFiles, mFolders;
  // Files go first, then folders from the newest back, because rmdir removes only an empty folder
  // and a child must go before its parent.
  ~ScratchFiles()
  {
    for (const std::string& f : mFiles) unlink(f.c_str());
    for (auto it = mFolders.rbegin(); it != mFolders.rend(); ++it) rmdir(it->c_str());
  }
} sScratch;

// Only builds and records the path; nothing is created, and a run that never writes it leaves just
// a harmless unlink at exit.
std::string TempPath(const char* name)
{
  std::string path = testing::TempDir() + "kv_render_" + std::to_string(getpid()) + "_" + name;
  sScratch.mFiles.push_back(path);
  return path;
}

// Recorded after any folder it sits in, so the destructor removes it first.
std::string TempFolder(const std::string& path)
{
  mkdir(path.c_str(), 0755);
  sScratch.mFolders.push_back(path);
  return path;
}

RenderRun Render(const std::string& args)
{
  // The tool's path is quoted so it stays one word, while args go in as given and callers quote
  // their own file names; 2>&1 puts errors into the same stream, in order.
  const std::string cmd = std::string("'") + KV_EDITOR_RENDER + "' " + args + " 2>&1";
  RenderRun r;
  FILE* p = popen(cmd.c_str(), "r");
  // A pipe that cannot be opened leaves status at -1, which no test takes as success.
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof(buf), p)) r.out += buf;
  const int s = pclose(p);
  // pclose gives a wait status: a tool ended by a signal reports -1 rather than an exit code.
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

// A file that is missing or cannot be opened gives an empty string.
std::string FileBytes(const std::string& path)
{
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
  // F_OK asks only whether the path exists, not whether it can be read.
  return access(path.c_str(), F_OK) == 0;
}

struct Picture
{
  int width = 0, height = 0;
  std::vector<PIX_PixelValue> pixels;
  // Pixels are stored row after row, so x must be below width.
  PIX_PixelValue At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

Picture Load(const std::string& path)
{
  Picture pic;
  std::unique_ptr<PIX_IBitmap> bm(PIX_LoadPNG(path.c_str(), nullptr));
  // A failed load leaves width, height and pixels empty, so the size checks in the tests fail
  // rather than read past the end.
  if (!bm) return pic;
  pic.width = bm->getWidth();
  pic.height = bm->getHeight();
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) pic.pixels.push_back(bm->getBits()[y * bm->getRowSpan() + x]);
  return pic;
}

// Renders with the arguments into a picture of its own name; fails the test on a bad run.
Picture RenderPicture(const std::string& args, const char* name)
{
  const std::string png = TempPath(name);
  const RenderRun r = Render(args + " -o '" + png + "'");
  // EXPECT rather than ASSERT: a failed run still loads, gives an empty picture and lets the size
  // checks report it.
  EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
  return Load(png);
}

struct Rect
{
  int l, t, r, b;
  // Half-open: l and t are inside, r and b are not, so { 291, 56, 531, 70 } covers x from 291 to
  // 530.
  bool Holds(int x, int y) const { return x >= l && x < r && y >= t && y < b; }
};
}  // namespace

TEST(KvEditorRender, DefaultsGiveTheSamePictureOfTheEditorEveryRun)
{
  const std::string a = TempPath("a.png"), b = TempPath("b.png");
  const RenderRun r = Render("-o '" + a + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  // The long spelling --output must name the file just as -o does.
  ASSERT_EQ(Render("--output '" + b + "'").status, 0);

  const std::string bytes = FileBytes(a);
  // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, enough to read byte 25.
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // Byte 25 is IHDR's colour type (8 signature + 4 length + 4 type + 4 width + 4 height + 1 bit
  // depth); type 2 is truecolour without alpha.
  EXPECT_EQ(bytes[25], 2) << "an RGB picture";
  // A tIME chunk holds when the file was written and would make two runs differ.
  EXPECT_EQ(bytes.find("tIME"), std::string::npos) << "no time chunk";
  EXPECT_EQ(bytes, FileBytes(b)) << "two runs of the same state give the same bytes";

  const Picture pic = Load(a);
  ASSERT_EQ(pic.width, 800);
  ASSERT_EQ(pic.height, 400);
  int distinct = 0;
  // The bool adds 1 for each pixel unlike the first; of 800 x 400 = 320000, over 100000 must
  // differ.
  for (size_t i = 1; i < pic.pixels.size(); ++i) distinct += pic.pixels[i] != pic.pixels[0];
  EXPECT_GT(distinct, 100000) << "the editor was painted, not a blank window";

  // The host was told nothing, and every parameter is listed with its unit.
  EXPECT_TRUE(r.HasPrefix("Threshold = ")) << r.out;
  // Lines beginning "automate " are edits sent to the host; with no gesture there must be none.
  EXPECT_FALSE(r.HasPrefix("automate ")) << r.out;
  EXPECT_TRUE(r.Has("Attack = 20.00 mS")) << r.out;
  EXPECT_TRUE(r.Has("Auto Release = Off")) << r.out;
  EXPECT_TRUE(r.Has("Mode = I")) << r.out;
}

TEST(KvEditorRender, ProgramsAndParametersAreSetAsAHostSetsThem)
{
  const RenderRun byName = Render("--program 'just the basics' -o '" + TempPath("p1.png") + "'");
  const RenderRun byNumber = Render("--program 1 -o '" + TempPath("p2.png") + "'");
  ASSERT_EQ(byName.status, 0) << byName.out;
  ASSERT_EQ(byNumber.status, 0) << byNumber.out;
  // A program chosen by name or by its number 1 must give exactly the same report.
  EXPECT_EQ(byName.out, byNumber.out);
  EXPECT_TRUE(byName.Has("Attack = 12.00 mS")) << byName.out;
  EXPECT_DOUBLE_EQ(byName.Shown("Threshold"), -10.0) << byName.out;

  // Parameters come after the program, whatever the order on the command line.
  const RenderRun set = Render("-p Attack=5 --program 1 -p 'mode=III' --param Threshold=-20 -o '" +
                             TempPath("p3.png") + "'");
  ASSERT_EQ(set.status, 0) << set.out;
  EXPECT_TRUE(set.Has("Attack = 5.00 mS")) << set.out;
  EXPECT_TRUE(set.Has("Mode = III")) << set.out;
  EXPECT_DOUBLE_EQ(set.Shown("Threshold"), -20.0) << set.out;
  // Ratio is not set on the command line, so 2.0 is the value program 1 leaves.
  EXPECT_DOUBLE_EQ(set.Shown("Ratio"), 2.0) << "the program's ratio stays";
}

TEST(KvEditorRender, EachMeterLightsItsOwnBar)
{
  const Picture dark = RenderPicture("", "m0.png");
  // GR is accepted in capitals, where the error message writes it as gr.
  const Picture lit = RenderPicture("--meter in=1 --meter GR=0.5", "m1.png");
  ASSERT_EQ(dark.pixels.size(), 800u * 400u);
  ASSERT_EQ(lit.pixels.size(), dark.pixels.size());
  // Each meter's bar is 240 pixels wide and 14 high, so half its length ends near x = 291 + 120 =
  // 411.
  const Rect in{ 291, 56, 531, 70 }, gr{ 291, 171, 531, 185 };
  // Start values lie past the far ends, so the first changed pixel sets each.
  int leftmostIn = 800, rightmostIn = 0, rightmostGr = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 800; ++x)
    {
      if (lit.At(x, y) == dark.At(x, y)) continue;
      // ASSERT leaves the test at the first stray pixel, so one position is reported, not
      // thousands.
      ASSERT_TRUE(in.Holds(x, y) || gr.Holds(x, y)) << "changed outside the two meters at " << x << "," << y;
      if (in.Holds(x, y))
      {
        leftmostIn = std::min(leftmostIn, x);
        rightmostIn = std::max(rightmostIn, x);
      }
      else rightmostGr = std::max(rightmostGr, x);
    }
  // Lit at 1, the input bar must change within 6 pixels of both ends.
  EXPECT_LT(leftmostIn, 291 + 6) << "the input meter lit along its whole length";
  EXPECT_GT(rightmostIn, 531 - 6);
  EXPECT_NEAR(rightmostGr, 291 + 120, 12) << "the gain-reduction bar lit to half its length";
}

TEST(KvEditorRender, GesturesReachTheHostInOrder)
{
  const RenderRun up = Render("--drag Attack=30 -o '" + TempPath("g1.png") + "'");
  ASSERT_EQ(up.status, 0) << up.out;
  // The begin line must be followed directly by the first automate line for the same parameter, 4,
  // which is Attack.
  EXPECT_TRUE(up.HasPrefix("begin 4\nautomate 4 ")) << up.out;
  EXPECT_NE(up.out.find("\nend 4\n"), std::string::npos) << up.out;
  // 20.00 mS is the default the first test reads.
  EXPECT_GT(up.Shown("Attack"), 20.0) << "dragging up raises Attack";

  const RenderRun down = Render("--drag Attack=-20 -o '" + TempPath("g2.png") + "'");
  ASSERT_EQ(down.status, 0) << down.out;
  EXPECT_LT(down.Shown("Attack"), 20.0) << down.out;

  // A double-click here shows up as an edit of parameter 15, with Auto Release reported as Slow.
  const RenderRun dbl = Render("--dblclick Release -o '" + TempPath("g3.png") + "'");
  ASSERT_EQ(dbl.status, 0) << dbl.out;
  EXPECT_TRUE(dbl.Has("begin 15")) << dbl.out;
  EXPECT_TRUE(dbl.Has("end 15")) << dbl.out;
  EXPECT_TRUE(dbl.Has("Auto Release = Slow")) << dbl.out;

  const RenderRun wheel = Render("--wheel Ratio=3 --wheel Knee=-2 -o '" + TempPath("g4.png") + "'");
  ASSERT_EQ(wheel.status, 0) << wheel.out;
  EXPECT_GT(wheel.Shown("Ratio"), 2.0) << wheel.out;
  EXPECT_LT(wheel.Shown("Knee"), 3.0) << wheel.out;
  // The automate lines for Ratio (1) and Knee (7) must come in the order of the --wheel options.
  EXPECT_LT(wheel.out.find("automate 1 "), wheel.out.find("automate 7 ")) << "gestures run in the order given";

  // The picture shows the editor after the gestures.
  const Picture before = RenderPicture("", "g5.png");
  // The upward Attack drag above wrote g1.png; it is read again rather than rendered anew.
  const Picture after = Load(TempPath("g1.png"));
  ASSERT_EQ(after.pixels.size(), before.pixels.size());
  EXPECT_NE(after.pixels, before.pixels);
}

TEST(KvEditorRender, BadRequestsFailClearlyAndWriteNothing)
{
  // A bundle that names the plug-in but carries none of its images.
  const std::string bare = TempFolder(TempPath("bare.vst"));
  TempFolder(bare + "/Contents");
  TempFolder(bare + "/Contents/Resources");
  // The plist is recorded before it is written, and files are removed before folders, so the
  // bundle empties at exit.
  sScratch.mFiles.push_back(bare + "/Contents/Info.plist");
  std::ofstream((bare + "/Contents/Info.plist").c_str())
    << "<plist><dict><key>CFBundleIdentifier</key><string>com.tarnquill.vst.Kestrovane</string></dict></plist>";

  const std::string png = TempPath("bad.png");
  const struct
  {
    std::string args, says;
  } bad[] = {
    { "-p Nope=1", "no parameter \"Nope\"" },
    { "-p Mode=Loud", "parameter \"Mode\" takes I, II, III, IV or Flat (or their numbers, 0 to 4), not \"Loud\"" },
    { "-p Attack", "Attack" },
    { "--program 'No Such Program'", "no program" },
    { "--program 999", "no program" },
    { "--meter in=2", "0 to 1" },
    { "--meter side=0.5", "in, out and gr" },
    { "--drag Attack", "Attack" },
    { "--drag Attack=1.5", "1.5" },
    { "--wheel Ratio=many", "many" },
    { "--dblclick Nothing", "no parameter \"Nothing\"" },
    { "--bogus", "unknown option --bogus" },
    { "--bundle /nonexistent/KestrovaneVST.vst", "no bundle" },
    { "--bundle '" + bare + "'", "images are missing" },
  };
  for (const auto& c : bad)
  {
    // One output path serves every case, so it is removed first: Exists then speaks only for this
    // run.
    unlink(png.c_str());
    const RenderRun r = Render(c.args + " -o '" + png + "'");
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find("kv-editor-render: "), std::string::npos) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    EXPECT_FALSE(Exists(png)) << c.args << " wrote a picture";
  }
  EXPECT_EQ(Render("").status, 2) << "no picture to write";
  // --program is last and has no value, though the output is named.
  const RenderRun noValue = Render("-o '" + png + "' --program");
  EXPECT_EQ(noValue.status, 2);
  EXPECT_NE(noValue.out.find("--program needs a value"), std::string::npos) << noValue.out;
  EXPECT_FALSE(Exists(png));
  const RenderRun unwritable = Render("-o /nonexistent/folder/editor.png");
  EXPECT_EQ(unwritable.status, 2) << unwritable.out;
  EXPECT_NE(unwritable.out.find("cannot write /nonexistent/folder/editor.png: the folder /nonexistent/folder does not exist"),
            std::string::npos)
    << unwritable.out;
  // No parameter lines are printed once the write has failed.
  EXPECT_FALSE(unwritable.HasPrefix("Threshold = ")) << "nothing is reported after a failure";

  // The picture is a PNG, whatever name it is given: other names are refused.
  const std::string jpg = TempPath("editor.jpg");
  const RenderRun named = Render("-o '" + jpg + "'");
  EXPECT_EQ(named.status, 2) << named.out;
  EXPECT_NE(named.out.find(jpg + ": the picture is a PNG: give a name that ends in .png"), std::string::npos) << named.out;
  EXPECT_FALSE(Exists(jpg));
  // The name is checked without regard to case.
  EXPECT_EQ(Render("-o '" + TempPath("editor.PNG") + "'").status, 0) << "any case";
}

TEST(KvEditorRender, APictureThatCannotBeWrittenLeavesTheOldOne)
{
  // A disk that fills up part-way (a file-size limit of 10 kB): the picture there stays whole, and
  // nothing is left beside it.
  const std::string folder = TempFolder(TempPath("full"));
  const std::string png = folder + "/editor.png";
  // Recorded so the picture is removed before its folder at exit.
  sScratch.mFiles.push_back(png);
  ASSERT_EQ(Render("-o '" + png + "'").status, 0);
  const std::string before = FileBytes(png);
  // Program 1 changes the picture, and the 10000-byte limit makes its write fail part-way.
  const ToolRun r = RunToolLimited(std::string("'") + KV_EDITOR_RENDER + "' --program 1 -o '" + png + "' 2>&1", 10000);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("cannot write " + png + ": File too large (" + png + " is left as it was)"), std::string::npos) << r.out;
  EXPECT_EQ(FileBytes(png), before);
  // rmdir fails on a folder that is not empty, which shows the picture is still there.
  EXPECT_EQ(rmdir(folder.c_str()), -1) << "the folder holds the picture";
  const std::string listing = RunTool("ls -A '" + folder + "'").out;
  // ls -A also lists names beginning with a dot, so any file left beside the picture would show up
  // here.
  EXPECT_EQ(listing, "editor.png\n");
}

// Dragged from I, the Mode knob moves one detent every 36 pixels or so.
TEST(KvEditorRender, TheModeDetentsAreAbout36PixelsApart)
{
  const struct
  {
    int pixels;
    const char* mode;
  } cases[] = { { 30, "I" }, { 36, "II" }, { 66, "II" }, { 72, "III" }, { 108, "IV" }, { 144, "Flat" }, { -36, "I" } };
  for (const auto& c : cases)
  {
    // Every case writes to the same path, which TempPath records once for each call.
    const RenderRun r = Render("--drag Mode=" + std::to_string(c.pixels) + " -o '" + TempPath("mode.png") + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.Has(std::string("Mode = ") + c.mode)) << c.pixels << " pixels\n" << r.out;
  }
}
