// The image list editor dialog (the unit KxSVGImgListEditor): a modal form
// in which a developer edits the SVG items of an image list at design time.
//
// The dialog works on its own copy of the list (SVGImageList1, owned by the
// form): Initialize copies the designed list in, and only the editor verb
// copies it back, when the dialog closes with OK. Items are added or
// replaced from .svg files (their lines split at 256 characters), deleted,
// cleared, reordered by dragging in the list view, and switched between
// proportional and stretched. The current item (Current, -1 for none) is
// previewed at 128, 64, 32 and 16 pixels beside its SVG text, which is shown
// but not taken back when edited. Without a current item the previews show
// a faded sample picture.
//
// The form has no window: ShowModal asks the process's modal handler (see
// Vcl.Forms.h), the open dialog its handler, and drag and drop is a call of
// lvIcons' DragOver and DragDrop.
#pragma once

#include "design/vcl/KxSVGDclExport.h"

#include "components/vcl/KxSVGCtrls.h"
#include "components/vcl/KxSVGImgList.h"
#include "platform/vcl/Vcl.ActnList.h"
#include "platform/vcl/Vcl.ComCtrls.h"
#include "platform/vcl/Vcl.Dialogs.h"
#include "platform/vcl/Vcl.ExtCtrls.h"
#include "platform/vcl/Vcl.Forms.h"
#include "platform/vcl/Vcl.StdCtrls.h"

namespace KxVcl {

// The longest line an added item keeps, where its path data can be split.
inline constexpr int SVGImageListMaxLineLength = 256;

class KX_SVGDCL_API TSVGImageListDlg : public Vcl::TForm {
  KX_CLASS_REF(TSVGImageListDlg, Vcl::TForm, System::TComponentClassRef)
public:
  // The form and its components, all owned by the form; caption "Dialog"
  // until Initialize.
  explicit TSVGImageListDlg(System::TComponent* AOwner);

  // The form's components.
  Vcl::TBevel* Bevel1;
  TKxSVGImage* KxSVGImage128x128;
  TKxSVGImage* KxSVGImage64x64;
  TKxSVGImage* KxSVGImage32x32;
  TKxSVGImage* KxSVGImage16x16;
  Vcl::TButton* OKBtn;
  Vcl::TButton* CancelBtn;
  Vcl::TMemo* mmSVG;
  Vcl::TCheckBox* cbProportional;
  Vcl::TListView* lvIcons;
  Vcl::TButton* Button1;
  Vcl::TButton* Button2;
  Vcl::TButton* Button3;
  Vcl::TButton* Button4;
  TKxSVGDocument* SVG;
  TKxSVGDocument* SVGEmpty;
  Vcl::TActionList* ActionList1;
  Vcl::TAction* actAdd;
  Vcl::TAction* actReplace;
  Vcl::TAction* actDelete;
  Vcl::TAction* actClear;
  Vcl::TAction* actProportional;
  Vcl::TOpenDialog* OpenDialog1;
  // The working copy, made by FormCreate.
  TKxSVGImageList* SVGImageList1 = nullptr;

  // Copies aImageList (items, quality, size) into the working copy; the
  // caption names the list (and its owner).
  void Initialize(TKxSVGImageList* aImageList);
  // The list view's items, one per collection item, captioned by index.
  void UpdateListView();

  int GetCurrent() const { return FCurrent; }
  // Clamped to -1 .. the image count - 1; shows the new current item.
  void SetCurrent(int Value);

  // Event handlers.
  void FormCreate(System::TObject* Sender);
  void FormShow(System::TObject* Sender);
  void KxSVGImage128x128Painting(System::TObject* Sender);
  void lvIconsClick(System::TObject* Sender);
  void lvIconsDragOver(System::TObject* Sender, System::TObject* Source, int32_t X, int32_t Y, Vcl::TDragState State,
                       bool& Accept);
  void lvIconsDragDrop(System::TObject* Sender, System::TObject* Source, int32_t X, int32_t Y);
  void actAddExecute(System::TObject* Sender);
  void actReplaceExecute(System::TObject* Sender);
  void actDeleteExecute(System::TObject* Sender);
  void actClearExecute(System::TObject* Sender);
  void actProportionalExecute(System::TObject* Sender);
  void actProportionalUpdate(System::TObject* Sender);
  void actClearUpdate(System::TObject* Sender);

private:
  // Memo, previews and list view selection for FCurrent.
  void UpdateCurrent();
  // Loads the chosen file into Item's lines (split, parsed once) and shows it.
  void LoadItem(TSVGCollectionItem* Item, const System::String& FileName);
  void SetPreviewOpacity(float Value);

  int FCurrent = -1;
};

}  // namespace KxVcl
