// Section of KxSVG.h: the element base and the element-type registry.
//
// Every node of the tree, the document included, is a TSVGElement. Elements
// live in two phases: the class reference's factory (or System::New) builds
// the object and then runs AfterConstruction, which does what needs the most
// derived class (the automatic id goes through the document's options);
// System::Free runs BeforeDestruction first, which leaves the tree, frees
// the children and tells the listeners while the object is still whole, and
// only then the destructors free what the element owns.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "common/KxCommon/KxGenerics.Collections.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.Vectors.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/rtl/System.Types.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.h"

namespace Xml {
class TXMLAttributeView;
class TXMLNode;
}  // namespace Xml

namespace KX_SVG_NAMESPACE {

class KX_SVG_API TSVGElement;
class KX_SVG_API TSVGGraphicElement;
class KX_SVG_API TSVGCustomViewBox;
class KX_SVG_API TSVGDocument;
class KX_SVG_API TSVGElementTable;
class KX_SVG_API TSVGStyle;
class TSVGStylePass;

// The class reference of element classes; its factory is the virtual
// constructor Create(AOwner) followed by AfterConstruction.
using TSVGElementClassRef = System::TClassOf<TSVGElement, TSVGDocument*>;
using TSVGElementClass = const TSVGElementClassRef*;
// The class reference of generated controls: a component class (virtual
// constructor Create(AOwner)) whose instances are the build's controls.
using TSVGControlClassRef = System::TComponentClassRef;
using TSVGControlClass = const TSVGControlClassRef*;

// A list of elements that announces every insertion and removal.
using TSVGElementList = Kx::TKxAssignList<TSVGElement*>;
using TSVGElementNotification = System::Generics::TCollectionNotification;

// Lets an application create the control for an element itself (Result).
using TSVGCreateControlEvent =
    std::function<void(const TSVGElement* Element, TSVGControl* Parent, TSVGControl*& Result)>;
// Told of each control generated, with its element.
using TSVGControlElementEvent = std::function<void(TSVGElement* Element, TSVGControl* Control)>;

// ---------------------------------------------------------------------------
// Element-type registry

// Element classes by element type: the reader creates elements through it.
using TSVGElementTypeClasses = std::array<TSVGElementClass, SVGEnumCount<TSVGElementType>>;
// Control classes by element type: control generation creates through it.
using TSVGControlTypeClasses = std::array<TSVGControlClass, SVGEnumCount<TSVGElementType>>;

// The process-wide tables. Each unit enters its classes at start-up; an
// application may replace entries before it loads documents. Entries are
// never taken out.
KX_SVG_API TSVGElementTypeClasses& SVGClasses();
KX_SVG_API TSVGControlTypeClasses& SVGControlClasses();

// Enters a class for a type (replacing what the type had).
KX_SVG_API void RegisterSVGClass(TSVGElementType aType, TSVGElementClass aClass);
// Enters a class the reader makes for a type only inside some parents (so
// it is no type's class): binary streams find it by its name.
KX_SVG_API void RegisterSVGVariantClass(TSVGElementClass aClass);
// The first registered class in type order whose name is ClassName
// (case-sensitive), else such a variant class; null when none.
KX_SVG_API TSVGElementClass GetSVGClass(System::StringView ClassName);
// GetSVGClass, raising EClassNotFound "Class %s not found" when null.
KX_SVG_API TSVGElementClass FindSVGClass(System::StringView ClassName);
// The first type whose registered class is aClass; etNone when none.
KX_SVG_API TSVGElementType GetElementType(System::TClass aClass);

// Declares an element class: its class reference and its element type.
#define KX_SVG_ELEMENT(T, ParentT, Type)                                                \
  KX_CLASS_REF(T, ParentT, ::KX_SVG_NAMESPACE::TSVGElementClassRef)                     \
public:                                                                                 \
  static ::KX_SVG_NAMESPACE::TSVGElementType SVGType() { return Type; }                 \
  ::KX_SVG_NAMESPACE::TSVGElementType GetSVGType() const override { return SVGType(); } \
                                                                                        \
private:

// ---------------------------------------------------------------------------
// TSVGElement

// Adding an element under one of its own descendants would make the tree a
// cycle, which no element could ever be freed from.
inline constexpr char16_t SElementAncestorAsChild[] = u"An svg element cannot contain its own ancestor";

// The deepest nesting of child items a binary stream may hold; a deeper
// stream is refused with SStreamTooDeep rather than read recursively.
inline constexpr int SVGMaxStreamDepth = 512;
inline constexpr char16_t SStreamTooDeep[] = u"Element items nested deeper than %d";

class KX_SVG_API TSVGElement : public System::TPersistent {
  KX_CLASS_REF(TSVGElement, System::TPersistent, TSVGElementClassRef)
public:
  // The owner document (null for a document that no other document owns).
  // The element is not yet in the id table: AfterConstruction enters it.
  explicit TSVGElement(TSVGDocument* AOwner);
  ~TSVGElement() override;
  // Takes the automatic id "ID#<entries in the owner's id table>" (with the
  // id rules of SetID, so it may raise under soEnforceUniqueID).
  void AfterConstruction() override;
  // Marks the element destroying, frees its children, leaves its parent's
  // child list, tells its listeners, stops listening to others and leaves
  // its owner's id table.
  void BeforeDestruction() override;

