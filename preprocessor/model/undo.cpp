// undo: the group history.
#include "model/undo.h"

#include <algorithm>

#include "model/interaction.h"
#include "model/settings.h"

static const char kUndoFullHint[] = "撤销操作缓冲区已经达到最大值，某些操作将不能被撤销！";

int UndoBuffer::Limit() const { return project.undoLimit; }

// Records after the last group end belong to a group that was begun and never ended.
void UndoBuffer::DropIncomplete() {
  while (!entries.empty() && entries.back()) entries.pop_back();
  position = std::min(position, Count());
}

void UndoBuffer::TrimOldestGroup() {
  if (entries.empty()) return;
  size_t n = 0;
  while (n < entries.size()) {
    bool end = !entries[n];
    ++n;
    if (end) break;
  }
  entries.erase(entries.begin(), entries.begin() + static_cast<long>(n));
  // Position moves down by the number of entries removed, so it still marks the same boundary; it
  // stops at 0 when undone entries go too.
  position = std::max(0, position - static_cast<int>(n));
  UI().ShowBalloonHint(kUndoFullHint, 1500);
}

void UndoBuffer::BeginGroup() {
  DropIncomplete();
  // Recording after an undo gives up the redo: the undone entries are deleted here.
  entries.resize(static_cast<size_t>(position));
  while (Count() > Limit() && !entries.empty()) TrimOldestGroup();
  recording = true;
}

int UndoBuffer::Add(UndoRecord* record) {
  // Ownership passes even when the record is refused, so the caller must not use the pointer after
  // a 0.
  std::unique_ptr<UndoRecord> owned(record);
  if (!recording || !record) return 0;
  entries.push_back(std::move(owned));
  return 1;
}

void UndoBuffer::EndGroup() {
  recording = false;
  if (!entries.empty() && entries.back()) {
    // The trimming below counts the new group too, so one that alone reaches the limit is dropped
    // and cannot be undone.
    entries.push_back(nullptr);
    position = Count();
    while (Count() >= Limit() && !entries.empty()) TrimOldestGroup();
  }
}

void UndoBuffer::Clear() {
  entries.clear();
  entries.shrink_to_fit();
  position = 0;
}

int UndoBuffer::UndoGroup() {
  DropIncomplete();
  recording = false;
  if (position <= 0) return 0;
  // entries[position - 1] is the end of the newest done group.
  int p = position - 1;
  int redraw = 0;
  // With entries a, b, null, c, null and position 5, p goes from 4 to 3, c is undone, and the null
  // at 2 ends the loop.
  while (p > 0 && entries[static_cast<size_t>(p - 1)]) {
    --p;
    redraw |= entries[static_cast<size_t>(p)]->Undo();
  }
  position = p;
  UI().SetModelModified(true);
  (void)redraw;
  return 1;
}

int UndoBuffer::RedoGroup() {
  DropIncomplete();
  recording = false;
  if (position >= Count()) return 0;
  int p = position;
  int redraw = 0;
  while (p < Count() && entries[static_cast<size_t>(p)]) {
    redraw |= entries[static_cast<size_t>(p)]->Redo();
    ++p;
  }
  // Steps over the closing null: redoing c from position 3 ends at 5.
  position = std::min(p + 1, Count());
  UI().SetModelModified(true);
  (void)redraw;
  return 1;
}
