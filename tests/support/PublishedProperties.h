// Test helpers for published properties: their names, whether a writer
// writes one, and a copy of the stored ones as a reader would make it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/System.TypInfo.h"

namespace KxTest {

// The names of the published properties of cls, parents' first.
inline std::vector<System::String> PublishedNames(System::TClass cls) {
  std::vector<System::String> names;
  for (const System::TPropInfo* p : System::GetPropList(cls)) names.push_back(p->Name);
  return names;
}
inline std::vector<System::String> PublishedNames(const System::TObject* obj) {
  return PublishedNames(obj->ClassType());
}

// Whether a writer writes the published property name of obj; a failure
// when obj has no such property.
inline bool IsStored(System::TObject* obj, const char16_t* name) {
  const System::TPropInfo* p = System::GetPropInfo(obj->ClassType(), name);
  EXPECT_NE(p, nullptr) << "no published property " << System::StringToUTF8(name);
  return p && p->ShouldStore(obj);
}

// Copies every stored property of one object to another through the
// published accessors, as a reader of a written stream would; objects of
// class-typed properties are copied in place. Float and enumeration values
// only: any other kind is a failure.
inline void CopyPublished(System::TObject* from, System::TObject* to) {
  for (const System::TPropInfo* p : System::GetPropList(from)) {
    if (p->Kind == System::TTypeKind::tkClass) {
      CopyPublished(p->GetObj(from), p->GetObj(to));
      continue;
    }
    if (!p->ShouldStore(from) || p->IsReadOnly()) continue;
    switch (p->Kind) {
      case System::TTypeKind::tkFloat:
        p->SetFloat(to, p->GetFloat(from));
        break;
      case System::TTypeKind::tkEnumeration:
        p->SetOrd(to, p->GetOrd(from));
        break;
      default:
        FAIL() << "unexpected property kind";
    }
  }
}

}  // namespace KxTest
