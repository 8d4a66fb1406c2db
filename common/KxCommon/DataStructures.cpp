/*
 * Implements taking items out of the queue and the priority list. Add files each item in a queue
 * made on demand for its priority, and Items walks those queues in ascending priority to find an
 * index.
 */
#include "common/KxCommon/DataStructures.h"

namespace Kx {

using namespace System;

TObject* TKxObjectQueue::Pop() {
  if (FHead >= FItems.size()) return nullptr;
  TObject* item = FItems[FHead++];
  if (FHead == FItems.size()) {  // empty again: start over
    FItems.clear();
    FHead = 0;
  }
  return item;
}

TPriorityList::~TPriorityList() {
  for (auto& [priority, queue] : FQueues) Free(queue);
}

void TPriorityList::Add(TObject* Item, int Priority) {
  TKxObjectQueue*& queue = FQueues[Priority];
  if (!queue) queue = FQueueClass->Create();
  queue->Push(Item);
  ++FCount;
}

// With queues 1:[a,b] and 5:[c,d,e], Index 3 passes priority 1 (3-2=1) and gives d.
TObject* TPriorityList::Items(int Index) const {
  if (Index < 0 || Index >= FCount) throw EArgumentOutOfRangeException(SArgumentOutOfRange);
  for (const auto& [priority, queue] : FQueues) {
    if (Index < queue->Count()) return queue->Item(Index);
    Index -= queue->Count();
  }
  return nullptr;  // not reached: the counts agree
}

}  // namespace Kx
