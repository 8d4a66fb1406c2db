// Single-line edits of the FMX substitute, without a window: the text a
// user would type is set with SetText.
//
// Events: a change of Text, by the user or in code, fires OnChangeTracking
// and then OnChange, once each; setting the same text fires nothing. When
// the OnChangeTracking handler frees the edit, OnChange is not fired.
#pragma once

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/KxPlatformFmxExport.h"

namespace Fmx {

class KX_FMX_API TCustomEdit : public TStyledControl {
  KX_CLASS_REF(TCustomEdit, TStyledControl, System::TComponentClassRef)
public:
  explicit TCustomEdit(System::TComponent* AOwner) : TStyledControl(AOwner) {}

  const System::String& GetText() const { return FText; }
  virtual void SetText(const System::String& Value);
  // Shown while the text is empty (stored only).
  const System::String& GetTextPrompt() const { return FTextPrompt; }
  void SetTextPrompt(const System::String& Value) { FTextPrompt = Value; }

  // The text; a string sets it (as SetText), other values are ignored.
  TValue GetData() const override { return FText; }
  void SetData(const TValue& Value) override;
  // "OnChange" and "OnChangeTracking" by name, then the inherited ones.
  bool GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const override;
  bool SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) override;

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  const System::TNotifyEvent& GetOnChangeTracking() const { return FOnChangeTracking; }
  void SetOnChangeTracking(System::TNotifyEvent Value) { FOnChangeTracking = std::move(Value); }

  // Published: Text, TextPrompt.
  static void DeclarePublished(System::TPublished<TCustomEdit>& p);

protected:
  // Replaces the text without firing anything.
  void StoreText(const System::String& Value) { FText = Value; }
  // OnChangeTracking, then OnChange unless the first handler freed the edit.
  void TextChanged();

private:
  System::String FText;
  System::String FTextPrompt;
  System::TNotifyEvent FOnChange;
  System::TNotifyEvent FOnChangeTracking;
};

class KX_FMX_API TEdit : public TCustomEdit {
  KX_CLASS_REF(TEdit, TCustomEdit, System::TComponentClassRef)
public:
  explicit TEdit(System::TComponent* AOwner) : TCustomEdit(AOwner) {}
};

}  // namespace Fmx
