// frameloadcmd: the load and temperature commands on the selected beam-columns, and the undo
// record of an element's load list.
#include "elements/frame/frameloadcmd.h"

#include <algorithm>
#include <cmath>

#include "app/interaction.h"
#include "app/settings.h"
#include "app/tables.h"

FrameLoadListUndo::FrameLoadListUndo(int n, const LoadCaseList& l, int loadCountBefore) : number(n), loads(l) {
  mark.countBefore = loadCountBefore;
}

int FrameLoadListUndo::Undo() {
  if (FrameTable.IsValidID(number)) std::swap(FrameTable.GetByID(number)->loads, loads);
  mark.TakeBack();
  return 0;
}

int FrameLoadListUndo::Redo() {
  mark.PutBack();
  if (FrameTable.IsValidID(number)) std::swap(FrameTable.GetByID(number)->loads, loads);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Commands

// Edits the current load case's load of every selected beam-column (each deselected): edit
// changes a copy of the element's load (empty when it has none), which then goes through the
// shared load table and replaces the element's entry, with one undo group for the command.
template <class Edit>
static void EditSelectedFrameLoads(Edit edit) {
  g_UndoBuffer.BeginGroup();
  const int lc = g_ProjectData.currentLoadCase;
  for (int pos = 0; pos < FrameTable.GetCount(); ++pos) {
    FrameElement* e = FrameTable.GetAt(pos);
    if (!e->selected) continue;
    e->selected = 0;
    FrameLoad W;
    const LoadCaseEntry* ent = e->loads.FindCase(lc);
    if (ent && ent->GetInt() >= 1 && ent->GetInt() <= FrameLoadArray.GetCount()) W = FrameLoadArray.GetAt(ent->GetInt() - 1);
    edit(*e, W);
    int before = FrameLoadArray.GetCount();
    int n = FindOrAddFrameLoad(W);
    g_UndoBuffer.Add(new FrameLoadListUndo(e->number, e->loads, before));
    e->loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, n));
  }
  g_UndoBuffer.EndGroup();
  UI().SetModelModified(true);
}

void ApplyFrameLoads() {
  FrameLoadShape& shape = g_FrameLoadInput.shape;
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
    W.prestress = g_FrameLoadInput.prestress;
    W.t1 = g_FrameLoadInput.t1;
    W.t2 = g_FrameLoadInput.t2;
    W.t3 = g_FrameLoadInput.t3;
  });
}
