// postprocessor/doc/ResultDisplay: what Posta shows of the results, and the numbers behind it.
//
// One process-wide ResultDisplay holds the result pictures (deformed shape, node displacement
// contour, plane principal stresses, stress contour, member force diagram, force texts, steel-check
// values), each a ResultPicture with the data fetched for it from the job's DResult and the
// extremes and scales derived from that data, kept in a registry; and the data filter. The
// registry switches a shown picture's rivals off, passes on changes of the current parameters and
// writes the caption. The view only draws this state.
//
// Arrays from DResult are per node in node-number order: node n at (n - 1) * 6 (translations X, Y,
// Z, rotations about X, Y, Z) or (n - 1) * 9 (stresses). Member forces are per station: the position
// and six components (axial force, shear and moment in the 1-2 plane, shear and moment in the 1-3
// plane, torsion). Envelopes over combinations and time steps read the result files member by member
// or step by step, so memory stays at one member's (one step's) data whatever the job's length.
//
// Everything shown to the user goes through ThePostaUi (message box 143 on a failed read); the view
// is reached through ResultView, which tests replace.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "doc/ResultPicture.h"
#include "doc/StressContour.h"
#include "doc/SteelCheck.h"
#include "doc/ViewRecords.h"
#include "kavellib/blockvector.h"
#include "kinds/plane/Plane.h"
#include "kavellib/records.h"

// What the result state asks of Posta's view.
class ResultView {
 public:
  virtual ~ResultView() = default;
  virtual void Redraw() {}
  // Draws the current state into the off-screen bitmap and saves it as a GIF picture.
  virtual void PaintAndSaveFrame(const std::string& path) { (void)path; }
  virtual void PostPlay() {}  // the animation's play command
  // Pixels per model length of the current view (0 while the view has no size).
  virtual double PixelsPerModelLength() const { return 0.0; }
};
ResultView& TheResultView();
void SetResultView(ResultView* view);  // null: a view that does nothing

// "结果文件读取失败，可能是因为不存在相应的结果文件！"
extern const char* const kResultReadFailed;
// The message box after a failed read of node values (displacements, mode shapes, histories,
// stresses): the file and what it holds when the reader met values no analysis produces (not a
// number, infinite, absurdly large), else message 143.
void NodeResultReadFailed(const DResult& results);

// The data filter: which values of a display are drawn.
struct ResultFilter {
  uint8_t enabled = 0;
  uint8_t mode = 0;  // 0 percentage band of the largest |value|; 1 inside [low, high]; 2 outside (low, high)
  float p1 = 90.0f, p2 = 100.0f;
  float low = 0.0f, high = 10.0f;
  int Passes(double v, double reference) const;
  std::string Describe(bool perMember) const;
  // The dialog's values after OK: bounds given the wrong way round are swapped.
  void SetValues(const ResultFilter& edited);
};

struct DeformedShape : ResultPicture {
  int16_t mode = 0;  // source 1..9 (+10 animated); 0 off
  int16_t frameCount = 0;
  uint8_t playing = 0;
  double scale = 1.0;
  double maxAbs = 1e-20;
  int16_t frame = 0;
  double time = 0;
  double lambda[2] = {0, 0};
  std::vector<double> rotations;  // 3 per node, node-number order; empty when off

