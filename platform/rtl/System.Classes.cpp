/*
 * Implements object assignment, owned collections of items, and streams over memory and over POSIX
 * files. Assign hands the work to the source's AssignTo, which raises unless some class overrides
 * it. An item joins or leaves its collection only through SetCollection, which calls the
 * collection's InsertItem or RemoveItem. Those fire Notify, then Changed, and Changed reaches
 * Update only while no BeginUpdate is open. TStream builds GetSize, ReadBuffer, WriteBuffer and
 * CopyFrom on the abstract Read, Write and Seek. TMemoryStream keeps its bytes in a vector exposed
 * through SetPointer, and TFileStream wraps a file descriptor.
 */
#include "platform/rtl/System.Classes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace System {

// ---------------------------------------------------------------------------
// TPersistent

void TPersistent::Assign(TPersistent* source) {
  // A null source goes straight to AssignError as "nil". Otherwise the source decides, so a source
  // class can fill a destination class that knows nothing of it.
  if (source)
    source->AssignTo(this);
  else
    AssignError(nullptr);
}

// Reached when neither side handles the pair; the message names this object as the source and
// dest's class as the target.
void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::DefineProperties(TFiler*) {}

void TPersistent::AssignError(TPersistent* source) {
  String sourceName = source ? source->ClassName() : String(u"nil");
  throw EConvertError(Format(u"Cannot assign a %s to a %s", {sourceName, ClassName()}));
}

// ---------------------------------------------------------------------------
// Collections

void TCollectionItem::AfterConstruction() {
  TPersistent::AfterConstruction();
  // The pending collection is used once and cleared. Joining only here, after every constructor
  // has run, is what lets Notify see a whole item.
  SetCollection(std::exchange(FPendingCollection, nullptr));
}

void TCollectionItem::BeforeDestruction() {
  SetCollection(nullptr);
  TPersistent::BeforeDestruction();
}

// Only an item deleted without Free is still in its collection here.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// FCollection is not set here: RemoveItem sets it to null and InsertItem sets it to value, so each
// move fires cnExtracting on the old collection, then cnAdded on the new one.
void TCollectionItem::SetCollection(TCollection* value) {
  if (value == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (value) value->InsertItem(this);
}

int TCollectionItem::GetIndex() const { return FCollection ? FCollection->IndexOf(this) : -1; }

// An item outside any collection ignores this. Out-of-range targets are clamped: with 3 items,
// SetIndex(7) on item 0 gives value 2, the item is erased and reinserted last.
void TCollectionItem::SetIndex(int value) {
  const int current = GetIndex();
  if (current < 0 || value == current) return;
  auto& items = FCollection->FItems;
  if (value < 0) value = 0;
  if (value >= int(items.size())) value = int(items.size()) - 1;
  items.erase(items.begin() + current);
  items.insert(items.begin() + value, this);
  Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TCollectionItemClass itemClass) : FItemClass(itemClass) {}

TCollection::~TCollection() {
  // Items leave quietly: descendants are already gone, so no hooks run.
  FUpdateCount = 1;
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    FItems.pop_back();
    item->FCollection = nullptr;
    Free(item);
  }
}

TCollectionItem* TCollection::Add() {
  // Create may return null for an abstract item class, which is turned into EAbstractError.
  TCollectionItem* item = FItemClass->Create(this);
  if (!item)
    throw EAbstractError(Format(u"Cannot create an instance of the abstract class %s", {FItemClass->ClassName()}));
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  // The item is added at the end first, so cnAdded and Update see it there before it moves to
  // index.
  TCollectionItem* item = Add();
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = GetItem(index);
  // The item hears cnDeleting here, then cnExtracting when Free's BeforeDestruction takes it out
  // through RemoveItem.
  Notify(item, TCollectionNotification::cnDeleting);
  Free(item);
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // Each Free removes its item through BeforeDestruction, so the loop shrinks FItems. The update
  // bracket turns the per-item Changed calls into a single Update at EndUpdate, and the catch
  // keeps the count balanced.
  BeginUpdate();
  try {
    while (!FItems.empty()) Free(FItems.back());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw EArgumentOutOfRangeException(SArgumentOutOfRange);
  return FItems[std::size_t(index)];
}

// IDs come from FNextID and are not reused, so an ID keeps naming the same item after moves and
// deletions.
TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == id) return item;
  return nullptr;
}

int TCollection::IndexOf(const TCollectionItem* item) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == item) return int(i);
  return -1;
}

