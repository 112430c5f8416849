// A project file written field by field in the form of a given version, independently of the
// program's writer: the test's own reading of the layouts and their version rules.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "model/prjio.h"

// Writes the bytes of a small but complete project file in the layout of version V, for a reader
// to load and a test to compare with known values. Build sends header and sections in file order
// to the shared writer w, and the helpers append records that occur in several places. Version
// tests choose which fields exist and how wide they are. The order and size of each write matter,
// because one byte too many or too few shifts all that follows. Zero runs fill space whose content
// is not of interest.
struct OldFixture {
  int V;
  PrjWriter w;

  explicit OldFixture(int version) : V(version) {}

  void Zeros(size_t n) { w.Zeros(n); }
  // Ratio, weight, density and expansion are fixed, so a test can tell materials apart by name,
  // grade and modulus alone.
  void Material(const char* name, double grade, double E) {
    w.Str(name);
    for (double v : {grade, E, 0.2, 25.0, 2.5, 1e-5}) w.F64(v);
  }
  // b1 and b2 are in file order. Before version 600 the program's reader swaps them for kind 1, so
  // 0.3, 0.6 is loaded as 0.6, 0.3.
  void SectRecord(int kind, double b1, double b2) {
    if (V >= 600) w.Str("S1");
    w.I32(kind);
    for (double v : {b1, b2, 0.0, 0.0, 0.0, 0.0}) w.F64(v);
  }
  // H 2, connection 1 and spacing 0.5 differ from the 3, 0 and 0 that the reader sets for files
  // before 500, which shows whether the tail was really read.
  void SteelDesignation(const char* d) {
    if (V >= 600) {
      w.Str("GS");
      w.U8(1);
    }
    w.Str(d);
    if (V >= 500) {
      w.U8(2), w.U8(1);
      w.F32(0.5f), w.F32(0), w.F32(0);
    }
  }
  // The size varies strongly with the version. For 685 it is 12 + 4 + 2 + 57 = 75 bytes, with no
  // section record inside.
  void FrameLoadInput() {
    Zeros(V < 600 ? 48 : 12);
    if (V <= 680) SectRecord(1, 0.1, 0.2);
    if (V < 520) {
      Zeros(52);
      return;
    }
    Zeros(4);
    w.I16(0);
    if (V > 610) Zeros(57);
  }

