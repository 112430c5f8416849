// postprocessor/doc/ResultPicture: what every result picture of Posta answers to.
//
// A result picture (the deformed shape, the node displacement values, a contour, a force diagram,
// texts on the members) is off until its command shows it, and stays on until its own command
// clears it or another picture switches it off. Two pictures that would be unreadable together
// share an exclusion group; showing one switches off every picture it shares a group with. The
// pictures are kept in ResultDisplay's registry, which switches rivals off, passes on a change of
// the current load case, combination, mode, step ..., writes the caption and finds the legend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

class ResultPicture {
 public:
  virtual ~ResultPicture() = default;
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
};
