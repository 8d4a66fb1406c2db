// Persistent objects, events, streams and the owning object list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.Generics.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace System {

class TPersistent;
class TFiler;
class TComponent;

using TNotifyEvent = std::function<void(TObject* sender)>;

enum class TOperation { opInsert, opRemove };

// An object that can copy itself from another through Assign. Assign falls
// back to the source's AssignTo, whose default raises EConvertError
// "Cannot assign a %s to a %s".
class KX_RTL_API TPersistent : public TObject {
  KX_CLASS(TPersistent, TObject)
public:
  virtual void Assign(TPersistent* source);

protected:
  virtual void AssignTo(TPersistent* dest);
  virtual void DefineProperties(TFiler* filer);
  [[noreturn]] void AssignError(TPersistent* source);
};

// ---------------------------------------------------------------------------
// Collections of persistent items

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection;
class TCollectionItem;
using TCollectionItemClassRef = TClassOf<TCollectionItem, TCollection*>;
using TCollectionItemClass = const TCollectionItemClassRef*;

// An item of a collection. It enters its collection once it is fully built
// and leaves it before its destructors run, so the collection's hooks always
// see a whole item: create items with System::New and free them with
// System::Free.
class KX_RTL_API TCollectionItem : public TPersistent {
  KX_CLASS_REF(TCollectionItem, TPersistent, TCollectionItemClassRef)
public:
  explicit TCollectionItem(TCollection* collection) : FPendingCollection(collection) {}
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TCollectionItem() override;

  TCollection* GetCollection() const { return FCollection; }
  // Moves the item to another collection (or none).
  void SetCollection(TCollection* value);
  int GetIndex() const;
  void SetIndex(int value);
  int GetID() const { return FID; }
  virtual String GetDisplayName() const { return ClassName(); }

protected:
  // Tells the collection the item changed (every item when allItems).
  void Changed(bool allItems);

private:
  friend class TCollection;
  TCollection* FPendingCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

// A list of items of one class that it owns. Update and Notify are the
// hooks through which descendants hear of changes.
class KX_RTL_API TCollection : public TPersistent {
  KX_CLASS(TCollection, TPersistent)
public:
  explicit TCollection(TCollectionItemClass itemClass);
  ~TCollection() override;

  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  int Count() const { return int(FItems.size()); }
  TCollectionItem* GetItem(int index) const;
  TCollectionItem* FindItemID(int id) const;
  TCollectionItemClass ItemClass() const { return FItemClass; }
  int IndexOf(const TCollectionItem* item) const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Copies the items of another collection (Assign of each new item).
  void Assign(TPersistent* source) override;
  virtual TPersistent* GetOwner() const { return nullptr; }

protected:
  // Called after items changed: with the item, or null for "everything".
  virtual void Update(TCollectionItem* item);
  virtual void Notify(TCollectionItem* item, TCollectionNotification action);
  void Changed();

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  TCollectionItemClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
};

// A collection with an owner, which is what streaming and editors ask for.
class KX_RTL_API TOwnedCollection : public TCollection {
  KX_CLASS(TOwnedCollection, TCollection)
public:
  TOwnedCollection(TPersistent* owner, TCollectionItemClass itemClass) : TCollection(itemClass), FOwner(owner) {}
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

// ---------------------------------------------------------------------------
// Streams

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class KX_RTL_API TStream : public TObject {
  KX_CLASS(TStream, TObject)
public:
  // Reads up to count bytes; returns how many were read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  virtual int64_t GetSize();
  virtual void SetSize(int64_t newSize);

  // Raise EReadError "Stream read error" / EWriteError "Stream write error"
  // when fewer bytes move than asked for.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source (all of it from its start when count is 0).
  int64_t CopyFrom(TStream* source, int64_t count);

  // A component stream of Instance and the components it owns
  // (TWriter::WriteRootComponent), and the same read back into Instance
  // (TReader::ReadRootComponent).
  void WriteComponent(TComponent* Instance);
  void ReadComponent(TComponent* Instance);
};

class KX_RTL_API TCustomMemoryStream : public TStream {
  KX_CLASS(TCustomMemoryStream, TStream)
public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return FSize; }
  const uint8_t* Memory() const { return FMemory; }
  uint8_t* Memory() { return FMemory; }

protected:
  void SetPointer(uint8_t* ptr, int64_t size) {
    FMemory = ptr;
    FSize = size;
  }
  uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

class KX_RTL_API TMemoryStream : public TCustomMemoryStream {
  KX_CLASS(TMemoryStream, TCustomMemoryStream)
public:
  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t newSize) override;
  void Clear();
  void LoadFromStream(TStream* stream);
  void SaveToStream(TStream* stream);
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName);

private:
  std::vector<uint8_t> FBuffer;
};

// A read-only stream over memory that someone else owns.
class KX_RTL_API TPointerStream : public TCustomMemoryStream {
  KX_CLASS(TPointerStream, TCustomMemoryStream)
public:
  TPointerStream(const void* data, int64_t size) { SetPointer(static_cast<uint8_t*>(const_cast<void*>(data)), size); }
  int64_t Write(const void*, int64_t) override { return 0; }
};

// Mode flags of TFileStream, as the platform composes them.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyNone = 0x0040;
constexpr uint16_t fmCreate = 0xFF00;

class KX_RTL_API TFileStream : public TStream {
  KX_CLASS(TFileStream, TStream)
public:
  // Raises EFOpenError "Cannot open file "%s". %s" or EFCreateError
  // "Cannot create file "%s". %s" with the system's reason.
  TFileStream(const String& fileName, uint16_t mode);
  ~TFileStream() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
  const String& FileName() const { return FFileName; }

private:
  String FFileName;
  int FHandle = -1;
};

// ---------------------------------------------------------------------------
// Lists

// A list of objects it owns: removing an item frees it, Extract hands it
// back. Clearing frees the items one by one from the end, so an item whose
// destructor takes itself or another item out of the list is never freed twice.
// An index outside the list raises EListError "List index out of bounds (%d)";
// an item whose Add or Insert raises stays the caller's.
template <class T>
class TObjectList {
public:
  explicit TObjectList(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;
  ~TObjectList() { Clear(); }

  int Count() const { return int(FItems.size()); }
  T* operator[](int i) const { return FItems[CheckIndex(i)]; }
  int Add(T* item) {
    FItems.push_back(item);
    return Count() - 1;
  }
  // index may be Count (the end).
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) IndexError(index);
    FItems.insert(FItems.begin() + index, item);
  }
  int IndexOf(const T* item) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i] == item) return int(i);
    return -1;
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  // Takes the item out without freeing it; null when absent.
  T* Extract(T* item) {
    int i = IndexOf(item);
    if (i < 0) return nullptr;
    FItems.erase(FItems.begin() + i);
    return item;
  }
  // Takes the item out and frees it when the list owns its items.
  int Remove(T* item) {
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
  }
  void Delete(int index) {
    T* item = FItems[CheckIndex(index)];
    FItems.erase(FItems.begin() + index);
    if (FOwnsObjects) Free(item);
  }
  void Clear() {
    while (!FItems.empty()) {
      T* item = FItems.back();
      FItems.pop_back();
      if (FOwnsObjects) Free(item);
    }
  }
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool v) { FOwnsObjects = v; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  [[noreturn]] static void IndexError(int index) { throw EListError(Format(SListIndexError, {index})); }
  std::size_t CheckIndex(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return std::size_t(index);
  }
  std::vector<T*> FItems;
  bool FOwnsObjects;
};

}  // namespace System
#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Classes.Strings.h"
