// frameloadcmd: the load and temperature commands on beam-columns.
#pragma once

#include "elements/frame/frameelement.h"
#include "elements/frame/frameload.h"

// The load command (on the selected elements, current load case) and the temperature and
// prestress command.
void ApplyFrameLoads();
void ApplyFrameTemperature();

// Undo record of the load and temperature commands: the element's load list before the change.
class FrameLoadListUndo : public UndoRecord {
public:
  FrameLoadListUndo(int number, const LoadCaseList& loads, int loadCountBefore);
  int Undo() override;
  int Redo() override;
  int number;
  LoadCaseList loads;
  FrameLoadTableMark mark;
};
