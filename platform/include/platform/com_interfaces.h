// vyn::InterfaceTraits of the standard interfaces beyond IUnknown, IDispatch and IClassFactory.
#pragma once

#include "platform/com_object.h"
#include "platform/oaidl.h"
#include "platform/ocidl.h"

VYN_INTERFACE_IID(ITypeInfo, IUnknown, IID_ITypeInfo)
VYN_INTERFACE_IID(ITypeLib, IUnknown, IID_ITypeLib)
VYN_INTERFACE_IID(IEnumVARIANT, IUnknown, IID_IEnumVARIANT)
VYN_INTERFACE_IID(IErrorInfo, IUnknown, IID_IErrorInfo)
VYN_INTERFACE_IID(ICreateErrorInfo, IUnknown, IID_ICreateErrorInfo)
VYN_INTERFACE_IID(ISupportErrorInfo, IUnknown, IID_ISupportErrorInfo)
VYN_INTERFACE_IID(IConnectionPointContainer, IUnknown, IID_IConnectionPointContainer)
VYN_INTERFACE_IID(IEnumConnectionPoints, IUnknown, IID_IEnumConnectionPoints)
VYN_INTERFACE_IID(IConnectionPoint, IUnknown, IID_IConnectionPoint)
VYN_INTERFACE_IID(IEnumConnections, IUnknown, IID_IEnumConnections)
VYN_INTERFACE_IID(IProvideClassInfo, IUnknown, IID_IProvideClassInfo)
VYN_INTERFACE_IID(IProvideClassInfo2, IProvideClassInfo, IID_IProvideClassInfo2)
VYN_INTERFACE_IID(ISelectionContainer, IUnknown, IID_ISelectionContainer)
VYN_INTERFACE_IID(ITrackSelection, IUnknown, IID_ITrackSelection)
