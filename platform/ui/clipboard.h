// platform/ui/clipboard: the clipboard of the window layer, shaped as the system's: a window opens
// it, empties it (becoming its owner), puts data of a format on it and closes it; anyone reads it.
// The layer holds the data in memory (tests read it there); when the clipboard is closed after a
// change the backend hands the data to the desktop (the Qt backend publishes a device-independent
// bitmap as an image).
#pragma once
#include <cstdint>
#include <vector>
#include "base/afxtypes.h"
#include "msg/afxmsg.h"

// A packed device-independent bitmap: the 40-byte information header, the palette and the pixel
// rows, bottom row first, each padded to 4 bytes.
#define CF_DIB 8

// TRUE when `owner` is a window of the layer (0 is allowed: no owner) and the clipboard is not
// open already.
BOOL OpenClipboard(HWND owner);
// Drops every format; FALSE unless the clipboard is open.
BOOL EmptyClipboard();
// Puts the data on the clipboard under `format` (replacing that format); FALSE unless open.
BOOL SetClipboardData(UINT format, std::vector<uint8_t> data);
// Closes the clipboard; FALSE when it was not open.
BOOL CloseClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The data of a format, or null.
const std::vector<uint8_t>* GetClipboardData(UINT format);

// TRUE when the handle names a live window of the layer.
BOOL IsWindow(HWND h);
