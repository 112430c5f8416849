// ResponseCurve: one shown time history: node, response kind (1 displacement, 2 velocity,
// 3 acceleration), direction (0-2 translation X, Y, Z; 3-5 rotation about X, Y, Z; 6 the
// translation magnitude at the node; 7 the root mean square over all nodes of the
// translation magnitude), pen style, colour (COLORREF), shown flag and the points
// (time in seconds, value in the job's units).
#pragma once
#include <cstdio>
#include <vector>
#include "base/CString.h"
#include "kavellib/biostream.h"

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
  // A random colour (as RandomColor draws them) that stands out against the background: one of
  // its red, green and blue differs from the background's by at least kColorContrast. Draws too
  // close to it (the dark greys and black on the default black) are drawn again; after 64 such
  // draws every channel is taken at the far end from the background's (0 or 255).
  static int RandomColorAgainst(int background);
  static constexpr int kColorContrast = 128;
  // The largest difference of the red, green and blue of two COLORREF values.
  static int ChannelDifference(int a, int b);

  // Record-stream form, as the record tables hold their records: node (int32), kind, direction
  // (one byte each), pen style, colour, shown flag (int32 each), then the int32 point count,
  // the times and the values (doubles).
  template <class A>
  void Fields(A& a) {
    a& m_node& m_kind& m_direction& m_lineStyle& m_color& m_shown;
    kavel::SerializeLists<int32_t>(a, 16, m_times, m_values);
  }
  void Serialize(bofstream& s) const { const_cast<ResponseCurve*>(this)->Fields(s); }
  void Serialize(bifstream& s) { Fields(s); }

 private:
  std::vector<double> m_times, m_values;
};

// Direction and kind words of the captions.
CString CurveLabel(int node, int direction, int kind);