  // Appends to w without clearing it first, so use a new fixture for each file.
  std::vector<uint8_t> Build() {
    // Header: dotted form ("4.6") for round versions before 600.
    w.Bytes("VEKPRJ", 6);
    char ver[16];
    // The version takes three characters in either form: 460 gives "4.6", 400 gives "4.0", while
    // 372 and 600 keep their digits.
    if (V < 600 && V % 10 == 0)
      snprintf(ver, sizeof ver, "%d.%d", V / 100, (V / 10) % 10);
    else
      snprintf(ver, sizeof ver, "%03d", V);
    w.Bytes(ver, 3);
    if (V > 350 && V < 600) Zeros(4);

    // 1: project options
    char job[12] = "IGNORED";
    // The array is longer than its text and the rest is zero, so the field has its fixed 12 bytes.
    w.Bytes(job, 12);
    w.I32(500);      // undo limit
    w.I32(3600000);  // autosave interval
    w.I16(2);        // prestress load case
    w.I16(0);
    w.F32(V >= 520 ? 9.8f : 1.0f);  // gravity (recomputed from the unit system)
    w.I16(0), w.I16(0), w.I16(0), w.I16(0);
    w.U8(2);                    // unit system
    w.U8(1), w.U8(1), w.U8(1);  // wall merge, storey walls only, auto-pan
    w.I16(4), w.I16(5);         // temperature case, output sections
    w.U8(1);
    w.F32(2.5f);  // load display scale
    w.U8(0), w.U8(0);
    w.U8(V == 685 ? 1 : 7), w.U8(3);  // wall subdivisions: 7 is out of range
    Zeros(51);
    w.F32(1.0f);
    w.I16(1), w.I16(1);
    w.I32(1), w.I32(3);  // output element forces, sort mode
    w.F64(0.5);          // zoom
    w.I32(1), w.I32(1);
    w.F32(0), w.F32(0);
    w.I32(0);  // axis grids
    w.U8(0), w.U8(1), w.U8(1), w.U8(0);
    w.I32(1), w.I32(1), w.I32(1), w.I32(1);
    Zeros(16);
    w.I32(3);  // current load case
    if (V >= 600) w.F64(0.75);

    // 2: system configuration
    for (int i = 0; i < 9; ++i) w.I32(i == 2 ? 1 : 0);  // the third is "project named"
    w.I32(3);                                           // view mode
    if (V < 600) Zeros(4);
    w.I32(1), w.I32(0);
    w.F64(123.5);
    for (int i = 0; i < 9; ++i) w.F64(0);
    for (int i = 0; i < 6; ++i) w.I32(i % 2);
    if (V < 600) Zeros(20);
    if (V < 400) Zeros(24);
    // Four layouts of one block: 272 bytes, 256 bytes, then 128 + 1 + 24 + 32 = 185 bytes up to
    // 670, and 26 * 8 = 208 bytes after that.
    if (V < 400)
      Zeros(272);
    else if (V < 480)
      Zeros(256);
    else if (V <= 670) {
      for (int i = 0; i < 16; ++i) w.F64(i == 6 ? 2.0 : 0.0);  // zoom 2
      w.U8(0);
      w.F64(0), w.F64(0), w.F64(-1);
      for (int i = 0; i < 4; ++i) w.F64(0);
    } else {
      for (int i = 0; i < 26; ++i) w.F64(i == 6 ? 2.0 : 0.0);
    }
    w.I32(2), w.I32(1);
    for (int i = 0; i < 200; ++i) w.F64(i == 0 ? 3.0 : i == 1 ? 4.0 : 0.0);
    // The first two entries are running sums of the list before: 3, then 3 + 4 = 7.
    for (int i = 0; i < 199; ++i) w.F64(i == 0 ? 3.0 : i == 1 ? 7.0 : 0.0);
    w.F64(0);
    if (V < 600) Zeros(24);
    if (V >= 480)
      for (int i = 0; i < 202; ++i) w.U8(i == 3 ? 0 : 1);  // storey 2 hidden
    w.I32(1), w.I32(0), w.I32(1);
    if (V < 480) Zeros(12);
    w.U8(1), w.U8(1);  // reserved, section label mode
    for (int i = 0; i < 6; ++i) w.U8(1);
    w.I32(1);
    w.I16(1), w.I16(0);  // beams shown, columns hidden
    for (int i = 0; i < 5; ++i) w.I32(1);
    w.I16(1), w.I16(1);
    for (int i = 0; i < 4; ++i) w.I32(0);
    Zeros(4);
    w.F64(0.02);
    w.F32(0.004f);
    if (V >= 520) w.U8(1), w.U8(0);
    if (V < 600) Zeros(4);
    w.I32(1), w.I32(2), w.I32(1);
    for (int i = 0; i < 5; ++i) w.I32(1), w.I32(99), w.I32(1);
    if (V >= 400 && V < 600) Zeros(12);

    // 3: nodes
    for (int i = 0; i < 5; ++i) w.I32(0);
    if (V >= 600) Zeros(24);

    // 4: beam-columns
    FrameLoadInput();
    // Versions 460 to 599 hold this block twice.
    if (V >= 460 && V < 600) FrameLoadInput();
    w.I32(0);
    // Before version 600 the frames carry their own material table; later files have one common
    // table, written near the end.
    if (V < 600) {
      w.I32(1);
      Material("old", 25, 2.8e7);
    }
    w.I32(1);
    SectRecord(1, 0.3, 0.6);
    if (V >= 611) {
      w.I32(1);
      w.Str("VS");
      w.U8(1);
      for (int i = 0; i < 12; ++i) w.F64(0.1 * (i + 1));
    }
    if (V >= 520)
      w.I32(0);
    else
      w.I32(0), w.I32(0);

    // 5: walls
    Zeros(40);
    if (V < 520)
      Zeros(8);
    else {
      Zeros(64);
      if (V < 600) Material("wall", 30, 3e7);
      Zeros(4);
    }
    w.I32(0);
    if (V < 600) w.I32(0);
    w.I32(0);

    // 6: regions
    w.I32(1);
    if (V <= 610)
      w.F64(2.0), w.F64(0.0);
    else
      w.I16(0);
    w.I32(0);

    // 7: shells
    Zeros(V >= 660 ? 113 : 8);
    Zeros(4);
    if (V > 370) w.U8(0), w.U8(4);
    if (V >= 460 && V <= 599) Material("shell", 30, 3e7);
    if (V >= 520)
      Zeros(163);
    else if (V >= 460)
      Zeros(68);
    if (V < 600) w.I32(0);
    w.I32(0), w.I32(0);
    if (V < 520) w.I32(0);  // old load references

    // 8: solids
    if (V <= 340) Zeros(4);
    // Below version 520 this part comes to 8 bytes on both sides of 340: older files get the 4
    // bytes above, newer ones the 4 bytes below.
    if (V < 520) {
      Zeros(4);
      if (V > 340) Zeros(4);
    } else {
      Zeros(6);
    }
    if (V < 600) Material("solid", 30, 3e7);
    Zeros(V < 520 ? 32 : 154);
    w.I32(0);
    if (V < 600) w.I32(0);
    w.I32(0);

    // 9: storeys 0..2; storey 1 has frame 5 (and 6 as the old second frame list), nodes 1, 2
    for (int s = 0; s <= 2; ++s) {
      int nF = s == 1 ? 1 : 0, nX = (s == 1 && V >= 490 && V < 520) ? 1 : 0, nN = s == 1 ? 2 : 0;
      // Counts come first and the lists after them, as int16 before version 490 and as int32 from
      // then on. Version 500 gives storey 1 the counts 1, 1, 0, 2, 0 and then 5, 6, 1, 2.
      if (V < 490) {
        w.I16(static_cast<int16_t>(nF)), w.I16(0), w.I16(0), w.I16(static_cast<int16_t>(nN)), w.I16(0);
        if (nF) w.I16(5);
        if (nN) w.I16(1), w.I16(2);
      } else {
        w.I32(nF);
        if (V < 520) w.I32(nX);
        w.I32(0), w.I32(nN), w.I32(0);
        if (nF) w.I32(5);
        if (nX) w.I32(6);
        if (nN) w.I32(1), w.I32(2);
      }
    }

    // 10: eigen counts, spectrum, hidden-line switch
    w.I32(24), w.I32(12);
    if (V < 520)
      Zeros(V < 460 ? 16 : 18);
    else if (V < 600) {
      Zeros(40);
      w.I16(1);
      Zeros(5);
    } else {
      w.F32(10), w.F32(100);
      w.U8(1), w.U8(0), w.U8(0), w.U8(3);
      w.F32(8);
      w.U8(1);
      w.F32(0), w.F32(2);
      w.U8(1);
      w.F32(0), w.F32(0.9f);
      w.U8(1), w.U8(1);
      w.F32(0), w.F32(0);
      if (V >= 681) w.F32(2.25f);
      // Number of pairs that follow, each an int16 and a float32.
      w.I32(2);
      w.I16(1), w.F32(0.05f), w.I16(2), w.F32(0.05f);
      w.I32(0);
    }
    w.I32(0);

    // 11: wind
    if (V < 600)
      Zeros(V < 470 ? 36 : V < 520 ? 37 : 46);
    else {
      Zeros(55);
      w.I32(0);
      Zeros(8);
    }
    // 12: no axis grids. 13: elevations
    w.F64(0), w.F64(0), w.F64(1), w.F64(-3);
    if (V >= 400) {
      if (V < 520) Zeros(24);
      w.F64(0.005);
    }
    if (V >= 600) {
      w.I32(1);
      w.F64(1), w.F64(0), w.F64(0), w.F64(0);
      w.Str("A");
    }
    if (V <= 400 && V != 340) {
      // The count of 10 includes the zero that ends the literal.
      w.Bytes("FORCE.TMP", 10);
      w.Bytes("xyz~", 4);
      w.U8(0);
    }
    // 14: time history
    if (V == 500) {
      w.Bytes("DYNAMIC.TMP", 12);
      Zeros(16);
      w.I32(1);
      Zeros(4 + 8 + 17 + 4);
    } else if (V >= 600) {
      Zeros(28);
      w.I32(1), w.F32(0.05f);
      w.I32(1), w.I16(1);
      w.U8(1), w.U8(1), w.U8(0);
      w.I32(1);  // one curve
      if (V >= 680)
        w.I32(3);
      else
        w.I16(3), Zeros(4);
      w.I32(2);
      w.F32(0), w.F32(0), w.F32(1), w.F32(9.5f);
      Zeros(32);
      w.I32(1);  // one application
      w.I32(7);
      // From version 680 an application has an int32 and six floats, 28 bytes; before that an
      // int16 and six flag bytes, 8 bytes.
      if (V >= 680) {
        w.I32(3);
        for (int i = 0; i < 6; ++i) w.F32(i == 0 ? 1.0f : 0.0f);
      } else {
        w.I16(3);
        for (int i = 0; i < 6; ++i) w.U8(i == 0 ? 1 : 0);
      }
      Zeros(123);
    }
    // 15: steel sections and cables
    if (V >= 372) {
      // The record that ReadSteelSection reads and discards. Its designation differs from the one
      // in the table, so a reader that keeps the wrong one is noticed.
      if (V <= 680) SteelDesignation("D1*1");
      if (V >= 400 && V <= 519) Zeros(16);
      w.I32(1);
      SteelDesignation("H300*200");
      if (V >= 520) {
        w.I32(1);
        for (float v : {0.1f, 0.2f, 0.1f, 500.0f, 12.0f}) w.F32(v);
        // The current cable input, five floats of zero, followed by its mode byte.
        Zeros(20);
        w.U8(1);
      }
    }
    if (V >= 372) {
      if (V < 520) Zeros(400);
      if (V < 600) Zeros(4);
    }
    // 16: snap
    if (V >= 400) {
      w.Bytes("YNYNYN", 6);
      if (V >= 520) w.Bytes("YY", 2);
    }
    // 17: combinations
    if (V >= 460) {
      w.I32(1);
      // The same combination in two forms: ten factors placed by load case, or a count and pairs
      // of case number and factor. Both give 1.2 to case 1 and 1.4 to case 2.
      if (V < 520) {
        for (int i = 0; i < 10; ++i) w.F32(i == 0 ? 1.2f : i == 1 ? 1.4f : 0.0f);
      } else {
        w.I32(2);
        w.I16(1), w.F32(1.2f), w.I16(2), w.F32(1.4f);
      }
      w.F32(0), w.F32(0), w.F32(0);
      if (V > 610) w.F32(1);
      if (V >= 600) w.I32(0);
    }
    // 18: layers
    if (V >= 460) {
      w.I32(1), w.I32(2);
      char n0[21] = "固定图层", n1[21] = "BEAMS";
      w.Bytes(n0, 21), w.U8('Y');
      if (V >= 600) w.I32(0xFFFF00);
      w.Bytes(n1, 21), w.U8('N');
      if (V >= 600) w.I32(0x0000FF);
    }
    // 19: end releases
    if (V >= 480) w.Bytes("\x01\x02\x03\x04\x05\x06", 6);
    // 20: eigen options (absent in the oldest fixture)
    if (V != 330) {
      w.Bytes("EIGEN", 6);
      w.U8(1), w.U8(2);
      // Entry 3 with 0.5 in both forms: as a numbered pair from version 520, and as the third of
      // ten floats before.
      if (V >= 520) {
        w.I32(1);
        w.I16(3), w.F32(0.5f);
      } else {
        for (int i = 0; i < 10; ++i) w.F32(i == 2 ? 0.5f : 0.0f);
      }
      w.U8(0), w.U8(0);
    }
    // 21: windward list
    if (V >= 520) {
      w.I32(0);
      Zeros(5);
    }
    if (V >= 600) {
      // Stands before the count up to version 680, and ReadMaterialSection throws it away. Only
      // "C30" should reach the table.
      if (V <= 680) Material("dropped", 1, 1);
      w.I32(1);
      Material("C30", 30, 3e7);
      // 23: reinforcement options
      w.U8(1);
      // The values 1 to 9 in order, so each field can be recognised by its number.
      for (int i = 0; i < 9; ++i) w.F32(1.0f + i);
      w.U8(4), w.U8(4);
      w.F32(2), w.F32(1), w.F32(0.5f);
    }
    // 24: meshing boundaries, 25: construction stages
    w.I32(0);
    if (V > 610) {
      w.U8(1), w.U8(1), w.U8(2);
      w.I16(0);
    }
    // 26: current property
    if (V > 680) {
      w.I16(1), w.U8(0), w.I16(1), w.I16(0), w.I16(0);
    }
    return w.Data();
  }
};