  bool IsShown() const override { return mode != 0; }
  bool Animating() const override { return playing != 0; }
  void Clear() override;
  // The animation's frame files are deleted too.
  void Release() override;
  unsigned ExclusionGroups() const override { return kMemberLinesGroup; }
  // A shown shape of the source is fetched again (animated again when it was; time-history
  // animations are not remade). It redraws the view itself.
  bool SourceChanged(ResultSource source) override;
  bool DrawsItself() const override { return true; }
  int ShowLoadCase(bool animate) { return Show(1, animate); }
  int ShowDisplacementCombination(bool animate) { return Show(2, animate); }
  int ShowMode(bool animate) { return Show(3, animate); }
  int ShowSpectrumDirection(bool animate) { return Show(4, animate); }
  int ShowTimeHistory(int kind) { return Show(4 + kind, false); }  // 1 displacement, 2 velocity, 3 acceleration
  int ShowBuckling(bool animate) { return Show(8, animate); }
  int ShowConstructionStep(bool animate) { return Show(9, animate); }
  // Every step of the time history as an animation frame, drawn to a common scale.
  int AnimateTimeHistory(int kind);
  // First pass of the animation: each output step's largest value and the largest M over all
  // steps, one step in memory at a time. 0 when a step cannot be read.
  int TimeHistoryMaxima(int kind, std::vector<double>& stepMax, double& M) const;
  void DeleteFrames();
  void UpdateScale();
  std::string Describe() const override;
  unsigned FrameNeeds() const override { return kNeedsDisplacedNodes; }
  // The scale fits the largest displacement to maxD pixels; 0 for the original structure.
  void FitToFrame(bool displaced) override;
  double DisplacementScale() const override { return scale; }
  const double* NodeRotation(int node) const override;
  // Takes node count x 6 doubles; the largest translation (or rotation) sets maxAbs.
  void Apply(const std::vector<double>& values, bool animate);
  // The largest |translation| of a field, or for a field of rotations only 0.25 x span x the
  // largest |rotation|, continuing from start.
  static double FieldMaximum(const std::vector<double>& values, double start);
  // Frame file k: temporary folder + "~ani_tmp." + k.
  static std::string FramePath(int k);

 private:
  int Show(int source, bool animate);
  void Store(const std::vector<double>& values);
};

struct NodeDisplacementContour : ResultPicture {
  uint8_t source = 0;     // 0 off, 1 load case, 2 displacement combination, 3 spectrum direction, 4 construction step
  uint8_t component = 0;  // 0..5, larger: the total translation
  double extreme = 0;
  std::vector<double> values;
  bool IsShown() const override { return source != 0; }
  void Clear() override { source = 0, values.clear(), extreme = 0; }
  unsigned ExclusionGroups() const override { return kDisplacementValuesGroup; }
  // Computed again for its own source; true when it is still shown.
  bool SourceChanged(ResultSource s) override;
  int Compute();
  std::string Describe() const override;
  // The node's value, when the data filter passes it, under its number.
  void AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const override;
};

struct PrincipalStressField : ResultPicture {
  uint8_t on = 0;
  double largest = 0;
  std::vector<double> points;  // 3 per node: first, second principal stress, angle with Y (degrees)
  bool IsShown() const override { return on != 0; }
  void Clear() override { on = 0, points.clear(), largest = 0; }
  // Drawn as crosses at the plane elements' nodes, it is readable over every other picture.
  unsigned ExclusionGroups() const override { return 0; }
  bool SourceChanged(ResultSource s) override;
  int Compute();
  // The cross of a plane element's mean principal stresses at its centre.
  void DrawOn(PictureCanvas& canvas, const PictureObject& object, const PicturePlace& place) const override;
};

struct DiagramStation {
  double x, y, z;
};
struct DiagramEntry {
  int32_t number = 0;
  std::vector<DiagramStation> stations;  // as many as the force record has: never cut short
};

struct MemberForceDiagram : ResultPicture {
  uint8_t kind = 0;       // 1 frame, 2 steel frame, 3 truss, 4 curved beam, 5 tapered member, 6 pipe
  uint8_t component = 0;  // 0..5
  double maximum = 1e-20, minimum = 0;
  float scale = 1.0f;
  uint8_t envelope = 0;  // 0 current combination, 1 minima and maxima, 2 absolute maxima
  std::map<int, DiagramEntry> entries;
  bool IsShown() const override { return kind != 0; }
  void Clear() override { kind = 0, entries.clear(); }
  unsigned ExclusionGroups() const override {
    return kMemberLinesGroup | kDisplacementValuesGroup | kElementValuesGroup;
  }
  bool SourceChanged(ResultSource s) override;
  int Show();
  void ComputeRange();
  void ComputeScale();
  std::string Describe() const override;
  unsigned FrameNeeds() const override { return kNeedsWireFrame; }
  // The longest ordinate and, with the values written, a value's text beyond the tip.
  double Reach() const override;
  // The member's ordinates over its displaced axis, with their values when the options ask.
  void DrawOn(PictureCanvas& canvas, const PictureObject& object, const PicturePlace& place) const override;
};

