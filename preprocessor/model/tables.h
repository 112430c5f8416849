// tables: the section and material tables that beam-columns (and walls, shells, solids) refer
// to by 1-based index: SectionArray (concrete and general sections), VarSectionArray (tapered
// sections), SteelSectionArray (steel sections), MaterialArray, and the prestress cable table
// with the current cable input.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "model/prjio.h"
#include "base/CString.h"
#include "kavellib/valuearray.h"

class VekStore;

// A concrete or general section. Kind 11 holds given properties A, J, I33, I22, A2, A3.
struct SectRecord {
  std::string name = "Sect";
  int32_t kind = 1;
  double dims[6] = {0.4, 0.4, 0, 0, 0, 0};

  int DimensionCount() const;
  double GetArea() const;
  bool operator==(const SectRecord& o) const;
  int IsBlank() const;
  void ScaleUnits(double f);
  CString FormatSectText() const;  // label of beam-columns
  CString FormatLine() const;
  // The project-file record: name (from version 600), int32 kind, 6 x float64 dimensions.
  template <class A>
  void Fields(A& a, int version);
};

// A tapered section: dimensions at the I end and at the J end.
struct VSect {
  std::string name = "VSect";
  uint8_t kind = 1;
  double dimsI[6] = {0.4, 0.4, 0, 0, 0, 0};
  double dimsJ[6] = {0.5, 0.5, 0, 0, 0, 0};

  int DimensionCount() const;
  bool operator==(const VSect& o) const;
  int IsBlank() const;
  void ScaleUnits(double f);
  CString FormatVSectText() const;
  CString FormatLine() const;
  // The project-file record: name, uint8 kind, 6 x float64 at I, 6 x float64 at J.
  template <class A>
  void Fields(A& a, int version);
};

// A steel section: kind 1 by a standard designation text, kind 2 by 44 user values P0..P43
// and four shape integers s0 (K, the shape code) .. s3. Both share one 184-byte field.
struct SfrSect {
  std::string name = "sfrSect";
  uint8_t kind = 1;
  char designation[184] = "D100*8";
  float P[44] = {};
  int16_t s[4] = {};
  uint8_t H = 3;
  uint8_t connection = 0;  // 0 lacing bars, 1 batten plates
  float spacing = 0, A3 = 0, A2 = 0;

  bool operator==(const SfrSect& o) const;
  int IsBlank() const;
  void ScaleUnits(double f);
  int GetPatternIndex() const;
  CString FormatSfrSectText() const;
  CString Describe() const;
  CString FormatLine() const;
  // The steel part of a steel beam-column group's property line.
  CString DataFileText() const;
  // The project-file record: name and uint8 kind (from version 600), the designation (kind 1)
  // or 44 x float32 and 4 x int16 (kind 2), then (from version 500) uint8 H, uint8 connection,
  // 3 x float32 spacing, A3, A2.
  template <class A>
  void Fields(A& a, int version);
};

// A material: name and grade, modulus, Poisson's ratio, unit weight, density, expansion.
struct MaterialRecord {
  std::string name = "mat";
  double grade = 30, E = 0, nu = 0, weight = 0, density = 0, alpha = 0;

  bool operator==(const MaterialRecord& o) const;
  int IsBlank() const { return 0; }
  void ScaleUnits(double F, double M, double L);
  // The material's line of the "material.txt" export: name, grade, modulus, Poisson's ratio,
  // unit weight, unit mass and expansion, comma-separated, ending in a line feed.
  std::string FormatCsvLine() const;
  // The project-file record, alike in every version: name, 6 x float64.
  template <class A>
  void Fields(A& a, int version);
};

// A prestress cable: sags at start, middle and end, pretension and length.
struct CableRecord {
  float Di = 0, Dc = 0, Dj = 0, T = 0, L = 0;
  void ScaleUnits(double F, double Lf) { Di *= Lf, Dc *= Lf, Dj *= Lf, T *= F, L *= Lf; }
  // The project-file record: 5 x float32.
  template <class A>
  void Fields(A& a, int) {
    a.Field(Di), a.Field(Dc), a.Field(Dj), a.Field(T), a.Field(L);
  }
};
struct CableInput {
  CableRecord cable;
  uint8_t mode = 1;  // 1 add, 2 delete
};

// A value array of records that a reader fills in place.
template <class T>
class RecordArray : public CValueArray<T> {
 public:
  using CValueArray<T>::CValueArray;
  // A fresh default record at the end; null when the memory cannot be had.
  T* AppendNew() {
    if (this->m_count == this->m_capacity &&
        !this->SetCapacity(this->m_capacity + (this->m_growBy > 0 ? this->m_growBy : 1)))
      return nullptr;
    T* p = &this->m_data[static_cast<size_t>(this->m_count++)];
    p->~T();  // the slot may hold a removed record: a fresh one is built in its place
    return new (p) T();
  }
};

// The add rule: the 1-based index of the entry that now stands for the record, or 0 (blank
// record skipped, or the table full: message shown).
int AddSect(const SectRecord& rec, int keepName, int reuseEqual, int skipBlank);
int AddVSect(const VSect& rec, int keepName, int reuseEqual, int skipBlank);
int AddSfrSect(const SfrSect& rec, int keepName, int reuseEqual, int skipBlank);
int AddMaterial(const MaterialRecord& rec, int keepName, int reuseEqual, int skipBlank);

// The beam-column section tables inside the beam-column section of the project file: int32 s and
// s concrete sections (named "截面i" when read from files before 600), then, from 611, int32 v
// and v tapered sections; they are appended. 0 with the reader failed, the message given when
// a count is more than the rest of the file or the table can hold.
int ReadFrameSectionTables(PrjReader& r, int version);

// Steel sections, cables and the cable input (written after the time history).
void WriteSteelSection(PrjWriter& w);
int ReadSteelSection(PrjReader& r, int version);
// Materials: int32 n and n records (files 600..680 hold one record more before n).
void WriteMaterialSection(PrjWriter& w);
int ReadMaterialSection(PrjReader& r, int version);
// Appends m materials read in the form of old files that carried their own materials, named
// "材料%d" after the existing ones; the old material count comes back in oldCount. 0 (with
// the message given) when the table cannot grow.
int AppendOldMaterials(PrjReader& r, int m, const char* tooManyMessage, int& oldCount);

// Unit change of the section, material and cable tables.
void ScaleSectionTables(VekStore& store, double F, double M, double L);
