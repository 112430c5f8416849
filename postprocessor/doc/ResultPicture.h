// postprocessor/doc/ResultPicture: what every result picture of Posta answers to.
//
// A result picture (the deformed shape, the node displacement values, a contour, a force diagram,
// texts on the members) is off until its command shows it, and stays on until its own command
// clears it or another picture switches it off. Two pictures that would be unreadable together
// share an exclusion group; showing one switches off every picture it shares a group with. The
// pictures are kept in ResultDisplay's registry, which switches rivals off, passes on a change of
// the current load case, combination, mode, step ..., writes the caption and finds the legend.
//
// The view draws the model and asks the shown pictures, in registry order, for their part of each
// object it draws: the lines of its label, the values that colour its faces, what is drawn over
// it; and, once per frame, what the frame needs of the drawing (a wire frame, filled faces, room
// beyond the model) and how far the nodes are moved. A picture answers only for itself, so a new
// picture is one class and its registration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/afxtypes.h"

class ViewNode;
class DResult;
class ResultDisplay;
struct PostaModelStore;

// The exclusion groups, as bits; a picture may belong to several.
enum ResultGroup : unsigned {
  // Pictures on the members' lines: the deformed shape moves them, the force diagram and the force
  // texts are drawn off the undeformed lines.
  kMemberLinesGroup = 1u << 0,
  // One kind of value over the model at a time: the nodes' displacement values, or stresses and
  // member forces.
  kDisplacementValuesGroup = 1u << 1,
  // One kind of element value at a time: stresses, steel-check values or member forces.
  kElementValuesGroup = 1u << 2,
};

// The current parameters a picture may be fetched for.
enum class ResultSource {
  kLoadCase,
  kDisplacementCombination,
  kCombination,
  kMode,
  kTimeStep,
  kSpectrumDirection,
  kBuckling,
  kConstructionStep,
};

// A colour bar with its title and value labels, in pixels of the drawing area.
struct ResultLegend {
  struct Slice {
    int x, y, width, height;
    uint32_t colour;
  };
  struct Label {
    int x, y;
    std::string text;
  };
  std::string title;
  std::vector<Slice> slices;  // from the top (largest value) down
  std::vector<Label> labels;
  int ticks = 0;  // tick lines between the ends of the bar
};

// What a shown picture asks of the frame (bits).
enum PictureFrameNeed : unsigned {
  // Every stroke through GDI: drawn off the members' lines, the picture would be hidden by faces.
  kNeedsWireFrame = 1u << 0,
  // Faces filled with hidden-line drawing, smoothly shaded in the picture's colour codes, which
  // the finished frame turns into the palette's colours.
  kNeedsColouredFaces = 1u << 1,
  // The nodes are drawn at displaced positions (the view's box is made to hold them).
  kNeedsDisplacedNodes = 1u << 2,
};

// An object of the model as the view draws it.
struct PictureObject {
  enum Type { kNode, kMember, kWall, kPlane, kShell, kSolid };
  Type type;
  int kind;    // members: 1 frame, 2 steel frame, 3 truss, 4 curved beam, 5 tapered member, 6 pipe;
               // solids: 1 8-node brick, 2 SOL21, 3 SOL8R, 4 16-node element; else 0
  int number;  // the object's number
};

// Where a member or element was drawn: members by their end nodes, local 2-axis and display mode
// (2: a section symbol in a plan view); elements by their node slots (0: empty).
struct PicturePlace {
  const ViewNode* I = nullptr;
  const ViewNode* J = nullptr;
  const float* reference = nullptr;
  int mode = 1;
  const int* nodes = nullptr;
  int nodeCount = 0;
};

// What a picture draws on: window pixels (y downwards) of the frame's transform; lines, texts and
// arrows in the layers of a DXF drawing.
class PictureCanvas {
 public:
  virtual ~PictureCanvas() = default;
  // Model point to window pixel, truncated; 0 when the projection fails.
  virtual int ProjectToWindow(const double* p, int& x, int& y, float* depth = nullptr) const = 0;
  virtual int TextHeight() const = 0;  // pixels of the frame's texts
  virtual void DrawWindowLine(int x1, int y1, int x2, int y2, int penStyle, int width, COLORREF c,
                              const char* layer) = 0;
  virtual void DrawWindowText(int x, int y, const std::string& text, double angle, UINT align, int height, COLORREF c,
                              const char* layer) = 0;
  virtual void DrawArrow(int x1, int y1, int x2, int y2, COLORREF c, const char* layer) = 0;
};

