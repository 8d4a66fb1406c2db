/*
 * Writes and reads a persistent object's properties through the run-time library's writer and
 * reader, either framed as a root stream or wrapped in a list as the value of one property. Each
 * reader undoes its writer step for step, since the stream holds nothing but this sequence of
 * calls.
 */
#include "common/KxCommon/FilerHelper.h"

namespace Kx {

using namespace System;

void TWriterHelper::WriteRootPersistent(TWriter* Writer, TPersistent* Instance) {
  Writer->SetRoot(Instance);
  Writer->WriteSignature();
  Writer->WriteStr(Instance->ClassName());
  Writer->WriteStr(String());
  Writer->WriteProperties(Instance);
  Writer->WriteListEnd();
  Writer->FlushBuffer();
}

void TWriterHelper::WritePersistent(TWriter* Writer, TPersistent* Instance) {
  Writer->WriteListBegin();
  Writer->WriteProperties(Instance);
  Writer->WriteListEnd();
}

void TReaderHelper::ReadRootPersistent(TReader* Reader, TPersistent* Instance) {
  Reader->SetRoot(Instance);
  Reader->ReadSignature();
  const String className = Reader->ReadStr();
  bool known = false;
  // Walks from Instance's class up through Parent until a name matches or the chain ends at null.
  for (TClass c = Instance->ClassType(); c && !known; c = c->Parent) known = SameText(c->ClassName(), className);
  if (!known)
    throw EReadError(Format(u"A %s cannot be read from a stream of a %s", {Instance->ClassName(), className}));
  Reader->ReadStr();  // the object name, empty for a persistent
  while (!Reader->EndOfList()) Reader->ReadProperty(Instance);
  Reader->ReadListEnd();
}

void TReaderHelper::ReadPersistent(TReader* Reader, TPersistent* Instance) {
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) Reader->ReadProperty(Instance);
  Reader->ReadListEnd();
}

}  // namespace Kx
