// frameloadcmd: the load and temperature commands on the selected beam-columns, and the undo
// record of an element's load list.
#include "frame/frameloadcmd.h"

#include <algorithm>
#include <cmath>

#include "model/interaction.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"

// ---------------------------------------------------------------------------------------------
// Commands

// Edits the current load case's load of every selected beam-column (each deselected): edit
// changes a copy of the element's load (empty when it has none), which then goes through the
// shared load table and replaces the element's entry, with one undo group for the command.
template <class Edit>
static void EditSelectedFrameLoads(Edit edit) {
  Frames::EditSelectedLoads(
      [&](FrameElement& e, FrameLoad& W) {
        edit(e, W);
        return true;
      },
      FindOrAddFrameLoad);
  UI().SetModelModified(true);
}

void ApplyFrameLoads() {
  FrameLoadShape& shape = FrameLoadData().input.shape;
  const FrameLoadPoints saved = shape.points;
  EditSelectedFrameLoads([&](FrameElement& elem, FrameLoad& W) {
    FrameElement* e = &elem;
    double f = 1;
    if (shape.type == 1 && shape.direction <= 3 && shape.operation <= 3 && shape.basis == 1) {
      double a[3];
      if (e->GetAxisVector(1, a)) {
        a[shape.direction - 1] = 0;
        f = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
      }
    }
    shape.ApplyInterpolation(e->nodeI, e->nodeJ);
    int dir = std::clamp<int>(shape.direction, 1, 6) - 1;
    FrameLoadPoints& T = W.List(std::clamp<int>(shape.type, 1, 3) - 1, dir);
    switch (shape.operation) {
      case 1:
        T = shape.points;
        if (f < 0.99999999)
          for (float& v : T.values) v = static_cast<float>(v * f);
        break;
      case 2:
      case 3:
        if (!shape.points.IsZero()) {
          int n = shape.points.Count();
          std::vector<double> p(shape.points.positions.begin(), shape.points.positions.end());
          std::vector<double> v(n);
          for (int i = 0; i < n; ++i) v[i] = shape.points.values[i] * f * (shape.operation == 3 ? -1 : 1);
          const double L = e->Length();
          if (shape.type == 1)
            T.AddPolyline(n, p.data(), v.data(), &L);
          else
            T.AddConcentrated(n, p.data(), v.data());
        }
        break;
      case 4: T.Clear(); break;
      case 5: W.Clear(); break;
      default: break;
    }
  });
  shape.points = saved;
}

void ApplyFrameTemperature() {
  EditSelectedFrameLoads([](FrameElement&, FrameLoad& W) {
    W.prestress = FrameLoadData().input.prestress;
    W.t1 = FrameLoadData().input.t1;
    W.t2 = FrameLoadData().input.t2;
    W.t3 = FrameLoadData().input.t3;
  });
}
