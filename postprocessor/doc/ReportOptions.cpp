// postprocessor/doc/ReportOptions: report options exchanged with the report model.
#include "doc/ReportOptions.h"

#include <cmath>

#include "doc/ModelStore.h"
#include "doc/ReportModel.h"

void ReportOptionData::Load(const ReportModel& model) {
  // Emptied first, so a second Load on the same data replaces the grid rows instead of doubling
  // them.
  rows.clear();
  for (int i = 0; i < model.gravityFactors.Entries(); ++i)
    rows.emplace_back(model.gravityFactors[i].index, double(model.gravityFactors[i].value));
  driftMethod = model.driftMethod;
  centreMethod = model.centreMethod;
  detail = model.detail;
  detailEnabled = ModelStore().levels.GetCount() >= 2;
}

void ReportOptionData::Save(ReportModel& model, int caseCount) const {
  // Compared with 0 before narrowing: 256 cast straight to uint8_t would be stored as 0.
  model.driftMethod = static_cast<uint8_t>(driftMethod != 0);
  model.centreMethod = static_cast<uint8_t>(centreMethod != 0);
  model.detail = static_cast<uint8_t>(detail != 0);
  model.gravityFactors.Clear();
  // With caseCount 3, row (2, -0.5) is stored as 0.5 and row (4, 1.0) is dropped.
  for (const auto& [c, f] : rows)
    if (c >= 1 && c <= caseCount) model.gravityFactors.Insert(c, std::fabs(f), 0);
}
