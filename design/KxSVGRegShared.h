// What the registration units of both design-time libraries share: the help
// file's place and topics, the verbs' and messages' texts, the form editor
// of the IDE's current module, and the making of one designed component
// through it. Built once and linked into each design-time library; nothing
// here depends on the build of the components.
#pragma once

#include <functional>

#include "platform/ide/ToolsAPI.h"
#include "platform/rtl/System.Classes.h"

namespace Kx {

// The help file's place: a folder named by a value of the current user's
// registry, and the file below it.
inline constexpr char16_t SVGHelpRegistryKey[] = u"\\Software\\Quorvane";
inline constexpr char16_t SVGHelpFile[] = u"\\help\\KxSVG.chm";
inline constexpr char16_t SVGHelpValueName[] = u"InstallDir";

// The palette page of every component.
inline constexpr char16_t SVGPalettePage[] = u"SVG";

inline constexpr char16_t SVGHelpVerb[] = u"Help...";
inline constexpr char16_t SVGEditImageListVerb[] = u"&Edit SVG Image List...";
inline constexpr char16_t SVGCreateControlsVerb[] = u"Create SVG Controls...";
inline constexpr char16_t SVGParentIsNil[] = u"Parent is nil";
inline constexpr char16_t SVGNoFormEditor[] = u"No form designer is open for the current module";
inline constexpr char16_t SVGFilenameFilter[] = u"All Files (*.*)|*.*|SVG Files (*.svg)|*.svg";

// The image list editor dialog's caption until a list is given to it.
inline constexpr char16_t SVGImageListDlgCaption[] = u"Dialog";

// The image list editor dialog's caption for List: the name of List's owner
// and ".", when it has an owner, then List's name and " SVG Image List"
// ("Form1.ImageList1 SVG Image List").
System::String SVGImageListCaption(const System::TComponent* List);

// The help topic of a component class: its unit's name with every "." as
// "_", then "_" and the class name ("FMX_Kx_SVGCtrls_TKxSVGImage").
System::String SVGHelpTopic(System::TClass Cls);

// Opens the help topic of Cls in the library's help file.
void DisplaySVGHelp(System::TClass Cls);

// Whether an element's id can name a root: one the document gave, not empty
// and not an automatic one ("ID#n"), which the document does not save.
bool IsDocumentOwnID(const System::String& ID);

// The form editor of the IDE's current module: the first of its file
// editors that is one; null without IDE services, current module or form
// editor.
System::TIntfPtr<DesignIntf::IOTAFormEditor> CurrentFormEditor();

// The components that one run of the create-controls verb made on the
// designed form. A component freed meanwhile (by the form, or with a
// control it sat in) leaves the list by free notification.
class TDesignComponentsMade {
public:
  TDesignComponentsMade();
  ~TDesignComponentsMade();
  TDesignComponentsMade(const TDesignComponentsMade&) = delete;
  TDesignComponentsMade& operator=(const TDesignComponentsMade&) = delete;

  void Add(System::TComponent* Component);
  // Frees the components still alive, the last made first.
  void FreeAll();

private:
  class TWatcher;
  TWatcher* FWatcher;
};

// A new component of class TypeName made by FormEditor inside the form's
// component named ParentName, at (0, 0) with size 10 x 10. When the form
// editor makes nothing, RegisterClasses runs and the creation is tried once
// more. Raises Exception "Unable to find component: <ParentName>" when the
// form has no such component and "Unable to create component: <TypeName>"
// when the second try makes nothing either, or when what it made is not
// what Accepts takes (a class of another framework by the same name), which
// leaves the form again. The result is owned by the designed form and
// joins Made (when given).
System::TComponent* CreateDesignComponent(DesignIntf::IOTAFormEditor* FormEditor, const System::String& ParentName,
                                          const System::String& TypeName, const std::function<void()>& RegisterClasses,
                                          const std::function<bool(const System::TComponent*)>& Accepts,
                                          TDesignComponentsMade* Made);

}  // namespace Kx
