// coloroptions: the display colours of the pre-processor, kept in the profile's "COLOR" section.
// Colours are Windows colour values (red in the low byte, then green, then blue).
#pragma once
#include <cstdint>

#include "model/vekstore.h"

class CProfile;

struct ColorOptions {
  static constexpr PartLife kLife = PartLife::kSession;  // the user's colours, kept in the profile
  int32_t toLayer = 0;                                   // draw nodes and element lines in their layer colours
  int32_t printBlack = 1;                                // print lines and texts in black
  int32_t back = 0;                                      // background
  // The 34 numbered colours, item 1 at index 0.
  int32_t items[34];

  ColorOptions();
  void SetDefaults();
  void Load(const CProfile& p);
  void Save(CProfile& p) const;
  // Printing: the lines, texts and marks (29 colours) become black and come back afterwards;
  // nothing happens when print-in-black is off.
  void BlackenForPrinting();
  void RestoreAfterPrinting();

 private:
  int32_t m_saved[29] = {};
};

// The view's colours, kept in the model store.
inline ColorOptions& ViewColors() { return Model().part<ColorOptions>(); }