void TCollection::EndUpdate() {
  // Extra EndUpdate calls at zero do nothing; only the step down to zero calls Changed.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCollection*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    // Clear's own EndUpdate only brings the count back to 1, so a single Update follows the outer
    // EndUpdate. Each new item must know how to Assign from the other collection's items.
    Clear();
    for (TCollectionItem* item : other->FItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
  FItems.push_back(item);
  item->FCollection = this;
  // Post-increment: the first item inserted gets ID 0.
  item->FID = FNextID++;
  Notify(item, TCollectionNotification::cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  Notify(item, TCollectionNotification::cnExtracting);
  const int index = IndexOf(item);
  if (index >= 0) FItems.erase(FItems.begin() + index);
  item->FCollection = nullptr;
  Changed();
}

// ---------------------------------------------------------------------------
// TStream

int64_t TStream::GetSize() {
  // Finds the size by seeking to the end, then restores the old position.
  int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError(u"Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A count of zero or less moves nothing and never raises.
  if (count > 0 && Read(buffer, count) != count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream* source, int64_t count) {
  // A count of 0 copies the whole source from its start. For a 100 KiB source, the buffer is 64
  // KiB and the loop moves 65536 bytes, then 36864.
  if (count == 0) {
    source->SetPosition(0);
    count = source->GetSize();
  }
  int64_t remaining = count;
  std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min<int64_t>(count, 64 * 1024)));
  while (remaining > 0) {
    int64_t n = std::min<int64_t>(remaining, int64_t(buffer.size()));
    source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    remaining -= n;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Memory streams

int64_t TCustomMemoryStream::Read(void* buffer, int64_t count) {
  // Seek may leave the position past FSize, so a read from there returns 0.
  if (count <= 0 || FPosition >= FSize) return 0;
  int64_t n = std::min(count, FSize - FPosition);
  std::memcpy(buffer, FMemory + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soBeginning:
      FPosition = offset;
      break;
    case TSeekOrigin::soCurrent:
      FPosition += offset;
      break;
    case TSeekOrigin::soEnd:
      FPosition = FSize + offset;
      break;
  }
  // Only negative positions are clamped; positions past the end stay, and a later Write fills the
  // gap.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t end = FPosition + count;
  // With FSize 10, FPosition 8 and count 5, end is 13: the buffer grows to 13 and the bytes land
  // at 8..12. Any gap is zero-filled by the vector's resize.
  if (end > FSize) SetSize(end);
  std::memcpy(FMemory + FPosition, buffer, static_cast<std::size_t>(count));
  FPosition = end;
  return count;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) newSize = 0;
  FBuffer.resize(static_cast<std::size_t>(newSize));
  // resize may move the storage, so FMemory is re-pointed after every resize.
  SetPointer(FBuffer.data(), newSize);
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
  FBuffer.clear();
  FBuffer.shrink_to_fit();
  SetPointer(nullptr, 0);
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
  stream->SetPosition(0);
  int64_t count = stream->GetSize();
  SetSize(count);
  // The whole source is read from its start, and this stream's position is then reset to 0.
  stream->ReadBuffer(FMemory, count);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream* stream) { stream->WriteBuffer(FMemory, FSize); }

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TMemoryStream::SaveToFile(const String& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(&file);
}

// ---------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const String& fileName, uint16_t mode) : FFileName(fileName) {
  const std::string path = StringToUTF8(fileName);
  // fmCreate fills the high byte, so any mode with all high bits set creates the file, truncating
  // an existing one.
  if (mode == fmCreate || (mode & 0xFF00) == fmCreate) {
    FHandle = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) {
      int err = errno;
      throw EFCreateError(Format(u"Cannot create file \"%s\". %s", {fileName, SysErrorMessage(err)}));
    }
    return;
  }
  int flags = O_CLOEXEC;
  // The low two bits pick the access mode; any other value, such as 3, opens read-only.
  switch (mode & 0x3) {
    case fmOpenWrite:
      flags |= O_WRONLY;
      break;
    case fmOpenReadWrite:
      flags |= O_RDWR;
      break;
    default:
      flags |= O_RDONLY;
      break;
  }
  FHandle = ::open(path.c_str(), flags);
  // errno is saved at once, before fstat or close can overwrite it.
  int err = errno;
  if (FHandle >= 0) {
    struct stat st {};
    // A directory can be opened read-only, so that case is reported as EISDIR.
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(FHandle);
      FHandle = -1;
      err = EISDIR;
    }
  }
  if (FHandle < 0) throw EFOpenError(Format(u"Cannot open file \"%s\". %s", {fileName, SysErrorMessage(err)}));
  // Denying other writers is advisory here: a shared lock keeps cooperating
  // writers (which take an exclusive lock) out while the file is read.
  if ((mode & 0xF0) == fmShareDenyWrite) ::flock(FHandle, LOCK_SH | LOCK_NB);
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t total = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (total < count) {
    // The loop retries EINTR and short reads, and stops at end of file or on error. It returns the
    // bytes moved, which ReadBuffer compares with count.
    ssize_t n = ::read(FHandle, p + total, static_cast<std::size_t>(count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  return total;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  int64_t total = 0;
  auto* p = static_cast<const uint8_t*>(buffer);
  while (total < count) {
    ssize_t n = ::write(FHandle, p + total, static_cast<std::size_t>(count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  return total;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(FHandle, offset, whence);
  // Failure gives -1, which GetPosition passes on as the position.
  return r < 0 ? -1 : int64_t(r);
}

void TFileStream::SetSize(int64_t newSize) {
  // Growing the file through ftruncate makes the new bytes read as zeros; shrinking it below the
  // position pulls the position back to the new end.
  if (::ftruncate(FHandle, newSize) != 0) throw EStreamError(u"Stream size cannot be changed");
  if (GetPosition() > newSize) SetPosition(newSize);
}

}  // namespace System
