// Test helpers for string lists: their lines as a vector, and a list filled
// from one.
#pragma once

#include <vector>

#include "platform/rtl/System.Classes.h"

namespace KxTest {

using Lines = std::vector<System::String>;

inline Lines LinesOf(System::TStrings* list) {
  Lines lines;
  for (int i = 0; i < list->Count(); ++i) lines.push_back(list->GetStrings(i));
  return lines;
}

// Clears list and adds the lines.
inline void Fill(System::TStrings* list, const Lines& lines) {
  list->Clear();
  for (const System::String& s : lines) list->Add(s);
}

}  // namespace KxTest
