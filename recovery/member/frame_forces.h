// recovery/member/frame_forces: member forces of frame, steel-frame and tapered-frame groups
#pragma once
#include <cstdint>

namespace kavel::recovery {

enum class FrameKind { Frame, SteelFrame, Tapered };

// The driver of beamforce (FRAME, type 3), girderforce (SFRAME, 30) and taperforce (VFRAME, 7):
// combinations, the output-element list, the element file NAME.T<n>, the force file NAME.U<n>,
// the print file NAME.F<n> with the maxima summary; beamforce also the reinforcement file NAME.RN.
void run_frame_member_forces(FrameKind kind, int32_t* work, int64_t words);

}  // namespace kavel::recovery
