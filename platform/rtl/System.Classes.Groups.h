// Class groups of the class registry (RegisterClass, GetClass and FindClass
// in System.Classes.Components.h). A process that holds two frameworks has
// classes of the same name in both; a group gathers the classes of one
// framework, so that a name means that framework's class while its group is
// active.
//
// A class belongs to the group of its nearest ancestor (or itself) that
// leads a group: the class that started it (StartClassGroup) or one that
// joined it (GroupDescendentsWith). A class no group leader is an ancestor
// of belongs to the default group. Membership follows the groups as they are
// at each call: a class registered before its group started belongs to that
// group from then on.
//
// Names are unique within a group: RegisterClass raises EFilerError "A class
// named %s already exists" for another class of that name in the same group
// only.
//
// Until a group is activated, GetClass and FindClass look in every group and
// find the first registered class of a name. Once ActivateClassGroup(C) has
// activated one, they look in the default group and in the groups that C or
// one of its ancestors leads, and a class of such a group goes before a
// class of the same name in the default group.
#pragma once

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.Classes.Components.h"

namespace System {

// AClass leads a new group, unless it leads one already.
KX_RTL_API void StartClassGroup(TClass AClass);
// AClass and its descendants join the group of AClassGroup (leaving the one
// AClass led before); a class of the default group takes AClass there.
KX_RTL_API void GroupDescendentsWith(TClass AClass, TClass AClassGroup);
// AClass leads no group any more; a group left without leaders ends, and
// its classes go back to the groups of their other ancestors.
KX_RTL_API void UnGroupClass(TClass AClass);
// Activates the groups of AClass (above) and answers the class activated
// before; null activates none, so that every group is looked in again.
KX_RTL_API TClass ActivateClassGroup(TClass AClass);
// The class that started AClass's group; null for the default group.
KX_RTL_API TClass ClassGroupOf(TClass AClass);
// The registered class named AClassName (ignoring case) in the group of
// AClassGroup, whether that group is active or not; null when none.
KX_RTL_API TComponentClass GetGroupClass(TClass AClassGroup, StringView AClassName);

}  // namespace System
