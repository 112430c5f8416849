// postprocessor/doc/IntegralItem: an integration line or rectangle and the integral set file *.int.
//
// File layout (record streams, no stream header; int32 and doubles little-endian):
//   int32 count, then count item records in ascending item number:
//     int32 id, uint8 kind (non-zero: line, 0: rectangle),
//     line:      P1 (3 doubles), P2 (3 doubles)                      -> 53 bytes
//     rectangle: corners C1..C4 (12 doubles), transverse direction (3) -> 125 bytes
// Only the geometry is stored; the resultants are recomputed from the job's results after reading.
//
// The item is a record of the model store. What reads the model or the results (Recompute,
// making new items) is in IntegralSection.cpp; the rest is in IntegralItem.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kavellib/biostream.h"

class IntegralItem {
 public:
  IntegralItem() = default;
  IntegralItem(const IntegralItem& o) { *this = o; }
  // Copies the geometry and the resultants; the view fields (visible, picked, screen position) stay.
  IntegralItem& operator=(const IntegralItem& o);
  virtual ~IntegralItem() = default;

  int GetID() const { return id; }
  void SetID(int n) { id = n; }
  bool IsLine() const { return kind != 0; }

  // One file record; Read picks the branch by the kind just read, and fields the record does not
  // hold keep the item's previous values.
  virtual void Read(bifstream& s);
  virtual void Write(bofstream& s) const;
  // Library-record interface of the tables: the file record is the item's stream form.
  void Serialize(bifstream& s) { Read(s); }
  void Serialize(bofstream& s) const { Write(s); }
  bool operator==(const IntegralItem& o) const;
  // The smallest record (a line), for the tables' count checks.
  template <class A>
  void Fields(A& a) {
    a& id& kind& corner[0] & corner[1];
  }

  // The points that bound the item: 2 for a line, 4 for a rectangle.
  int PointCount() const { return kind ? 2 : 4; }
  const double* Point(int i) const { return corner[i]; }

  // Same kind and every coordinate of the two points (line) or four corners (rectangle) within
  // 1e-5, slot by slot (a line drawn the other way is another item); the direction is not compared.
  bool IsEqual(const IntegralItem& o) const;
  // Recomputes the resultants from the bound job results for the job's combination count: a
  // rectangle over the solids; a line over the shells, or over the plane elements when no shell
  // contributes. Every recompute starts from zero resultants and hasSecond 0; the level is only
  // ever raised.
  void Recompute();
  const double* Forces(int comb) const { return &forces[size_t(comb) * 3]; }
  const double* Moments(int comb) const { return &moments[size_t(comb) * 3]; }

  uint8_t visible = 0;
  uint8_t picked = 0;
  int32_t screenX = 0, screenY = 0;
  float screenDepth = 0;
  int32_t id = 0;
  int16_t level = 1;  // highest storey number of the elements the computations took
  uint8_t kind = 1;
  double corner[4][3] = {};  // a line uses corners 0 and 1 as P1 and P2
  double direction[3] = {0, 0, 0};
  uint8_t hasSecond = 1;        // the second triple (torque, shear 1-3, moment 1-3) is meaningful
  int16_t count = 0;            // combinations held by forces and moments
  std::vector<double> forces;   // count x (axial, shear 1-2, moment 1-2)
  std::vector<double> moments;  // count x (torque, shear 1-3, moment 1-3)

  static constexpr int kLineBytes = 53;
  static constexpr int kRectangleBytes = 125;
};

template <class T>
class CSortedIDVector;

// Writes the table (count, then each item in ascending number). Returns 1 when every byte went out.
int WriteIntegralSet(const std::string& path, CSortedIDVector<IntegralItem>& table);
// Empties the table and reads the file into it. A count that the file's size cannot hold, a
// negative count or a short record ends the reading: the items read before stay, and the result
// is 0 (1 when the whole file was read).
int ReadIntegralSet(const std::string& path, CSortedIDVector<IntegralItem>& table);

// The number of an item of the table equal to `item` (0 none) and, in newId, the number a new item
// gets: the lowest free number from 1, or one more than the highest in use.
int FindEqualItem(CSortedIDVector<IntegralItem>& table, const IntegralItem& item, int* newId);
// Removes item `id` (its number becomes free for the next new item); 0 when there is none.
int DeleteIntegralItem(CSortedIDVector<IntegralItem>& table, int id);
