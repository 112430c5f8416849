// analysislib/data_schema: the list of every line schema of the data file.
#include <analysislib/data_schema.h>

namespace alib::schema {

// Returns a view of one fixed table of pointers to the line schemas, so a caller can walk them
// without naming each. The table takes its length from its entries, and a schema left out of it is
// not reached through this function.
std::span<const LineSchema* const> all_line_schemas() {
  // Static storage keeps the array alive after the return, which the returned span needs because
  // it holds only a pointer and a length.
  static constexpr const LineSchema* kAll[] = {
      &kSystem,        &kJoint,         &kRestraint,
      &kMaster,        &kTower,         &kNodeLevel,
      &kTemperature,   &kMass,          &kLoads,
      &kLinkSpring,    &kDisplacement,  &kBlockMethod,
      &kSubspace,      &kStepHead,      &kStepLine,
      &kDynamicHead,   &kDynamicLine,   &kSpecHead,
      &kSpecCurve,     &kSpecDirection, &kSpecDamping,
      &kCombination,   &kStability,     &kDele,
      &kRein,          &kDpri,          &kFrameHead,
      &kSteelHead,     &kFrameProperty, &kSteelProperty,
      &kTaperProperty, &kFrameLoad,     &kFrameCable,
      &kFrameMember,   &kSteelMember,   &kWallHead,
      &kWallMaterial,  &kWallLoad,      &kWall,
      &kShellHead,     &kShellMaterial, &kShellLoad,
      &kShell,         &kSolidHead,     &kSolidMaterial,
      &kSolidLoad,     &kSolidSet,      &kSolid,
      &kPipeHead,      &kPipeProperty,  &kPipe,
      &kTrussHead,     &kTrussProperty, &kTruss,
      &kPenaltyHead,   &kPenalty,       &kPenaltyCoefficients,
      &kPlaneHead,     &kPlane,
  };
  return kAll;
}

}  // namespace alib::schema
