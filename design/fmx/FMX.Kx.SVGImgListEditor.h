// The image list editor dialog of the FMX build (the unit
// FMX.Kx.SVGImgListEditor): a modal form in which a developer edits an FMX
// SVG image list at design time.
//
// The dialog works on its own copy of the list (SVGImageList1, owned by the
// form): Initialize copies the designed list in, and only the editor verb
// copies it back, when the dialog closes with OK. A second copy
// (LocalSVGImageList1) keeps the items with their scale-1 sizes doubled and
// its destinations made from its sources; it gives the icon rows and the
// layer glyphs their pictures, and every change of an item in the working
// list is repeated on it, so that both lists always hold the same items in
// the same order.
//
// Two tabs: the list's default scale sizes, and the items ("sources") with
// the current item's sizes, SVG text and previews at 128, 64, 32 and 16
// pixels, and the list's destinations with the layers of the current one.
// Sizes and layers are edited in styled list-box rows whose named parts
// (see the style book) are bound through StylesData; the handlers take the
// edited text back into the model.
//
// The form has no window: ShowModal runs the FMX modal hook, the open
// dialog its hook, and the name query and the cursor go to the IDE's
// user-interface hooks (DesignUI).
#pragma once

#include "design/fmx/KxFmxSVGDclExport.h"

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "components/fmx/FMX.Kx.SVGImgList.h"
#include "platform/fmx/FMX.ActnList.h"
#include "platform/fmx/FMX.ComboEdit.h"
#include "platform/fmx/FMX.Dialogs.h"
#include "platform/fmx/FMX.Edit.h"
#include "platform/fmx/FMX.Forms.h"
#include "platform/fmx/FMX.ImgList.h"
#include "platform/fmx/FMX.ListBox.h"
#include "platform/fmx/FMX.Memo.h"
#include "platform/fmx/FMX.NumberBox.h"
#include "platform/fmx/FMX.StdCtrls.h"
#include "platform/fmx/FMX.TabControl.h"

namespace KxFmx {

// The longest line an added or replaced item keeps, where its path data
// can be split.
inline constexpr int SVGImageListMaxLineLength = 256;

class KX_FMXSVGDCL_API TSVGImageListDlg : public Fmx::TForm {
  KX_CLASS_REF(TSVGImageListDlg, Fmx::TForm, System::TComponentClassRef)
public:
  // The form and its components, all owned by the form; caption "Dialog"
  // until Initialize, no current item.
  explicit TSVGImageListDlg(System::TComponent* AOwner);

  // The form's components.
  Fmx::TButton* btnOK;
  Fmx::TButton* btnCancel;
  Fmx::TTabControl* TabControl1;
  Fmx::TTabItem* tiDefaultScales;
  Fmx::TListBox* lbDefaultScales;
  Fmx::TButton* btnLBAdd;
  Fmx::TButton* btnLBDelete;
  Fmx::TButton* btnLBClear;
  Fmx::TTabItem* tiImageList;
  Fmx::TGroupBox* GroupBox1;
  Fmx::TButton* btnAddDest;
  Fmx::TButton* btnDeleteDest;
  Fmx::TListBox* lbDest;
  Fmx::TGroupBox* GroupBox3;
  Fmx::TListBox* lbLayers;
  Fmx::TButton* btnAddLayer;
  Fmx::TButton* btnDeleteLayer;
  Fmx::TButton* btnLayerUp;
  Fmx::TButton* btnLayerDown;
  Fmx::TGroupBox* GroupBox2;
  Fmx::TPanel* Panel1;
  TKxSVGImage* KxSVGImage128x128;
  TKxSVGImage* KxSVGImage64x64;
  TKxSVGImage* KxSVGImage32x32;
  TKxSVGImage* KxSVGImage16x16;
  Fmx::TSwitch* swProportional;
  Fmx::TLabel* lblProportional;
  Fmx::TTabControl* TabControl2;
  Fmx::TTabItem* tiSizes;
  Fmx::TListBox* lbScales;
  Fmx::TButton* btnSVGSizeAdd;
  Fmx::TButton* btnSVGSizeDelete;
  Fmx::TButton* btnSVGSizeClear;
  Fmx::TTabItem* tiSVGText;
  Fmx::TMemo* mmSVG;
  Fmx::TListBox* lbIcons;
  Fmx::TButton* btnAdd;
  Fmx::TButton* btnReplace;
  Fmx::TButton* btnDelete;
  Fmx::TButton* btnClear;
  Fmx::TButton* btnUp;
  Fmx::TButton* btnDown;
  Fmx::TStyleBook* StyleBook1;
  Fmx::TOpenDialog* OpenDialog1;
  Fmx::TActionList* ActionList1;
  Fmx::TAction* actOK;
  Fmx::TAction* actCancel;
  Fmx::TAction* actAdd;
  Fmx::TAction* actReplace;
  Fmx::TAction* actDelete;
  Fmx::TAction* actClear;
  Fmx::TAction* actUp;
  Fmx::TAction* actDown;
  Fmx::TAction* actProportional;
  Fmx::TAction* actLBAdd;
  Fmx::TAction* actLBDelete;
  Fmx::TAction* actLBClear;
  Fmx::TAction* actSVGSizeAdd;
  Fmx::TAction* actSVGSizeDelete;
  Fmx::TAction* actSVGSizeClear;
  Fmx::TAction* actAddDest;
  Fmx::TAction* actDeleteDest;
  Fmx::TAction* actAddLayer;
  Fmx::TAction* actDeleteLayer;
  Fmx::TAction* actLayerUp;
  Fmx::TAction* actLayerDown;
  // The working copy, which the editor verb copies back on OK.
  TKxSVGImageList* SVGImageList1;
  // The document the previews show, and the empty one shown without a
  // current item.
  TKxFmxSVGDocument* SVG;
  TKxFmxSVGDocument* SVGEmpty;
  // The buttons' icons: images 0 New, 1 Replace, 2 Delete, 3 UpArrow,
  // 4 DownArrow, 5 Clear.
  TKxSVGImageList* ImageList1;
  // The preview copy of the working list.
  TKxSVGImageList* LocalSVGImageList1;

