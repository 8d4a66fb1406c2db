// The names of the properties that a component stream holds, per component,
// so that a test can say what was stored and what was not.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/System.Classes.h"

namespace KxTest {

// Component name -> its property names in stream order ("Lines.Strings" for
// a nested object's property, defined properties by their own names). The
// stream is read from its start and left where it was. A value that is a
// persistent object's property list (written by Kx::TWriterHelper::
// WritePersistent) cannot be told from a list of values by its bytes: the
// names of such properties are given.
inline std::map<std::string, std::vector<std::string>> StreamPropertyNames(
    System::TStream* Stream, const std::set<std::string>& PersistentValues = {"SVGX"}) {
  std::map<std::string, std::vector<std::string>> names;
  const int64_t position = Stream->GetPosition();
  Stream->SetPosition(0);
  {
    System::TReader reader(Stream, 4096);
    reader.ReadSignature();
    auto readComponent = [&](auto& self) -> void {
      reader.ReadStr();  // class name
      std::vector<std::string>& list = names[System::StringToUTF8(reader.ReadStr())];
      while (!reader.EndOfList()) {
        list.push_back(System::StringToUTF8(reader.ReadStr()));
        if (PersistentValues.contains(list.back())) {
          reader.ReadListBegin();
          while (!reader.EndOfList()) {
            reader.ReadStr();
            reader.SkipValue();
          }
          reader.ReadListEnd();
        } else {
          reader.SkipValue();
        }
      }
      reader.ReadListEnd();
      while (!reader.EndOfList()) self(self);
      reader.ReadListEnd();
    };
    readComponent(readComponent);
  }
  Stream->SetPosition(position);
  return names;
}

}  // namespace KxTest
