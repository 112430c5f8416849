// ResponseCurve: one shown time history: node, response kind (1 displacement, 2 velocity,
// 3 acceleration), direction (0-2 translation X, Y, Z; 3-5 rotation about X, Y, Z; 6 the
// translation magnitude at the node; 7 the root mean square over all nodes of the
// translation magnitude), pen style, colour (COLORREF), shown flag and the points
// (time in seconds, value in the job's units).
#pragma once
#include <cstdio>
#include <vector>
#include "base/CString.h"

class ResponseCurve {
public:
  ResponseCurve();
  int m_node = 0;
  unsigned char m_kind = 1;
  signed char m_direction = 0;
  int m_lineStyle = 0;
  int m_color = 0;
  int m_shown = 1;

  int GetCount() const { return (int)m_times.size(); }
  const double* Times() const { return m_times.data(); }
  const double* Values() const { return m_values.data(); }
  // Replaces the points by n copies; n <= 0 leaves the curve empty.
  void SetPoints(int n, const double* times, const double* values);
  void Clear();
  // Same curve: equal directions and, unless the direction is 7, equal nodes.
  bool operator==(const ResponseCurve& o) const;
  // Caption of the legend, the dialogs and the output files (GBK).
  CString GetLabel() const;
  // The curve record: a header line of seven integers, then one line "time value" per point.
  bool Write(FILE* f) const;
  // Reads one record; false (curve unchanged) when the header does not hold seven integers.
  // Point lines that end early or do not hold two numbers end the points read.
  bool Read(FILE* f);

  static int RandomColor();

private:
  std::vector<double> m_times, m_values;
};

// Direction and kind words of the captions.
CString CurveLabel(int node, int direction, int kind);
