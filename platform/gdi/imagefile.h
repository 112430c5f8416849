// imagefile: PNG and JPEG files of a 32-bit DIB (the picture export of the window programs).
//
// Both write 8-bit RGB, top row first, at the coders' default settings (JPEG quality 75, no PNG
// filter choice). The writers never touch the DIB. A failure returns false with the coder's or the
// file system's reason in `error`, and leaves no partial file behind.
#pragma once
#include <string>

class CDib;

bool SaveDibAsPng(const CDib& dib, const char* path, std::string* error = nullptr);
bool SaveDibAsJpeg(const CDib& dib, const char* path, std::string* error = nullptr, int quality = 75);
