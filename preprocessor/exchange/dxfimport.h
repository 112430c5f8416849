// dxfimport: reading an ASCII DXF drawing into beam-columns, columns, walls and plates/shells.
//
// Three passes over the text: a pre-scan that counts the entities of each category and notes
// structural layers ("COLUMN", "WALL"), a read of the ENTITIES section that collects geometry,
// and a read of every BLOCK whose TEXT/MTEXT attributes (U, N, E, G, W, M, T, B) are attached to
// the collected entities that coincide with the block's own entities. With structural layers,
// the heights of all points give the storey elevations. The result is plain data: the caller
// turns it into nodes and elements of the model store.
//
// Lines of any length are read whole; a group code that is not a number ends nothing and is
// skipped with its value.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct DxfProperties {
  double U = 0, E = 0, G = 0, W = 0, M = 0, T = 0;  // grade, moduli, unit weight, unit mass, thickness
  int N = 0;                                        // concrete section kind
  double B[6] = {0, 0, 0, 0, 0, 0};                 // section dimensions
};

struct DxfPoint {
  double x = 0, y = 0, z = 0;
};

struct DxfBeamRecord {
  DxfPoint p1, p2;
  std::string layer;
  DxfProperties props;
};
struct DxfColumnRecord {
  DxfPoint p;
  std::string layer;
  DxfProperties props;
};
struct DxfWallRecord {
  DxfPoint p1, p2;
  std::string layer;
  DxfProperties props;
};
struct DxfFaceRecord {
  DxfPoint c[4];
  std::string layer;
  DxfProperties props;
};
struct DxfShellRecord {
  DxfPoint c[4];
  int corners = 4;
  std::string layer;
  DxfProperties props;
};

struct DxfImportOptions {
  double verticalSpacing = 0.002;       // heights closer than this are one height
  double horizontalSpacing = 0.01;      // plan positions closer than this are one position
  std::vector<double> existingStoreys;  // elevations of the model's storeys (empty: none)
  // Yes/No questions; unset answers Yes.
  std::function<bool(const char* text)> askYesNo;
  std::function<void(const char* text)> message;
  std::function<void(const char* text)> status;
};

struct DxfImportResult {
  bool opened = false;
  bool structuralLayers = false;
  bool storeyModel = false;
  bool clearModel = false;      // the storeys differ from the model's: the model is to be cleared
  bool rebuildStoreys = false;  // the model is kept, its storey table grows
  bool splitCrossings = true;   // answer to the crossing question
  std::vector<double> storeys;  // storey elevations after the shift, base removed
  double shift = 0;             // subtracted from every height (lowest height when negative)
  std::vector<DxfBeamRecord> beams;
  std::vector<DxfColumnRecord> columns;  // circles and closed rectangular outlines
  std::vector<DxfWallRecord> walls;      // wall lines and vertical faces over one storey
  std::vector<DxfShellRecord> shells;
  std::vector<std::string> layers;  // drawing layers met, first use order (at most 20 chars each)
};

// Reads one group: a line holding the code and a line holding the value (whole, its line end
// removed). Returns false at the end of the text.
class DxfGroupReader {
 public:
  DxfGroupReader(const char* data, size_t n) : m_d(data), m_n(n) {}
  bool Next(int& code, std::string& value);
  void Rewind() { m_pos = 0; }

 private:
  bool Line(std::string& out);
  const char* m_d;
  size_t m_n, m_pos = 0;
};

// The whole import on the text of a DXF file.
DxfImportResult ImportDxfText(const std::string& text, const DxfImportOptions& opt);
// Reads the file; opened false when it cannot be read ("无法打开文件：%s" through message).
DxfImportResult ImportDxf(const char* path, const DxfImportOptions& opt);

// Adds a height to the sorted list (at most 199): 0 when full, else its 1-based position.
int AddDistinctValue(std::vector<double>& list, double value, double spacing);

// Options whose questions, messages and status texts go through the program's interaction
// interface (message boxes with Yes/No, the status line), with the spacings of the model.
DxfImportOptions InteractiveDxfImportOptions();
