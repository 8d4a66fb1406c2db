// The open dialog of the FMX substitute.
#include "platform/fmx/FMX.Dialogs.h"

#include <mutex>

#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

namespace {

// Each hook lives with its own mutex in a function-local static that is built on first use, so
// setting and reading the hook from several threads is serialized.
struct TOpenDialogHookSlot {
  std::mutex Lock;
  TOpenDialogHook Hook;
};

TOpenDialogHookSlot& OpenDialogHookSlot() {
  static TOpenDialogHookSlot slot;
  return slot;
}

struct TShowMessageHookSlot {
  std::mutex Lock;
  TShowMessageHook Hook;
};

TShowMessageHookSlot& ShowMessageHookSlot() {
  static TShowMessageHookSlot slot;
  return slot;
}

}  // namespace

TOpenDialogHook SetOpenDialogHook(TOpenDialogHook Hook) {
  TOpenDialogHookSlot& slot = OpenDialogHookSlot();
  std::lock_guard lock(slot.Lock);
  // std::exchange stores the new hook and hands back the old one under the same lock, so a caller
  // can put the earlier hook back later.
  return std::exchange(slot.Hook, std::move(Hook));
}

bool TOpenDialog::Execute() {
  TOpenDialogHook hook;
  {
    TOpenDialogHookSlot& slot = OpenDialogHookSlot();
    std::lock_guard lock(slot.Lock);
    // The hook is copied out under the lock and called only after the lock is released, so the
    // hook may itself call SetOpenDialogHook without blocking on the mutex.
    hook = slot.Hook;
  }
  // An empty std::function converts to false, so without a hook Execute answers false and nothing
  // is called.
  return hook && hook(this);
}

void TOpenDialog::DeclarePublished(System::TPublished<TOpenDialog>& p) {
  p.Property(u"DefaultExt", &TOpenDialog::GetDefaultExt, &TOpenDialog::SetDefaultExt);
  p.Property(u"FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName);
  p.Property(u"Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter);
  // The declared defaults match the values the fields start with: FilterIndex 1, and the options
  // ofHideReadOnly and ofEnableSizing.
  p.Property(u"FilterIndex", &TOpenDialog::GetFilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
  p.Property(u"Options", &TOpenDialog::GetOptions, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing});
  p.Property(u"Title", &TOpenDialog::GetTitle, &TOpenDialog::SetTitle);
}

TShowMessageHook SetShowMessageHook(TShowMessageHook Hook) {
  TShowMessageHookSlot& slot = ShowMessageHookSlot();
  std::lock_guard lock(slot.Lock);
  return std::exchange(slot.Hook, std::move(Hook));
}

void ShowMessage(const System::String& Text) {
  TShowMessageHook hook;
  {
    TShowMessageHookSlot& slot = ShowMessageHookSlot();
    std::lock_guard lock(slot.Lock);
    hook = slot.Hook;
  }
  // Copied under the lock and called unlocked, as in Execute; with no hook the text is dropped.
  if (hook) hook(Text);
}

}  // namespace Fmx