class ResultPicture {
 public:
  ResultPicture() = default;
  ResultPicture(const ResultPicture&) = default;
  // A picture given the values of another keeps its own tables, results and display.
  ResultPicture& operator=(const ResultPicture&) { return *this; }
  virtual ~ResultPicture() = default;
  // What the picture reads, the model's tables and the job's results, and the display it belongs
  // to (its rivals, the data filter, the frames' folder): given by the display that registers it.
  void Attach(PostaModelStore& tables, DResult& results, ResultDisplay& display) {
    m_tables = &tables, m_results = &results, m_display = &display;
  }
  virtual bool IsShown() const = 0;
  // Off, with the data fetched for it released.
  virtual void Clear() = 0;
  // Clear, and whatever the picture keeps outside memory goes too (the model is being closed).
  virtual void Release() { Clear(); }
  virtual unsigned ExclusionGroups() const = 0;
  // The current parameter of `source` changed: a shown picture fed by it is fetched again. True
  // when the view is to be redrawn for it (a picture that redraws itself answers false).
  virtual bool SourceChanged(ResultSource source) {
    (void)source;
    return false;
  }
  // The picture's frames are being played (an animation to stop before it is cleared).
  virtual bool Animating() const { return false; }
  // Fetching the picture again redraws the view (or paints animation frames) on its own: it is
  // fetched after the others, so that what it draws shows them already fetched.
  virtual bool DrawsItself() const { return false; }
  // The picture's part of the caption line ("" when it has none or is off).
  virtual std::string Describe() const { return {}; }
  // The legend of a coloured picture for a drawing area W x H, font height h and the palette's
  // colours; false when the picture has none.
  virtual bool Legend(const std::vector<uint32_t>& palette, int W, int H, int h, ResultLegend& out) const {
    (void)palette, (void)W, (void)H, (void)h, (void)out;
    return false;
  }

  // Drawing: asked of shown pictures only, FitToFrame excepted.
  virtual unsigned FrameNeeds() const { return 0; }
  // How far the picture stands out of the model (model length): the view's box makes room for it.
  virtual double Reach() const { return 0.0; }
  // The frame is drawn with the nodes displaced (false: the original structure under a displaced
  // one): a picture that moves the nodes sets its scale for it. Asked of every picture, so that
  // one switched off keeps no scale.
  virtual void FitToFrame(bool displaced) { (void)displaced; }
  // Model length per unit of a node's displacement (ViewNode::disp), 0 when the picture moves no
  // node; and a node's rotation vector (3 doubles), or null: a member whose ends both have one is
  // drawn as a curve.
  virtual double DisplacementScale() const { return 0.0; }
  virtual const double* NodeRotation(int node) const {
    (void)node;
    return nullptr;
  }
  // Appends the picture's lines to the label of a node, member, wall, plane or shell element.
  virtual void AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const {
    (void)object, (void)lines;
  }
  // The values (0..1 over the picture's range) that colour a face of the object through its n
  // nodes; false when the picture does not colour it. FaceColour gives a value's colour code.
  virtual bool FaceValues(const PictureObject& object, int n, const int* nodes, double* t) const {
    (void)object, (void)n, (void)nodes, (void)t;
    return false;
  }
  virtual COLORREF FaceColour(double t) const {
    (void)t;
    return 0;
  }
  // Draws the picture's part over a member (after its label), a wall, a plane or a shell element
  // (before the label) just drawn at `place`.
  virtual void DrawOn(PictureCanvas& canvas, const PictureObject& object, const PicturePlace& place) const {
    (void)canvas, (void)object, (void)place;
  }

 protected:
  PostaModelStore& Tables() const { return *m_tables; }
  DResult& Results() const { return *m_results; }
  ResultDisplay& Display() const { return *m_display; }

 private:
  PostaModelStore* m_tables = nullptr;
  DResult* m_results = nullptr;
  ResultDisplay* m_display = nullptr;
};
