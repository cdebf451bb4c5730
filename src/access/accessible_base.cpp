// What both accessible objects answer alike: IUnknown, IDispatch, the
// members that neither has, and the small conversions their answers share.
#include "access/accessible_base.h"

#include "access/interface_ids.h"
#include "button/paint.h"
#include "core/process_state.h"

static AccessFunctions& functions = processState.access.functions;

bool ChildId(const VARIANT& child, LONG* id)
{
    if (child.vt != VT_I4)
        return false;
    *id = child.lVal;
    return true;
}

void SetEmpty(VARIANT* v)
{
    v->vt = VT_EMPTY;
}

void SetLong(VARIANT* v, LONG value)
{
    v->vt = VT_I4;
    v->lVal = value;
}

void SetDispatch(VARIANT* v, IDispatch* object)
{
    object->AddRef();
    v->vt = VT_DISPATCH;
    v->pdispVal = object;
}

HRESULT Text(UINT id, BSTR* out)
{
    wchar_t text[TEXT_BUFFER_CHARS] = {};
    LoadStringW(processState.module.moduleInstance, id, text, TEXT_BUFFER_CHARS);
    *out = functions.sysAllocString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT Location(const RECT& r, long* left, long* top, long* width, long* height)
{
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
}

// ---- the members both answer alike

HRESULT AccessibleBase::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualGUID(iid, UNKNOWN_IID) || IsEqualGUID(iid, DISPATCH_IID) ||
        IsEqualGUID(iid, ACCESSIBLE_IID)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG AccessibleBase::AddRef()
{
    return (ULONG)InterlockedIncrement(&refs_);
}

ULONG AccessibleBase::Release()
{
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0)
        Free();
    return (ULONG)left;
}

HRESULT AccessibleBase::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT AccessibleBase::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT AccessibleBase::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT AccessibleBase::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                               UINT*)
{
    return E_NOTIMPL;
}

HRESULT AccessibleBase::get_accValue(VARIANT, BSTR* value)
{
    if (value)
        *value = nullptr;
    return window_ ? DISP_E_MEMBERNOTFOUND : E_FAIL;
}

HRESULT AccessibleBase::get_accDescription(VARIANT, BSTR* text)
{
    if (text)
        *text = nullptr;
    return window_ ? DISP_E_MEMBERNOTFOUND : E_FAIL;
}

HRESULT AccessibleBase::get_accHelp(VARIANT, BSTR* text)
{
    if (text)
        *text = nullptr;
    return window_ ? DISP_E_MEMBERNOTFOUND : E_FAIL;
}

HRESULT AccessibleBase::get_accHelpTopic(BSTR* file, VARIANT, long* topic)
{
    if (file)
        *file = nullptr;
    if (topic)
        *topic = 0;
    return window_ ? DISP_E_MEMBERNOTFOUND : E_FAIL;
}

HRESULT AccessibleBase::get_accKeyboardShortcut(VARIANT, BSTR* text)
{
    if (text)
        *text = nullptr;
    return window_ ? DISP_E_MEMBERNOTFOUND : E_FAIL;
}

HRESULT AccessibleBase::get_accFocus(VARIANT* child)
{
    if (child == nullptr)
        return E_POINTER;
    SetEmpty(child);  // the button never takes the focus
    return window_ ? S_FALSE : E_FAIL;
}

HRESULT AccessibleBase::get_accSelection(VARIANT* children)
{
    if (children == nullptr)
        return E_POINTER;
    SetEmpty(children);
    return window_ ? S_FALSE : E_FAIL;
}

HRESULT AccessibleBase::accSelect(long, VARIANT)
{
    return window_ ? DISP_E_MEMBERNOTFOUND : E_FAIL;
}

HRESULT AccessibleBase::put_accName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

HRESULT AccessibleBase::put_accValue(VARIANT, BSTR)
{
    return E_NOTIMPL;
}