  // Copies aImageList into both lists (the preview copy with doubled
  // scale-1 sizes and fresh destinations), names the list in the caption
  // and makes the first item current.
  void Initialize(TKxSVGImageList* aImageList);

  int GetCurrent() const { return FCurrent; }
  // Limited to -1 .. the item count - 1; shows the new current item.
  void SetCurrent(int Value);
  int GetCurrentDest() const { return FCurrentDest; }
  // Limited to -1 .. the destination count - 1; shows its layers.
  void SetCurrentDest(int Value);

  // Rows.
  void UpdateCurrent();
  void UpdateListBox();
  void UpdateDestListBox();
  void UpdateLayersListBox();
  void UpdateDefaultScales();
  void UpdateScales();

  // Event handlers.
  void FormCreate(System::TObject* Sender);
  void FormShow(System::TObject* Sender);
  void lbIconsChange(System::TObject* Sender);
  void lbDestChange(System::TObject* Sender);
  void PreviewPaint(System::TObject* Sender);
  // Sender: a part of a size row.
  void DoScaleChange(System::TObject* Sender);
  // Sender: a number edit of a layer row.
  void DoLayerChange(System::TObject* Sender);
  // Sender: the source combo of a layer row.
  void DoLayerGlyphChange(System::TObject* Sender);

  void actOKExecute(System::TObject* Sender);
  void actCancelExecute(System::TObject* Sender);
  void actAddExecute(System::TObject* Sender);
  void actReplaceExecute(System::TObject* Sender);
  void actDeleteExecute(System::TObject* Sender);
  void actClearExecute(System::TObject* Sender);
  void actUpExecute(System::TObject* Sender);
  void actDownExecute(System::TObject* Sender);
  void actProportionalExecute(System::TObject* Sender);
  void actLBAddExecute(System::TObject* Sender);
  void actLBDeleteExecute(System::TObject* Sender);
  void actLBClearExecute(System::TObject* Sender);
  void actSVGSizeAddExecute(System::TObject* Sender);
  void actSVGSizeDeleteExecute(System::TObject* Sender);
  void actSVGSizeClearExecute(System::TObject* Sender);
  void actAddDestExecute(System::TObject* Sender);
  void actDeleteDestExecute(System::TObject* Sender);
  void actAddLayerExecute(System::TObject* Sender);
  void actDeleteLayerExecute(System::TObject* Sender);
  void actLayerUpExecute(System::TObject* Sender);
  void actLayerDownExecute(System::TObject* Sender);
  // Every action's OnUpdate: its enablement from the current item, the
  // current destination and the selected rows.
  void ActionUpdate(System::TObject* Sender);

private:
  TSVGCollectionItem* CurrentItem() const;
  Fmx::TDestinationItem* CurrentDestination() const;
  // The row of Sender's style (the nearest list-box row above it), or null.
  static Fmx::TListBoxItem* RowOf(System::TObject* Sender);
  // The size a size row shows, when it still belongs to the default sizes
  // or to the current item's sizes; null otherwise.
  TSVGSize* SizeOf(Fmx::TListBoxItem* Row) const;
  // The layer a layer row shows, or null.
  Fmx::TLayer* LayerOf(Fmx::TListBoxItem* Row) const;
  void CreateSizeItem(Fmx::TListBox* ListBox, TSVGSize* Size);
  void CreateLayerItem(Fmx::TLayer* Layer, System::TStrings* Sources);
  // The source names of the working list, sorted.
  void BuildSources(System::TStrings* Sources) const;
  // The preview copy of the item at Index made again from the working one.
  void SyncLocalItem(int Index);
  // Loads FileName into Item's lines, split, parsed once.
  static void LoadLines(TSVGCollectionItem* Item, const System::String& FileName);
  void SetPreviewOpacity(float Value);
  // Selects row Index of ListBox (none outside its rows) without taking the
  // selection back as the current item or destination: the rows may not be
  // built yet for the index shown.
  void SelectRow(Fmx::TListBox* ListBox, int Index);

  int FCurrent = -1;
  int FCurrentDest = -1;
  bool FLayerChanging = false;
  bool FSelectingRow = false;
};

}  // namespace KxFmx
