// Section of KxSVG.h: style rules. A TSVGStyle is a named set of CSS
// declarations: a rule of a document's style sheets (named by its
// selector), or the inline style of a graphic element (unnamed).
#pragma once

#include <memory>

#include "svg/core/KxSVG/Element.h"

namespace KX_SVG_NAMESPACE {

class KX_SVG_API TSVGStyle;
using TSVGStyleClassRef = System::TClassOf<TSVGStyle>;
using TSVGStyleClass = const TSVGStyleClassRef*;
// Property name -> value text, as written (names are case-sensitive).
using TSVGStyleValues = Kx::TKxStringHashTable<System::String>;

class KX_SVG_API TSVGStyle : public System::TPersistent {
  KX_CLASS_REF(TSVGStyle, System::TPersistent, TSVGStyleClassRef)
public:
  // Enabled, no declarations.
  TSVGStyle();
  // Named aName, with the declarations of aStyles (SetStyle).
  TSVGStyle(const System::String& aName, const System::String& aStyles);
  ~TSVGStyle() override;
  // Reads the declarations given to the constructor (through the virtual
  // AddStyle, so a descendant's parser reads them).
  void AfterConstruction() override;

  static void DeclarePublished(System::TPublished<TSVGStyle>& p);

  // --- Virtual slots, in slot order ---------------------------------------
protected:
  // To a string list: its text := StylesToString; else inherited.
  void AssignTo(System::TPersistent* Dest) override;

public:
  // From a style: name, important flag and declarations (not Enabled); from
  // a string list: the declarations from its name=value lines; else
  // inherited.
  void Assign(System::TPersistent* Source) override;
  // Fires OnChange.
  virtual void Change();
  // True for "marker" only.
  virtual bool IsShorthandProperty(const System::String& Name);
  // Stores every attribute of Node but the shorthand "marker"; returns the
  // presentation properties named (ipNone for other names).
  virtual TSVGStyleProperties AddStyle(const Xml::IXMLNodePtr& Node);
  // Parses CSS declarations ("name: value; ...") into the table, replacing
  // equal names; returns the presentation properties named. A value ending
  // in "!important" (blanks and case aside) marks the rule important.
  virtual TSVGStyleProperties AddStyle(const System::String& aStyles);
  // "name=value" lines in the table's order.
  virtual System::String StylesToString();

  // --- Non-virtual --------------------------------------------------------
  // Clears the declarations, then AddStyle, as one update.
  void SetStyle(const System::String& aStyles);
  // Clears the declarations, then AddStyle(Node), as one update; returns
  // what AddStyle returned.
  TSVGStyleProperties LoadFromXML(const Xml::IXMLNodePtr& Node);
  // Name + " { " + StylesToString + " }".
  System::String ToString();

  // The creation order of rules: each new rule takes a greater number, so
  // rules of equal priority apply in the order their sheets made them.
  int64_t GetSequence() const { return FSequence; }
  System::String GetName() const { return FName.ToString(); }
  void SetName(const System::String& Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool GetImportant() const { return FImportant; }
  // The declarations (the style's own table, part of the style: nearly
  // every style holds some).
  TSVGStyleValues* GetStyleValues() { return &FStyleValues; }
  int Count() const { return FStyleValues.Count(); }
  // The value stored under the property's name, '' when absent.
  System::String GetStyleProp(TSVGStyleProperty Index);
  void SetStyleProp(TSVGStyleProperty Index, const System::String& Value);
  // The value stored under Name, '' when absent.
  System::String GetValue(const System::String& Name) const;

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

private:
  TSVGStyleValues FStyleValues;
  // The selector (empty for an inline style).
  TSVGSharedText FName;
  System::TNotifyEvent FOnChange;
  // The declarations given to the constructor, read by AfterConstruction
  // (empty for a style made without any: every inline style).
  TSVGSharedText FPendingStyles;
  int64_t FSequence;
  bool FEnabled = true;
  bool FImportant = false;
};

}  // namespace KX_SVG_NAMESPACE
