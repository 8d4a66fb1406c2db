// Messages of the FMX substitute: a message manager through which one part
// of an application tells every subscriber of a message class, and the
// message a scene sends when its scale changes.
//
// A listener is called on the thread that sends. Listeners may subscribe
// and unsubscribe (themselves or others) while a message is being sent: a
// listener removed during a send is not called after its removal; one added
// during a send first hears the next message. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.h"

namespace Fmx {

class KX_FMX_API TMessageBase : public System::TObject {
  KX_CLASS(TMessageBase, System::TObject)
};

// Sent by a scene whose scale changed; the sender is the scene.
class KX_FMX_API TScaleChangedMessage : public TMessageBase {
  KX_CLASS(TScaleChangedMessage, TMessageBase)
public:
  explicit TScaleChangedMessage(float AScale = 1) : FValue(AScale) {}
  float GetValue() const { return FValue; }

private:
  float FValue;
};

using TMessageListener = std::function<void(System::TObject* Sender, TMessageBase* M)>;

class KX_FMX_API TMessageManager : public System::TObject {
  KX_CLASS(TMessageManager, System::TObject)
public:
  // The process's manager, made on first use.
  static TMessageManager& DefaultManager();

  // Listener hears every message of exactly the class MessageClass; the
  // answer (above 0) identifies the subscription.
  int32_t SubscribeToMessage(System::TClass MessageClass, TMessageListener Listener);
  // Ends a subscription; nothing for an id that is not one of MessageClass.
  void Unsubscribe(System::TClass MessageClass, int32_t Id);
  // Calls the listeners of the message's class in subscription order; the
  // message is freed afterwards (also when a listener raises) when Dispose.
  void SendMessage(System::TObject* Sender, TMessageBase* Message, bool Dispose = true);
  // Live subscriptions of MessageClass.
  int32_t SubscriptionCount(System::TClass MessageClass) const;

private:
  struct TSubscription {
    System::TClass MessageClass;
    int32_t Id;
    TMessageListener Listener;
    bool Removed;
  };
  void Compact();

  std::vector<TSubscription> FSubscriptions;
  int32_t FLastId = 0;
  int32_t FSending = 0;  // nesting of SendMessage
};

}  // namespace Fmx
