// postprocessor/doc/IntegralItem: an integration line or rectangle and the integral set file *.int.
//
// File layout (record streams, no stream header; int32 and doubles little-endian):
//   int32 count, then count item records in ascending item number:
//     int32 id, uint8 kind (non-zero: line, 0: rectangle),
//     line:      P1 (3 doubles), P2 (3 doubles)                      -> 53 bytes
//     rectangle: corners C1..C4 (12 doubles), transverse direction (3) -> 125 bytes
// Only the geometry is stored; the resultants are recomputed from the job's results after reading.
#pragma once

#include <cstdint>
#include <string>

#include "kavellib/biostream.h"

class IntegralItem {
public:
  IntegralItem() = default;
  IntegralItem(const IntegralItem&) = default;
  IntegralItem& operator=(const IntegralItem&) = default;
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
  void Fields(A& a) { a & id & kind & corner[0] & corner[1]; }

  // The points that bound the item: 2 for a line, 4 for a rectangle.
  int PointCount() const { return kind ? 2 : 4; }
  const double* Point(int i) const { return corner[i]; }

  int32_t id = 0;
  uint8_t kind = 1;
  double corner[4][3] = {};  // a line uses corners 0 and 1 as P1 and P2
  double direction[3] = {0, 0, 0};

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
