// postprocessor/view/PictureExport: still pictures and the animated GIF of Posta's view.
#include "view/PictureExport.h"

#include <cctype>
#include <cstdio>

#include "doc/PostaDoc.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "gdi/gifcoder.h"
#include "gdi/CDib.h"
#include "gdi/imagefile.h"
#include "ui/clipboard.h"

namespace {

const char* const kMaking = "正在形成图形文件......";
const char* const kDone = "图形输出完毕！";
const char* const kFailed = "图形文件输出失败！";

// Shows the failure on the status line and in a message box. An empty path or reason drops its
// line from the box, which is why the clipboard failures pass "" as the path.
void ReportFailure(const std::string& path, const std::string& reason) {
  ThePostaUi().SetStatusText(kFailed);
  std::string text = kFailed;
  if (!path.empty()) text += "\r\n" + path;
  if (!reason.empty()) text += "\r\n" + reason;
  ThePostaUi().MessageBox(text.c_str());
}

}  // namespace

// The result points into static tables, so it stays valid after the call and the caller must not
// free it.
const PictureDialogText* PictureDialogFor(int commandId) {
  static const PictureDialogText bmp{"bmp", "图片1.bmp", "位图文件(*.bmp)|*.bmp||"};
  static const PictureDialogText gif{"gif", "图片1.gif", "GIF文件(*.gif)|*.gif||"};
  static const PictureDialogText png{"PNG", "图片1.PNG", "PNG文件(*.PNG)|*.PNG||"};
  static const PictureDialogText jpg{"jpg", "图片1.jpg", "jpg文件(*.jpg)|*.jpg||"};
  static const PictureDialogText ani{"gif", "动画1.gif", "GIF动画文件(*.gif)|*.gif||"};
  switch (commandId) {
    case kCmdSaveBmp: return &bmp;
    case kCmdSaveGif: return &gif;
    case kCmdSavePng: return &png;
    case kCmdSaveJpg: return &jpg;
    case kCmdSaveAnimatedGif: return &ani;
    default: return nullptr;
  }
}

// The animated GIF command falls to the default and gives 0, so ExportPicture does nothing for it;
// ExportAnimatedGif handles that output.
int PictureFormatOf(int commandId) {
  switch (commandId) {
    case kCmdSaveBmp: return kPictureBmp;
    case kCmdSaveGif: return kPictureGif;
    case kCmdSavePng: return kPicturePng;
    case kCmdSaveJpg: return kPictureJpg;
    default: return 0;
  }
}

int PictureFormatOfPath(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t sep = path.find_last_of("/\\");
  // A dot before the last separator belongs to a directory: in "run.1/frame" the dot is at 3 and
  // the separator at 5, so the path has no extension and the result is 0.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return 0;
  std::string ext = path.substr(dot + 1);
  // toupper is undefined for negative values other than EOF, and bytes of a non-ASCII name can be
  // negative as plain char, hence the cast to unsigned char first.
  for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (ext == "BMP") return kPictureBmp;
  if (ext == "GIF") return kPictureGif;
  if (ext == "PNG") return kPicturePng;
  if (ext == "JPG" || ext == "JPEG") return kPictureJpg;
  return 0;
}

// PNG and JPG return straight from their writers, which fill in the error themselves; only BMP and
// GIF go on to the DibImage copy below. The error pointer may be null, so it is tested before each
// write here.
bool WritePicture(const CDib& bitmap, const std::string& path, int format, std::string* error) {
  if (format == kPicturePng) return SaveDibAsPng(bitmap, path.c_str(), error);
  if (format == kPictureJpg) return SaveDibAsJpeg(bitmap, path.c_str(), error);
  if (format != kPictureBmp && format != kPictureGif) {
    if (error) *error = "unknown picture format";
    return false;
  }
  // The coders work on a copy: the view's bitmap is only read.
  DibImage pic;
  if (!pic.FromBitmap(bitmap)) {
    if (error) *error = "empty picture";
    return false;
  }
  // Only BMP and GIF get this far, so the 2 stands for GIF.
  if (!WritePictureFile(pic, path.c_str(), format == kPictureBmp ? 1 : 2)) {
    if (error) *error = pic.lastError.empty() ? "cannot write " + path : pic.lastError;
    // Removed only after the reason has been taken, so that a partly written picture does not stay
    // at the path.
    std::remove(path.c_str());
    return false;
  }
  return true;
}

int ExportPicture(const CDib& bitmap, int commandId, const std::string& path) {
  const int format = PictureFormatOf(commandId);
  // A cancelled dialog or a foreign command id ends here before the status line is touched.
  if (path.empty() || format == 0) return 0;
  ThePostaUi().SetStatusText(kMaking);
  std::string error;
  if (!WritePicture(bitmap, path, format, &error)) {
    ReportFailure(path, error);
    return 0;
  }
  ThePostaUi().SetStatusText(kDone);
  return 1;
}

int CopyPictureToClipboard(const CDib& bitmap, HWND owner) {
  if (!IsWindow(owner)) return 0;
  DibImage pic;
  if (!pic.FromBitmap(bitmap)) {
    ReportFailure("", "empty picture");
    return 0;
  }
  // Success also requires that a CF_DIB is really on the clipboard afterwards, not just that the
  // copy reported true.
  if (!pic.CopyToClipboard(owner) || !IsClipboardFormatAvailable(CF_DIB)) {
    ReportFailure("", "the clipboard cannot be opened");
    return 0;
  }
  ThePostaUi().SetStatusText(kDone);
  return 1;
}

std::vector<std::string> AnimatedGifFrameNames(int frameCount) {
  std::vector<std::string> names;
  const int n = frameCount;
  // The second half mirrors the first without repeating either end: for n = 4, i runs 1 to 6 and
  // gives 1, 2, 3, 4, 3, 2, after which the loop starts again at 1. For n = 1 or less the bound is
  // 0 or negative and the list stays empty.
  for (int i = 1; i <= 2 * n - 2; ++i) names.push_back(DeformedShape::FramePath(i <= n ? i : 2 * n - i));
  return names;
}

// Integer division drops the remainder: 125 ms gives 12, and anything under 10 ms gives 0, as do
// zero and negative intervals.
int AnimatedGifDelay(int intervalMs) { return intervalMs > 0 ? intervalMs / 10 : 0; }

int ExportAnimatedGif(const std::string& path) {
  if (path.empty()) return 0;
  ThePostaUi().SetStatusText(kMaking);
  // The count comes from the display's current deformed shape, and the frame files it implies must
  // already be on disk, since nothing is drawn here.
  const int n = TheResultDisplay().deformed.frameCount;
  const std::vector<std::string> names = AnimatedGifFrameNames(n);
  // The writer leaves an empty file when it has no names (a one-picture animation) or cannot read
  // the first frame; that is a failure, never "done".
  if (!WriteAnimatedGif(path.c_str(), names, AnimatedGifDelay(PostaSettings().options.timeG))) {
    // The writer returns only true or false, so the reason is worked out from the name list: empty
    // means too few frames, otherwise reading them is blamed.
    ReportFailure(path, names.empty() ? "fewer than two animation frames" : "animation frames cannot be read");
    return 0;
  }
  ThePostaUi().SetStatusText(kDone);
  return 1;
}
