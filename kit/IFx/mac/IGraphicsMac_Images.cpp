// IGraphicsMac: the editor's images, read from the plug-in bundle's resources.

#include "IGraphicsMac.h"

#include <cstring>
#include <strings.h>

#include <Cocoa/Cocoa.h>

#include "pix_loaders.h"

// The image is found by file name alone.
PIX_IBitmap* IGraphicsMac::OSLoadBitmap(int, const char* name)
{
  return LoadImgFromResourceOSX(GetBundleID(), name);
}

namespace
{
enum EImageType { kImageNone, kImagePNG, kImageJPG };

// From what follows the name's last '.', case ignored (the whole name when it has none).
EImageType ImageType(const char* name)
{
  // "knob.PNG" yields "PNG", which matches png because case is ignored. A bare "png" also matches,
  // and "a.jpeg" gives none.
  const char* dot = strrchr(name, '.');
  const char* ext = dot ? dot + 1 : name;
  if (!strcasecmp(ext, "png")) return kImagePNG;
  if (!strcasecmp(ext, "jpg")) return kImageJPG;
  return kImageNone;
}

// Released on every return, with everything autoreleased meanwhile.
struct ScopedPool
{
  NSAutoreleasePool* mPool = new NSAutoreleasePool;
  ~ScopedPool() { mPool->release(); }
};
}  // namespace

void IGraphicsMac::OSImageFolder(KIT_String* pFolder)
{
  ScopedPool pool;
  // The folder is emptied first, so an unknown bundle leaves it empty rather than stale.
  pFolder->Set("");
  NSBundle* pBundle = NSBundle::bundleWithIdentifier(ToNSString(GetBundleID() ? GetBundleID() : ""));
  NSString* path = pBundle ? pBundle->bundlePath() : nil;
  if (!path) return;
  pFolder->Set(path->UTF8String());
  pFolder->Append("/Contents/Resources");
}

PIX_IBitmap* LoadImgFromResourceOSX(const char* bundleID, const char* name)
{
  if (!name) return nullptr;
  ScopedPool pool;
  const EImageType type = ImageType(name);
  if (type == kImageNone) return nullptr;

  NSBundle* pBundle = NSBundle::bundleWithIdentifier(ToNSString(bundleID ? bundleID : ""));
  // Only the last path component without its extension is looked up, with the extension taken from
  // the type. For example, "img/knob.PNG" searches for "knob" of type "png".
  NSString* baseName = ToNSString(name)->lastPathComponent()->stringByDeletingPathExtension();
  if (!pBundle || !baseName) return nullptr;

  NSString* path = pBundle->pathForResource(baseName, type == kImagePNG ? NSSTR("png") : NSSTR("jpg"));
  const char* cPath = path ? path->UTF8String() : nullptr;
  if (!cPath || !*cPath) return nullptr;
  // The file is loaded while the pool still holds the path's UTF-8 buffer. The pool drains only
  // after this return value has been computed.
  return type == kImagePNG ? PIX_LoadPNG(cPath, nullptr) : PIX_LoadJPG(cPath, nullptr);
}
