// kavelcore/spectrum_input: the response-spectrum data of the data file, read by the analysis core
// and handed to the spectrum phase (kavelspec) in the job file NAME.SPC.
//
// response-spectrum segment, as the pre-processor writes it (one logical line each, "&" continues):
//   N=dirs F=period-factor Q=rule I=intensity [frequency] M=site [group] [BETA=beta]
//     [U=curves points | S=kind] [ALFA=a | AH=a] [T=Tg | TG=Tg] K=modes V=mode numbers...
//   per user curve: "number points values-per-line", then lines "T=periods A=coefficients" until the
//     curve's points are read (each line may hold any number of them)
//   per direction: "D=dx dy dz [factor] M=curve" (curve 0: the code spectrum)
//   "E=Ck Cm D=damping ratios..." (one per listed mode)
// Rule Q: 0 SRSS, 1 CQC. Kind S: 1 civil building code, 2 hydraulic code; U > 0 means user curves.
// With kind 2, I= and M= carry one value each (intensity, site category).
#pragma once

#include <vector>

#include "kavelcore/datasegments.h"
#include "kavelcore/model.h"

namespace alib {
class RecordArchive;
}

namespace kcore {

struct SpectrumCurve {
  int number = 0;
  std::vector<double> T;      // periods in seconds, rising
  std::vector<double> Alpha;  // seismic influence coefficient (peak acceleration over g) at each period
};

struct SpectrumDirection {
  Vec3 dir{1, 0, 0};    // unit vector of the ground motion
  double factor = 1.0;  // scale of the spectrum in this direction
  int curve = 0;        // user curve number, 0 for the code spectrum
};

struct SpectrumInput {
  int kind = 1;                // 0 user curves only, 1 civil building code, 2 hydraulic code
  int rule = 0;                // modal combination: 0 SRSS, 1 CQC
  double period_factor = 1.0;  // periods are multiplied by it before the spectrum is read
  double intensity = 7.0;
  int frequency = 1;            // 1 frequent earthquake, 2 rare earthquake
  double site = 2.0;            // site category 1..4
  int group = 1;                // design earthquake group 1..3
  double alpha_max = 0.0;       // 0: from intensity and frequency (building code) or intensity (hydraulic code)
  double Tg = 0.0;              // 0: from site category and group
  double beta = 2.0;            // hydraulic code: maximum of the dynamic amplification
  double Ck = 0.0, Cm = 0.0;    // Rayleigh damping C = Cm M + Ck K
  std::vector<int> modes;       // NAME.VEC records of the modes taking part
  std::vector<double> damping;  // per listed mode; 0 means not given
  std::vector<SpectrumCurve> curves;
  std::vector<SpectrumDirection> directions;
  // Not of the segment: the model's storeys (storeys() of print_tables), by tower and rising level,
  // for the spectrum phase's storey drifts; empty without rigid floors.
  std::vector<Storey> storeys;

  bool empty() const { return directions.empty(); }
  const SpectrumCurve* find_curve(int number) const;
  // The record of NAME.SPC: the fields above in declaration order (int32 and 8-byte reals; each list
  // as an int32 count and its entries), read or written by one list over the record archive.
  void fields(alib::RecordArchive& a);
};

// Reads the response-spectrum segment (s may be null: no spectrum). Throws CoreError (CORE-40) for data the
// spectrum phase cannot use: no mode, a mode number below 1, a zero direction vector, a user curve
// that is missing, empty or whose periods do not rise.
void read_spectrum_segment(const Segment* s, SpectrumInput& in);

// NAME.SPC: one unformatted sequential record, SpectrumInput::fields. Written by the core (removed
// when the job has no spectrum), read by the spectrum phase.
void write_spectrum_file(const SpectrumInput& in);
// False when the file is missing, short or its counts are out of range.
bool read_spectrum_file(SpectrumInput& in);

}  // namespace kcore
