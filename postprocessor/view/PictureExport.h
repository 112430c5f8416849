// postprocessor/view/PictureExport: pictures of the view and the animated GIF of the last
// animation.
//
// Every still picture is taken from the view's off-screen bitmap, which stays as it is (the next
// paint copies it again). BMP and GIF go through the shared picture coders (`DibImage`, GIF with LZW),
// PNG and JPG through the platform's writers. The animated GIF strings the frame files of the last
// animation together as 1, 2, ..., N, N-1, ..., 2 (2N-2 pictures, playing forever), each shown for
// timeG / 10 hundredths of a second.
//
// Outcomes go to the status line: "图形输出完毕！" only when the file was written; a coder or file
// error shows "图形文件输出失败！" with the reason in a message box, and no half-written picture is
// left at the path.
#pragma once

#include <string>
#include <vector>

#include "base/afxtypes.h"
#include "msg/afxmsg.h"

class CDib;

// Command ids of the picture menu.
enum PictureCommand {
  kCmdCopyBitmap = 32882,
  kCmdSaveBmp = 32883,
  kCmdSaveGif = 32886,
  kCmdSavePng = 32887,
  kCmdSaveJpg = 32896,
  kCmdSaveAnimatedGif = 32897,
};

enum PictureFormat { kPictureBmp = 1, kPictureGif = 2, kPicturePng = 3, kPictureJpg = 4 };

// The save dialog of a picture command: default extension, proposed name and filter.
struct PictureDialogText {
  const char* extension;
  const char* proposedName;
  const char* filter;
};
// Null for an id that is not a picture-file command.
const PictureDialogText* PictureDialogFor(int commandId);
// The file format of a still-picture command; 0 for other ids.
int PictureFormatOf(int commandId);
// The format a path's extension names (case-insensitive); 0 when none fits.
int PictureFormatOfPath(const std::string& path);

// Writes the bitmap in a format; false with the reason in `error` (no file left behind).
bool WritePicture(const CDib& bitmap, const std::string& path, int format, std::string* error = nullptr);

// Still-picture command after its save dialog (`path` empty: the dialog was cancelled, nothing
// happens). 1 when the file was written.
int ExportPicture(const CDib& bitmap, int commandId, const std::string& path);

// Command 32882: the bitmap as a device-independent bitmap (24 bits per pixel) on the clipboard,
// owned by the main window `owner`. Nothing is copied when the owner is not a window (0, nothing
// said); a clipboard that cannot be taken is reported as a failure. 1 with "图形输出完毕！".
int CopyPictureToClipboard(const CDib& bitmap, HWND owner);

// The frame file names of the animated GIF of N frames: 1..N, then N-1 down to 2.
std::vector<std::string> AnimatedGifFrameNames(int frameCount);
// Frame delay in hundredths of a second of an animation interval in milliseconds.
int AnimatedGifDelay(int intervalMs);
// The animated GIF command after its save dialog (`path` empty: cancelled). Uses the frame count
// of the last animation and the interval timeG. An animation of fewer than two pictures, or frames
// that cannot be read, is reported as a failure (the file stays empty, as it was created). 1 when
// the file was written.
int ExportAnimatedGif(const std::string& path);
