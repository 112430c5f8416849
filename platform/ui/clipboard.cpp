// platform/ui/clipboard: the in-memory clipboard and its hand-over to the backend.
#include "ui/clipboard.h"

#include <map>

#include "msg/CWnd.h"
#include "ui/backend.h"

namespace {
// Holds the clipboard as one process-wide map from format to bytes: EmptyClipboard and
// SetClipboardData work just between OpenClipboard and CloseClipboard, while reading needs no
// open.
struct Clipboard {
  bool open = false;
  bool changed = false;
  std::map<UINT, std::vector<uint8_t>> formats;
};
Clipboard& Board() {
  static Clipboard c;
  return c;
}
}  // namespace

BOOL IsWindow(HWND h) { return h && CWnd::FromHandle(h) ? TRUE : FALSE; }

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  if (c.open || (owner && !IsWindow(owner))) return FALSE;
  c.open = true;
  c.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Board();
  if (!c.open) return FALSE;
  c.formats.clear();
  c.changed = true;
  return TRUE;
}

BOOL SetClipboardData(UINT format, std::vector<uint8_t> data) {
  Clipboard& c = Board();
  if (!c.open) return FALSE;
  c.formats[format] = std::move(data);
  c.changed = true;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = Board();
  if (!c.open) return FALSE;
  c.open = false;
  // Both flags are reset before the backend is told, so ClipboardChanged may open the clipboard
  // again. Closing without a change tells it nothing.
  if (c.changed) {
    c.changed = false;
    AfxGetBackend().ClipboardChanged();
  }
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) { return Board().formats.count(format) ? TRUE : FALSE; }

const std::vector<uint8_t>* GetClipboardData(UINT format) {
  const Clipboard& c = Board();
  auto it = c.formats.find(format);
  // The pointer leads into the map itself, so it is valid only until the format is replaced or the
  // clipboard emptied.
  return it == c.formats.end() ? nullptr : &it->second;
}
