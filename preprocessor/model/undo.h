// undo: the undo history of the model commands.
//
// A command records one group: one record per changed object, closed by a null entry. Undo
// takes back the newest done group (its records newest first); Redo repeats the oldest undone
// group (oldest first). Entries 0 .. position - 1 are done, position .. count - 1 undone.
// The limit counts entries (records and group ends alike) and always drops whole groups,
// oldest first.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class UndoRecord {
 public:
  virtual ~UndoRecord() = default;
  // Non-zero when the whole view must be redrawn.
  virtual int Redo() { return 0; }
  virtual int Undo() { return 0; }
};

// The record of an object added (deleted 0) or deleted (deleted 1), with a copy of it: undo and
// redo take the object out of its table or put the copy back, through the derived record's
// AddBack and Remove (their result non-zero when the view must be redrawn).
template <class R>
class AddDeleteUndo : public UndoRecord {
 public:
  AddDeleteUndo(const R& r, int deleted) : record(r), deleted(deleted) {}
  int Undo() override { return deleted ? AddBack() : Remove(); }
  int Redo() override { return deleted ? Remove() : AddBack(); }
  R record;
  int deleted;

 private:
  virtual int AddBack() = 0;
  virtual int Remove() = 0;
};

// The record of some values of one numbered object (a node, an element): undo and redo exchange
// the saved values with the object's, found by its number in K::Table() (an id table of
// K::Element); nothing when the object is gone.
template <class K>
class ValueUndo : public UndoRecord {
 public:
  int Undo() override {
    if (K::Table().IsValidID(number)) Exchange(*K::Table().GetByID(number));
    return 0;
  }
  int Redo() override { return Undo(); }

 protected:
  explicit ValueUndo(int n) : number(n) {}
  virtual void Exchange(typename K::Element& o) = 0;
  int number;
};

// The record of one member of the object.
template <class K, auto Member>
class MemberUndo : public ValueUndo<K> {
 public:
  using E = typename K::Element;
  explicit MemberUndo(const E& o) : ValueUndo<K>(o.number), value(o.*Member) {}
  void Exchange(E& o) override { std::swap(o.*Member, value); }
  std::remove_cvref_t<decltype(std::declval<E&>().*Member)> value;
};

struct ProjectData;

class UndoBuffer {
 public:
  // The limit is the project's undo limit, read at each group.
  explicit UndoBuffer(const ProjectData& project) : project(project) {}
  void BeginGroup();
  // Takes the record; outside a group it is deleted at once and the result is 0.
  int Add(UndoRecord* record);
  void EndGroup();
  void Clear();
  bool CanUndo() const { return position > 0; }
  bool CanRedo() const { return position < Count(); }
  // The undo and redo commands: 1 when a group was taken back or repeated.
  int UndoGroup();
  int RedoGroup();

  int Count() const { return static_cast<int>(entries.size()); }
  int Position() const { return position; }

 private:
  void DropIncomplete();
  void TrimOldestGroup();
  int Limit() const;

  const ProjectData& project;
  int32_t position = 0;
  bool recording = false;
  std::vector<std::unique_ptr<UndoRecord>> entries;  // null closes a group
};
