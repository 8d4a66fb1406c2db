// Queues and the priority list of the outside package KxCommon, and the error
// of its hash tables.
#pragma once

#include <map>
#include <vector>

#include "common/KxCommon/KxCommonExport.h"
#include "platform/rtl/System.SysUtils.h"

namespace Kx {

// Raised by removal from an empty hash table.
KX_EXCEPTION(EGHashtableError, System::Exception)
inline constexpr char16_t STableEmpty[] = u"The hash table is empty.";

class TKxObjectQueue;
using TKxObjectQueueClassRef = System::TClassOf<TKxObjectQueue>;
using TKxObjectQueueClass = const TKxObjectQueueClassRef*;

// A first-in, first-out queue of objects it does not own.
class KX_COMMON_API TKxObjectQueue : public System::TObject {
  KX_CLASS_REF(TKxObjectQueue, System::TObject, TKxObjectQueueClassRef)
public:
  void Push(System::TObject* Item) { FItems.push_back(Item); }
  // The oldest item, taken out; null when the queue is empty.
  System::TObject* Pop();
  System::TObject* Peek() const { return FHead < FItems.size() ? FItems[FHead] : nullptr; }
  int Count() const { return int(FItems.size() - FHead); }
  // The Index-th item from the oldest; raises EArgumentOutOfRangeException
  // outside [0, Count).
  System::TObject* Item(int Index) const {
    if (Index < 0 || Index >= Count()) throw System::EArgumentOutOfRangeException(System::SArgumentOutOfRange);
    return FItems[FHead + std::size_t(Index)];
  }

private:
  std::vector<System::TObject*> FItems;
  std::size_t FHead = 0;
};

// Objects (not owned) in ascending priority and, within one priority, in the
// order they were added; one queue of the given class per priority.
class KX_COMMON_API TPriorityList : public System::TObject {
  KX_CLASS(TPriorityList, System::TObject)
public:
  explicit TPriorityList(TKxObjectQueueClass QueueClass = TKxObjectQueue::StaticClass()) : FQueueClass(QueueClass) {}
  ~TPriorityList() override;

  void Add(System::TObject* Item, int Priority);
  int Count() const { return FCount; }
  // Raises EArgumentOutOfRangeException outside [0, Count).
  System::TObject* Items(int Index) const;

private:
  TKxObjectQueueClass FQueueClass;
  std::map<int, TKxObjectQueue*> FQueues;
  int FCount = 0;
};

}  // namespace Kx