struct ForceTextSet : ResultPicture {
  uint8_t kind = 0;  // 1..6 as the diagram, 7 wall (8, integration items, is not offered yet)
  uint8_t mode = 0;  // 0 the current combination; 1 governing set of componentA; 2 of |A| + |B|
  uint8_t componentA = 0, componentB = 0;
  double largest = 0;
  CSortedIDVector<DFrameForce> forces{0, 128};
  bool IsShown() const override { return kind != 0; }
  void Clear() override { kind = 0, forces.RemoveAll(); }
  unsigned ExclusionGroups() const override {
    return kMemberLinesGroup | kDisplacementValuesGroup | kElementValuesGroup;
  }
  // Texts of the current combination are fetched again; governing sets do not depend on it.
  bool SourceChanged(ResultSource s) override;
  int Show();
  // Appends the member's lines (stations last to first, then the governing combination).
  void DrawMemberForceText(int member, std::vector<std::string>& lines) const;
  std::string Describe() const override;
  // A member of the texts' kind (a wall for kind 7) gets its texts.
  void AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const override;
  // The force text file; onlyShown: members whose record's shown flag is set. 1 when written.
  int WriteFile(const char* path, bool onlyShown) const;
  // The governing value of a member's single station (modes 1 and 2).
  double Governing(const DFrameForce& f) const;
};

class ResultDisplay {
 public:
  // The display of the results of `results` over the model in `tables`.
  ResultDisplay(PostaModelStore& tables, DResult& results);
  ResultDisplay(const ResultDisplay&) = delete;
  ResultDisplay& operator=(const ResultDisplay&) = delete;

  StressContour stress;
  DeformedShape deformed;
  NodeDisplacementContour nodeContour;
  PrincipalStressField principal;
  MemberForceDiagram diagram;
  ForceTextSet forceText;
  SteelCheckDisplay steel;
  ResultFilter filter;
  std::string tempFolder;  // frames' folder with its trailing separator; empty: the system's

  // A picture made by another part of the program joins the registry, reading this display's
  // tables and results; it stays registered for the life of the process.
  void Register(ResultPicture& picture);
  const std::vector<ResultPicture*>& Pictures() const { return m_pictures; }
  // Every other picture that shares an exclusion group with `shown` is switched off.
  void SwitchOffRivals(const ResultPicture& shown);
  // A current parameter changed: the shown pictures fed by it are fetched again, and the view
  // redrawn when one asks for it (always for a construction step, which also changes which
  // elements are drawn).
  void SourceChanged(ResultSource source);
  // A clear command's pictures: whether one of those registered is shown, and switching them off.
  bool AnyShown(std::span<ResultPicture* const> pictures) const;
  void Clear(std::span<ResultPicture* const> pictures);

  void ClearAll();
  void OnLoadCaseChanged();
  void OnDisplacementCombinationChanged();
  void OnCombinationChanged();
  void OnModeChanged();
  void OnTimeStepChanged();
  void OnSpectrumDirectionChanged();
  void OnBucklingIndexChanged();
  void OnConstructionStepChanged();
  // The pictures' descriptions in registry order.
  std::string Caption() const;

  // The drawing asked of the shown pictures, in registry order (see ResultPicture).
  unsigned FrameNeeds() const;
  double Reach() const;  // the largest
  void FitToFrame(bool displaced);
  // The first picture's that moves the nodes (0 and null when none does).
  double DisplacementScale() const;
  const double* NodeRotation(int node) const;
  void AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const;
  // The first picture that colours the face, with its values in t; null when none does.
  const ResultPicture* FaceValues(const PictureObject& object, int n, const int* nodes, double* t) const;
  void DrawOn(PictureCanvas& canvas, const PictureObject& object, const PicturePlace& place) const;

 private:
  PostaModelStore& m_tables;
  DResult& m_results;
  std::vector<ResultPicture*> m_pictures;
};

ResultDisplay& TheResultDisplay();

// The displaced position of a node: its coordinates plus its displacement times the scale of the
// picture that moves the nodes. Every model-space drawing uses it.
void DisplacedPosition(const ViewNode& n, double* p);

// Names of the six member force components (walls: their own names) and of member kinds 1..8.
const char* ForceComponentName(int kind, int component);
const char* MemberKindName(int kind);
// Length of a member of a diagram kind from its two nodes in m (0 when either is missing).
double MemberLength(PostaModelStore& m, int kind, int member);
// A number of a member force text: three, two, one or no decimals by magnitude, shortened.
std::string ForceValueText(double v);
