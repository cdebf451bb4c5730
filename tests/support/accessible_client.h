// A client's reads of an accessible object, each a plain value (a text,
// a role, a rectangle), with what the calls hand back released.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <string>

// Wraps single IAccessible calls so that a test gets a number, text or rectangle it can compare
// directly. The reads that take a child id pass it through Child, which packs it as a VT_I4
// VARIANT. Failure comes back as a marker: "(none)" for a text, -1 for a number, an empty
// rectangle for a location. AsAccessible differs: it hands out an interface pointer that its
// caller must release.
inline VARIANT Child(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

inline std::wstring Name(IAccessible* object, LONG child = CHILDID_SELF)
{
    BSTR name = nullptr;
    // A call may succeed and still give no string (S_FALSE), so the pointer is tested as well as
    // the result.
    if (FAILED(object->get_accName(Child(child), &name)) || name == nullptr)
        return L"(none)";
    std::wstring text(name);
    SysFreeString(name);
    return text;
}

inline std::wstring Action(IAccessible* object, LONG child)
{
    BSTR action = nullptr;
    if (FAILED(object->get_accDefaultAction(Child(child), &action)) || action == nullptr)
        return L"(none)";
    std::wstring text(action);
    SysFreeString(action);
    return text;
}

// lVal is read only when the type is VT_I4; a successful call that left the VARIANT empty gives -1
// too.
inline LONG LongOf(HRESULT hr, const VARIANT& v)
{
    return SUCCEEDED(hr) && v.vt == VT_I4 ? v.lVal : -1;
}

inline LONG Role(IAccessible* object, LONG child = CHILDID_SELF)
{
    VARIANT v;
    VariantInit(&v);
    return LongOf(object->get_accRole(Child(child), &v), v);
}

inline LONG State(IAccessible* object, LONG child = CHILDID_SELF)
{
    VARIANT v;
    VariantInit(&v);
    return LongOf(object->get_accState(Child(child), &v), v);
}

inline RECT Location(IAccessible* object, LONG child = CHILDID_SELF)
{
    long x = 0, y = 0, w = 0, h = 0;
    if (FAILED(object->accLocation(&x, &y, &w, &h, Child(child))))
        return RECT{0, 0, 0, 0};
    // accLocation reports a size, RECT holds edges: x 10 and w 30 give left 10, right 40.
    return RECT{x, y, x + w, y + h};
}

inline LONG Children(IAccessible* object)
{
    long count = -1;
    return SUCCEEDED(object->get_accChildCount(&count)) ? count : -1;
}

// The child id a hit test answers, 0 for the object, -1 for nothing.
inline LONG HitPart(IAccessible* object, POINT p)
{
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = object->accHitTest(p.x, p.y, &v);
    // A miss is answered with S_FALSE, which SUCCEEDED would let through, hence the exact
    // comparison.
    if (hr != S_OK)
        return -1;
    if (v.vt == VT_DISPATCH) {
        v.pdispVal->Release();
        return 0;
    }
    return v.vt == VT_I4 ? v.lVal : -1;
}

// Uses up the caller's reference to dispatch. The query comes before the release because that
// reference may be the last one; the result is null for a null dispatch or an object without the
// interface.
inline IAccessible* AsAccessible(IDispatch* dispatch)
{
    IAccessible* object = nullptr;
    if (dispatch) {
        dispatch->QueryInterface(IID_IAccessible, (void**)&object);
        dispatch->Release();
    }
    return object;
}
