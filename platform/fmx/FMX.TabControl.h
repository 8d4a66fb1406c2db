// The tab control of the FMX substitute, without a window.
//
// Its tabs are the TTabItem children it holds, in the order they joined it;
// a tab's controls are the tab's children. A tab freed or moved elsewhere
// leaves the control and the active tab follows (an active tab that leaves
// leaves no tab active). A change of TabIndex, in code or by the user,
// fires OnChange once; tabs that leave change it without firing.
#pragma once

#include <vector>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/KxPlatformFmxExport.h"

namespace Fmx {

class TTabControl;

class KX_FMX_API TTabItem : public TTextControl {
  KX_CLASS_REF(TTabItem, TTextControl, System::TComponentClassRef)
public:
  explicit TTabItem(System::TComponent* AOwner) : TTextControl(AOwner) {}
  TTabControl* GetTabControl() const { return FTabControl; }
  // The tab's position in its tab control, -1 outside one.
  int GetIndex() const;
  bool GetIsSelected() const;

protected:
  void ParentChanged() override;

private:
  friend class TTabControl;
  TTabControl* FTabControl = nullptr;
};

class KX_FMX_API TTabControl : public TStyledControl {
  KX_CLASS_REF(TTabControl, TStyledControl, System::TComponentClassRef)
public:
  explicit TTabControl(System::TComponent* AOwner) : TStyledControl(AOwner) {}
  ~TTabControl() override;

  int GetTabCount() const { return int(FTabs.size()); }
  // Raises EListError for an index outside the tabs.
  TTabItem* GetTab(int Index) const;
  int GetTabIndex() const { return FTabIndex; }
  // An index outside the tabs leaves no tab active. Fires OnChange when the
  // active tab changes.
  void SetTabIndex(int Value);
  // The active tab, or null; a tab of another control makes none active.
  TTabItem* GetActiveTab() const { return FTabIndex >= 0 ? FTabs[std::size_t(FTabIndex)] : nullptr; }
  void SetActiveTab(TTabItem* Value);

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Published: TabIndex.
  static void DeclarePublished(System::TPublished<TTabControl>& p);

private:
  friend class TTabItem;
  void TabAdded(TTabItem* Tab) { FTabs.push_back(Tab); }
  void TabRemoved(TTabItem* Tab);

  std::vector<TTabItem*> FTabs;
  int FTabIndex = -1;
  System::TNotifyEvent FOnChange;
};

}  // namespace Fmx
