// The automation object model of alarms and events: the modules are the objects Alarm and Cel,
// their entries AlarmItem and CelItem, and the collections AlarmItems and CelItems hold filtered
// copies of a module's list. These are the identifiers of their dispatch interfaces and of the
// modules' event interfaces, and the dispatch ids of the events.
#pragma once

#include "platform/types.h"
#include "platform/unknwn.h"

inline constexpr IID IID_IAlarm = {0x82233168, 0x142A, 0x11D3, {0x98, 0x88, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};
inline constexpr IID IID_ICel = {0x8223316B, 0x142A, 0x11D3, {0x98, 0x88, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};
inline constexpr IID IID_IAlarmItems = {0x8223316E, 0x142A, 0x11D3, {0x98, 0x88, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};
inline constexpr IID IID_IAlarmItem = {0x82233171, 0x142A, 0x11D3, {0x98, 0x88, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};
inline constexpr IID IID_ICelItems = {0xA8F4DD39, 0x8109, 0x4989, {0x99, 0x27, 0x8E, 0xEE, 0x20, 0x27, 0x0F, 0x2D}};
inline constexpr IID IID_ICelItem = {0x2C95C732, 0x61F1, 0x4F11, {0xA5, 0x17, 0x57, 0x7A, 0x79, 0x1B, 0xB3, 0x40}};

// The outgoing interfaces of the modules' connection points.
inline constexpr IID DIID_DAlarmEvents = {0x887EE5B1, 0x57F0, 0x11D4, {0x9A, 0x07, 0x08, 0x00, 0x09, 0xFD, 0x83, 0x7F}};
inline constexpr IID DIID_DCelEvents = {0xE06A3713, 0x5036, 0x4CC3, {0x86, 0xDA, 0x93, 0x7E, 0xFE, 0xF9, 0xB4, 0xFC}};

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
