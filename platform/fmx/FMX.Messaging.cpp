// The message manager.
#include "platform/fmx/FMX.Messaging.h"

#include <algorithm>

namespace Fmx {

TMessageManager& TMessageManager::DefaultManager() {
  static TMessageManager manager;
  return manager;
}

int32_t TMessageManager::SubscribeToMessage(System::TClass MessageClass, TMessageListener Listener) {
  FSubscriptions.push_back({MessageClass, ++FLastId, std::move(Listener), false});
  return FLastId;
}

void TMessageManager::Unsubscribe(System::TClass MessageClass, int32_t Id) {
  for (TSubscription& s : FSubscriptions)
    if (s.Id == Id && s.MessageClass == MessageClass) s.Removed = true;
  if (FSending == 0) Compact();
}

void TMessageManager::Compact() {
  std::erase_if(FSubscriptions, [](const TSubscription& s) { return s.Removed; });
}

void TMessageManager::SendMessage(System::TObject* Sender, TMessageBase* Message, bool Dispose) {
  struct TSendScope {
    TMessageManager* Manager;
    TMessageBase* Message;
    bool Dispose;
    ~TSendScope() {
      if (--Manager->FSending == 0) Manager->Compact();
      if (Dispose) System::Free(Message);
    }
  } scope{this, Message, Dispose};
  ++FSending;
  if (!Message) return;
  const System::TClass cls = Message->ClassType();
  // By index and id: the vector may grow (and move) while a listener runs,
  // and only subscriptions older than the send are called.
  const int32_t lastId = FLastId;
  for (std::size_t i = 0; i < FSubscriptions.size(); ++i) {
    if (FSubscriptions[i].Id > lastId) break;
    if (FSubscriptions[i].Removed || FSubscriptions[i].MessageClass != cls) continue;
    // A copy: the listener may unsubscribe itself, which keeps the entry
    // until the send ends, but may also subscribe others, which moves it.
    const TMessageListener listener = FSubscriptions[i].Listener;
    listener(Sender, Message);
  }
}

int32_t TMessageManager::SubscriptionCount(System::TClass MessageClass) const {
  return int32_t(std::count_if(FSubscriptions.begin(), FSubscriptions.end(),
                               [&](const TSubscription& s) { return !s.Removed && s.MessageClass == MessageClass; }));
}

}  // namespace Fmx