  static void DeclarePublished(System::TPublished<TSVGElement>& p);

  // The element type of the class (etNone here); every element class has
  // its own.
  static TSVGElementType SVGType() { return TSVGElementType::etNone; }
  // The type's tag name, or the class name for etNone.
  System::String GetSVGTypeName() const;

  // --- Virtual slots, in slot order ---------------------------------------
protected:
  // To a control: its published SVGID (when it has one) takes the id, its
  // tag the element (not while designed), its hint the description or else
  // the title; else inherited.
  void AssignTo(System::TPersistent* Dest) override;
  void DefineProperties(System::TFiler* Filer) override;

public:
  // From an element: Clear, AssignProperties and a clone of each child
  // (owned by GetChildOwner), as one update; else inherited.
  void Assign(System::TPersistent* Source) override;
  virtual TSVGDocument* GetOwner() const { return FOwner; }
  // Sender, which this element listens to, is going away or changed:
  // Change(Self) here; referring elements drop their reference.
  virtual void NotifyListener(TSVGElement* Sender);
  // NotifyListener(Self) of every listener in list order. A listener that a
  // notification takes off the list (or frees) is not called afterwards.
  virtual void NotifyListeners();
  // Raises EInvalidOperation when Value is Self; else stores the back link.
  virtual void SetParent(TSVGElement* Value);
  // The untransformed bounds: empty here.
  virtual System::TRectF GetBoundsRect();
  virtual void SetBoundsRect(const System::TRectF& Value);
  // The owner's unit factors; SVGUnitFactors without owner.
  virtual TSVGUnitFactors GetUnitFactors();
  // Reads and writes the core attributes.
  virtual void DoLoadFromXML(const Xml::IXMLNodePtr& Node);
  virtual void DoSaveToXML(const Xml::IXMLNodePtr& Node);
  virtual bool IsCompactXML();
  virtual void DoModifyControl(TSVGControl* Control, System::TMatrix& Matrix, System::TRectF& aRect,
                               const TSVGControlElementEvent& Callback);
  // Features, extensions and languages all pass.
  virtual bool DoShouldDraw();
  virtual void GenerateChildControls(TSVGControl* Control, const System::TMatrix& Matrix, const System::TRectF& aRect,
                                     const TSVGControlElementEvent& Callback);
  // The owner's options; SVGDefaultOptions() without owner.
  virtual TSVGOptions GetOptions();
  // DoShouldDraw, passed through the owner's should-draw event.
  virtual bool ShouldDraw();
  // A new control of the class the control table gives the element's type
  // (null when none, or without Parent): ControlConstructor's when that is
  // assigned. Otherwise, in the VCL build, a windowed Parent owns and holds
  // the control, while beside a graphic control it joins that control's
  // owner and parent; in the FMX build Parent owns and holds it, locked.
  // A class that makes no control raises ESVGException.
  virtual TSVGControl* CreateControl(TSVGControl* Parent);
  // Copies the id (with the id rules), title, language, FAttributes and the
  // five lists; not Enabled, Tag or children.
  virtual void AssignProperties(System::TPersistent* Source);
  // A new element of the same class owned by aOwner, with this element's
  // properties and a clone of every child; without parent.
  virtual TSVGElement* Clone(TSVGDocument* aOwner);
  // Hit testing: null here.
  virtual TSVGGraphicElement* ElementAtPos(TSVGCanvas* Canvas, const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options);
  // GetBoundsRect, or the bounds of its corners mapped by aMatrix.
  virtual System::TRectF GetBoundsRect(const System::TMatrix& aMatrix);
  virtual TSVGElementType GetSVGType() const { return SVGType(); }
  // The child types the element accepts (placeholders go anywhere).
  virtual TSVGElementTypes ChildSVGTypes() const;
  virtual void ApplyStyles();
  // Title, description, classes, language and the condition lists emptied,
  // Enabled, children freed, listeners dropped (on both sides); the id stays.
  virtual void Clear();
  // Enabled and every ancestor enabled.
  virtual bool IsEnabled() const;
  // Registers aListener to be told (NotifyListener) when this element goes
  // away; the listener records the link, so either may be freed first.
  virtual void ChangeNotification(TSVGElement* aListener);
  virtual void RemoveChangeNotification(TSVGElement* aListener);
  // Marks caches stale, children included.
  virtual void Reset();
  // DoOnParsingNode, DoLoadFromXML and DoOnParsedNode, as one update.
  virtual void LoadFromXML(const Xml::IXMLNodePtr& Node);
  // The saving veto, the attributes and the saved notification.
  virtual void SaveToXML(const Xml::IXMLNodePtr& Node);
  // Abstract here (EAbstractError); graphic elements draw.
  virtual void Draw(TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual System::TMatrix GetViewMatrix(const System::TRectF& aRect);
  // FitToRect(aRect) here; viewports map their view box.
  virtual System::TMatrix GetViewMatrix(const System::TMatrix& OldTransformation, const System::TRectF& aRect);
  // Self when a view box with a specified viewBox, else the parent's.
  virtual TSVGCustomViewBox* GetNearestViewBox();
  // The nearest view box's rectangle, else aRect.
  virtual System::TRectF GetNearestViewport(const System::TRectF& aRect);
  // The specificity of Selector for this element, -1 when it does not match.
  virtual int Matches(const System::String& Selector);
  virtual bool HasChild(const TSVGElement* aElement) const;
  virtual bool HasDescendant(const TSVGElement* aElement) const;
  // No extension is supported: True only without required extensions.
  virtual bool HasExtensions();
  virtual bool HasFeatures();
  // Whether some entry of Language (split at ", ") begins with aLanguage,
  // ignoring case.
  virtual bool HasLanguage(const System::String& aLanguage);
  virtual bool HasLanguages();
  virtual TSVGControl* GenerateControls(TSVGControl* Parent, const System::TMatrix& aMatrix,
                                        const System::TRectF& aRect, const TSVGControlElementEvent& Callback);
  // The value of an attribute for selector tests ([name], [name=value]):
  // id, class, lang and systemLanguage here (graphic elements add the
  // other attributes of their node); false when absent.
  virtual bool GetSelectorAttribute(const System::String& Name, System::String& Value);
  // The class list as GetSelectorAttribute gives it, seen in place when the
  // text read needs no join (View then lasts until the classes change),
  // else joined into Room; false when there is none.
  bool GetSelectorClasses(System::StringView& View, System::String& Room);

  // --- Dynamic methods, in declaration order ------------------------------
  // A new length whose change event is ObjectPropChange; the caller owns it.
  virtual TSVGLength* CreateLength(const TSVGLengthRangeEvent& aOnRange, const TSVGUnitFactorsEvent& aOnUnitFactors);
  virtual TSVGLengths* CreateLengths();
  virtual void EnableChange();
  // Forwards to the owner document (batching is the document's).
  virtual void Change(TSVGElement* Sender);
  // The handler of the own child list (Sender is the list); forwards every
  // action to the owner document with Sender = Self.
  virtual void ElementNotification(System::TObject* Sender, TSVGElement* Item, TSVGElementNotification Action);
  virtual void ObjectPropChange(System::TObject* Sender);
  virtual void PropagateObjectPropChange(System::TObject* Sender);
  virtual void DoOnParsingNode(TSVGElement* Element, const Xml::IXMLNodePtr& Node);
  virtual void DoOnParsedNode(TSVGElement* Element);
  virtual TSVGGraphicElement* DoOnElementFound(TSVGGraphicElement* Element);
  virtual bool DoOnSavingElement(TSVGElement* Element, const Xml::IXMLNodePtr& Node);
  virtual void DoOnSavedElement(TSVGElement* Element, const Xml::IXMLNodePtr& Node);

  // --- Non-virtual --------------------------------------------------------
  void BeginUpdate() { ++FUpdateCount; }
  // From 1 to 0: Change(nil).
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

  const System::String& GetID() const { return FID; }
  // Unchanged value: nothing. With soEnforceUniqueID a taken id raises the
  // table's "Duplicates not allowed" and the old id stays; without it a
  // taken id gets the " Copy" form. No change is signalled.
  void SetID(const System::String& Value);
  const System::String& GetTitle() const { return FTitle; }
  void SetTitle(const System::String& Value);
  const System::String& GetLanguage() const;
  void SetLanguage(const System::String& Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  intptr_t GetTag() const { return FRare ? FRare->Tag : 0; }
  void SetTag(intptr_t Value) {
    if (Value != 0 || FRare) Rare().Tag = Value;
  }
  // The owned lists (made on first use); the setters assign into them.
  System::TStrings* GetDescription();
  void SetDescription(System::TStrings* Value);
  System::TStrings* GetClasses();
  void SetClasses(System::TStrings* Value);
  System::TStrings* GetSystemLanguages();
  void SetSystemLanguages(System::TStrings* Value);
  System::TStrings* GetRequiredFeatures();
  void SetRequiredFeatures(System::TStrings* Value);
  System::TStrings* GetRequiredExtensions();
  void SetRequiredExtensions(System::TStrings* Value);

  TSVGElement* GetParent() const { return FParent; }
  // The children in document order; the list owns them.
  TSVGElementList* GetItems();
  // The children become the elements of Value, in its order: children not
  // in Value are freed, those in Value stay alive, others are moved here.
  void SetItems(const TSVGElementList& Value);
  int Count() const { return FItems ? FItems->Count() : 0; }
  TSVGElement* GetItem(int Index) const;
  // Appends a child (the list's Add): a refused type raises and leaves it
  // with its creator.
  int Add(TSVGElement* aChild) { return GetItems()->Add(aChild); }

  // Elements that listen to this one, and elements this one listens to.
  int ListenerCount() const { return FRare ? int(FRare->Listeners.size()) : 0; }
  // Raises EListError for an index outside [0, ListenerCount).
  TSVGElement* GetListener(int Index) const;
  const std::vector<TSVGElement*>& GetListenedTo() const;
  // A referring element that changes its target stops listening to the old
  // one (its pointer, whatever its id has become meanwhile).
  void StopListeningTo(TSVGElement* aTarget) {
    if (aTarget) aTarget->RemoveChangeNotification(this);
  }
  void StopListeningToAll();

  const TSVGElementState& GetElementState() const { return FElementState; }
  const TSVGStyleProperties& GetAttributes() const { return FAttributes; }

  // The stretch of SourceRect onto aRect (identity for an empty source).
  System::TMatrix FitToRect(const System::TRectF& aRect, const System::TRectF& SourceRect);
  System::TMatrix FitToRect(const System::TRectF& aRect);
  System::TMatrix GetViewMatrix(const System::TRect& aRect);
  System::TMatrix GetViewMatrix(const System::TMatrix& OldTransformation, const System::TRect& aRect);
  // The owner's number format, "0.###" without owner.
  System::String GetFormatStr();
  bool HasAncestor(const TSVGElement* aElement) const;
  // aElement is another child of the same parent.
  bool HasSibling(const TSVGElement* aElement) const;
  // This element comes before its sibling aElement.
  bool HasPreceding(const TSVGElement* aElement) const;
  // This element comes after its sibling aElement (the general sibling
  // combinator "aElement ~ this").
  bool HasFollowing(const TSVGElement* aElement) const;
  System::TPointF ScreenToLocal(const System::TPointF& Pt, const System::TRectF& aRect);
  TSVGControl* GenerateControls(TSVGControl* Parent, const System::TRectF& aRect,
                                const TSVGControlElementEvent& Callback);
  // The unit-factor handler of the element's own lengths.
  void UnitFactorsHandler(System::TObject* Sender, TSVGUnitFactors& UnitFactors);
  // The element as a stand-alone XML text.
  System::String ToString();

  // Creates controls in place of the built-in construction when assigned.
  static TSVGCreateControlEvent& ControlConstructor();

protected:
  // The document that owns the clones of children made by Assign: this
  // element's owner (a document owns its children itself).
  virtual TSVGDocument* GetChildOwner() const { return GetOwner(); }
  // The children as a stream collection ("ChildItems"): one item per child
  // naming its class, then the child's stored properties. Reading replaces
  // the children; items nest at most SVGMaxStreamDepth deep.
  void WriteItems(System::TWriter* Writer);
  void ReadItems(System::TReader* Reader);

  TSVGStyleProperties FAttributes;
  TSVGElementState FElementState;

private:
  friend class TSVGDocument;
  friend class TSVGGraphicElement;
  friend class TSVGCustomGroup;
  friend class TSVGStylePass;

  // Ends the links of a destroyed element: the tree, the listeners and the
  // id table. Runs once, from BeforeDestruction or, when the element is
  // deleted without it (a constructor that raised), from the destructor.
  void Detach();
  // Removes the entry under the own id when it holds this element.
  void LeaveIDTable(TSVGElementTable* Table);
  // Reads the core attributes of Node, through Attributes (Node's view).
  void ReadCoreAttributes(const Xml::IXMLNodePtr& Node, Xml::TXMLAttributeView& Attributes);
  // SetID for the id read from the element's node, moved in: an element
  // without an id of its own yet enters the table with one probe.
  void SetReadID(System::String&& Value);
  // Takes Item out of the own list without telling anyone (a refused child).
  void Refuse(TSVGElement* Item);
  // The element's own handling of its child list: moves an added element
  // out of its old list, refuses cycles and types it does not accept, sets
  // and clears the parent link.
  void HandleChildNotification(TSVGElement* Item, TSVGElementNotification Action);
  // Drops every listener, with their back links.
  void DropListeners();
  // Marks the bounds cached by this element and the containers above it
  // stale (a child came or went).
  void MarkContainerBoundsStale();
  // Frees a child that its list has just removed.
  static void FreeRemoved(TSVGElement* Item);
  // Frees, when it goes, the child that its list has just removed, however
  // the handlers told of the removal leave (the list holds it no more).
  class TRemovedChild;
  // Whether no one can hear the removals from the own child list any more:
  // the document they would reach is being freed whole.
  bool ChildListUnheard() const;
  // Frees the children, each taken out of the list without the handling
  // of its removal (no parent link to clear, no event to fire).
  void FreeChildrenUnheard();
  // What most elements leave at its default: the language, the description,
  // the condition lists, the tag and the listener links. Made on first use;
  // reading an element that gives none of them makes none.
  struct TRare {
    System::String Language;
    System::TObjectPtr<System::TStringList> Description;
    System::TObjectPtr<System::TStringList> SystemLanguages;
    System::TObjectPtr<System::TStringList> RequiredFeatures;
    System::TObjectPtr<System::TStringList> RequiredExtensions;
    intptr_t Tag = 0;
    // Elements told when this one goes away, in the order they came.
    std::vector<TSVGElement*> Listeners;
    // The elements whose listeners hold this one (the back links).
    std::vector<TSVGElement*> ListenedTo;
  };
  using TRareStrings = System::TObjectPtr<System::TStringList> TRare::*;
  TRare& Rare();
  // One of the rare lists; null while it was never made.
  System::TStringList* PeekStrings(TRareStrings List) const { return FRare ? (FRare.get()->*List).get() : nullptr; }
  System::TStringList* NewStrings();
  System::TStringList* Strings(std::unique_ptr<System::TStringList, System::TObjectDeleter>& List);
  static int StringsCount(const System::TStringList* List) { return List ? List->Count() : 0; }
  void ForgetOwner();
  // Taken out of a tree whose document is being freed whole: the element
  // and its descendants owned by such a document forget it.
  void ForgetOwnerBeingFreed();
  // The class list, split first from the text read when that is pending;
  // null while there is neither.
  System::TStringList* ClassList();
  // The pending class text's classes joined by blanks (the list's form);
  // false when it gives none.
  bool JoinPendingClasses(System::String& Value) const;
  // Whether Text is already in the joined form: its words with one blank
  // between each two.
  static bool IsJoinedClassText(System::StringView Text);

  System::String FID;
  TSVGDocument* FOwner;
  System::TObjectPtr<TSVGElementList> FItems;
  System::String FTitle;
  TSVGElement* FParent = nullptr;
  System::TObjectPtr<System::TStringList> FClasses;
  // The class attribute as read, kept (never blank) until something needs
  // the list: most elements are only matched against the style sheets.
  // Never set while FClasses exists.
  TSVGSharedText FClassText;
  int FUpdateCount = 0;
  bool FEnabled = true;
  bool FDetached = false;
  // The id is empty and was entered in the owner's table as such (an element
  // that never had an id is not in the table).
  bool FEmptyIDEntered = false;
  // Whether this is a container that caches its bounds: true while its
  // container part lives, as the class test would answer, and read by every
  // change below it.
  bool FCachesBounds = false;
  // Whether this is a graphic element: true while its graphic part lives,
  // as the class test would answer, and read for every parent asked for.
  bool FGraphic = false;
  std::unique_ptr<TRare> FRare;
  // The child whose leaving the own list goes unheard: a refused child
  // being taken out again, or the child FreeChildrenUnheard is taking out.
  TSVGElement* FUnheard = nullptr;
};

class TSVGElement::TRemovedChild {
public:
  explicit TRemovedChild(TSVGElement* Item) : FItem(Item) {}
  // Freeing the child tells of its own children: what a handler raises
  // then passes on, unless a handler's exception is leaving already (that
  // one is the caller's to see).
  ~TRemovedChild() noexcept(false) {
    if (!FItem) return;
    if (std::uncaught_exceptions() == FLeaving) {
      FreeRemoved(FItem);
      return;
    }
    try {
      FreeRemoved(FItem);
    } catch (...) {
    }
  }
  TRemovedChild(const TRemovedChild&) = delete;
  TRemovedChild& operator=(const TRemovedChild&) = delete;

private:
  TSVGElement* FItem;
  int FLeaving = std::uncaught_exceptions();
};
// Holds an element's (or document's) update bracket open for a scope: one
// change notification for a compound operation, also when it leaves by an
// exception. Every normal exit calls End(), which lets an exception raised
// by the change handlers leave; when the scope is left by an exception, the
// destructor ends the update and drops what the handlers raise then.
using TSVGUpdateScope = System::TUpdateScope<TSVGElement>;

}  // namespace KX_SVG_NAMESPACE
