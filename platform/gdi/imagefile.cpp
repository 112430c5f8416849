// imagefile: PNG (libpng) and JPEG (libjpeg) writers of a 32-bit DIB.
#include "gdi/imagefile.h"

#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "gdi/CDib.h"

namespace {

// One RGB row (8 bits each) of the DIB's pixel row y (top row 0).
void RgbRow(const CDib& dib, int y, unsigned char* out) {
  // Rows lie top first in Bits(), Width() pixels apart with no padding, so row y starts at y *
  // Width().
  const uint32_t* px = dib.Bits() + static_cast<size_t>(y) * dib.Width();
  for (int x = 0; x < dib.Width(); ++x) {
    // The pixel is 0x00RRGGBB, so 0x00112233 gives the bytes 11 22 33; the top byte is dropped.
    // `out` must hold 3 * Width() bytes.
    out[3 * x] = (px[x] >> 16) & 0xFF;
    out[3 * x + 1] = (px[x] >> 8) & 0xFF;
    out[3 * x + 2] = px[x] & 0xFF;
  }
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Closes the file and reports write errors; removes the file when anything failed.
bool CloseChecked(FILE* f, const char* path, bool ok, std::string* error) {
  // A stream error counts only while ok is still true, so a coder's earlier reason in `error` is
  // not overwritten.
  if (ok && std::ferror(f)) {
    SetError(error, std::string("write error: ") + path);
    ok = false;
  }
  // fclose flushes the last buffered bytes, so a full disk may show up only here. It runs whatever
  // ok says, which releases the handle on failures too.
  if (std::fclose(f) != 0 && ok) {
    SetError(error, std::string("write error: ") + path);
    ok = false;
  }
  // Removal comes after the close, since some systems refuse to delete an open file.
  if (!ok) std::remove(path);
  return ok;
}

// Receives the text of a libpng error; it lives in the writer's frame, so it is still there after
// the long jump.
struct PngState {
  char message[200] = "";
};

// libpng requires that an error handler does not return; the message is stored first, then control
// goes back to the setjmp in SaveDibAsPng.
void PngError(png_structp png, png_const_charp msg) {
  auto* st = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(st->message, sizeof st->message, "PNG: %s", msg);
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// mgr must stay the first member: libjpeg hands back a pointer to it, and JpegExit casts that to
// the whole struct. The 8 extra bytes of message leave room for the "JPEG: " prefix.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 8];
};

// Replaces libjpeg's default handler, which would end the process.
void JpegExit(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegError*>(info->err);
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  std::snprintf(e->message, sizeof e->message, "JPEG: %s", text);
  std::longjmp(e->jump, 1);
}

// The picture file opened for writing, or null with the reason: an empty picture is refused
// before anything is created, so a failed export never leaves a file behind.
FILE* CreatePictureFile(const CDib& dib, const char* path, const char* coder, std::string* error) {
  if (dib.Width() <= 0 || dib.Height() <= 0) {
    SetError(error, std::string(coder) + ": empty picture");
    return nullptr;
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) SetError(error, std::string("cannot create ") + path + ": " + std::strerror(errno));
  return f;
}

}  // namespace

bool SaveDibAsPng(const CDib& dib, const char* path, std::string* error) {
  FILE* f = CreatePictureFile(dib, path, "PNG", error);
  if (!f) return false;
  // Allocated before setjmp, so a jump back does not pass over the vector's construction and its
  // destructor still runs.
  std::vector<unsigned char> row(static_cast<size_t>(dib.Width()) * 3);
  PngState st;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // volatile keeps the value dependable after a longjmp.
  volatile bool ok = png && info;
  if (!ok) std::snprintf(st.message, sizeof st.message, "PNG: out of memory");
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, dib.Width(), dib.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < dib.Height(); ++y) {
      RgbRow(dib, y, row.data());
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  // Reached on success and on failure alike; info may be null when only its creation failed.
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) SetError(error, st.message);
  return CloseChecked(f, path, ok, error);
}

bool SaveDibAsJpeg(const CDib& dib, const char* path, std::string* error, int quality) {
  FILE* f = CreatePictureFile(dib, path, "JPEG", error);
  if (!f) return false;
  std::vector<unsigned char> row(static_cast<size_t>(dib.Width()) * 3);
  jpeg_compress_struct c;
  JpegError err;
  err.message[0] = 0;
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegExit;
  // Stays true unless JpegExit jumps back to the setjmp below.
  volatile bool ok = true;
  if (setjmp(err.jump) == 0) {
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(dib.Width());
    c.image_height = static_cast<JDIMENSION>(dib.Height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    // libjpeg advances next_scanline with each row written, so it serves as the loop counter.
    while (c.next_scanline < c.image_height) {
      RgbRow(dib, static_cast<int>(c.next_scanline), row.data());
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
  } else {
    ok = false;
    SetError(error, err.message);
  }
  jpeg_destroy_compress(&c);
  return CloseChecked(f, path, ok, error);
}
