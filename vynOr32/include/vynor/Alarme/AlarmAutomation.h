// The automation object model of alarms and events: the modules are the objects Alarm and Cel,
// their entries AlarmItem and CelItem, and the collections AlarmItems and CelItems hold filtered
// copies of a module's list. These are the identifiers of their dispatch interfaces and of the
// modules' event interfaces, and the dispatch ids of the events.
#pragma once

#include "platform/types.h"
#include "platform/unknwn.h"
#include "vynor/RiDira32/VynorIids.h"

// Events of Alarm, each with the alarm's AlarmItem, and the event of Cel with the CelItem.
inline constexpr DISPID DISPID_ALARM_COMES = 1;
inline constexpr DISPID DISPID_ALARM_GOES = 2;
inline constexpr DISPID DISPID_ALARM_QUITTED = 3;
inline constexpr DISPID DISPID_CEL_ITEM_COMES = 1;
// The operator selected a row of a list window of the module's kind.
inline constexpr DISPID DISPID_ALARM_LIST_SELECTION_CHANGED = 4;
inline constexpr DISPID DISPID_CEL_LIST_SELECTION_CHANGED = 2;

// The user action under which a script acknowledges an alarm.
inline constexpr int ALARM_AKTION_AUTOMATION = 12;
