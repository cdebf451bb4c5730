// What both accessible objects of the caption button share: IUnknown,
// IDispatch and the members neither has, written by hand over the system's
// IAccessible. The objects live on the access thread only; every call reads
// the window afresh, and after Disconnect every call fails.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

// IAccessible's members that both objects answer alike, IUnknown and IDispatch.
class AccessibleBase : public IAccessible {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                     EXCEPINFO*, UINT*) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

    HWND Window() const { return window_; }

protected:
    // This object held for the length of a call that reads the window, which
    // may send to its thread: a release that arrives there frees it after.
    struct SelfHeld {
        explicit SelfHeld(AccessibleBase* self) : self(self) { self->AddRef(); }
        ~SelfHeld() { self->Release(); }
        SelfHeld(const SelfHeld&) = delete;
        SelfHeld& operator=(const SelfHeld&) = delete;
        AccessibleBase* self;
    };
    explicit AccessibleBase(HWND window) : window_(window) {}
    // Called once, when the last reference goes.
    virtual void Free() = 0;
    HWND window_;  // null once disconnected
    LONG refs_ = 1;
};

// The conversions both objects' answers share.
bool ChildId(const VARIANT& child, LONG* id);  // false for anything but a child id
void SetEmpty(VARIANT* v);
void SetLong(VARIANT* v, LONG value);
void SetDispatch(VARIANT* v, IDispatch* object);  // held for the caller
HRESULT Text(UINT id, BSTR* out);                 // a string of the module's resources
HRESULT Location(const RECT& r, long* left, long* top, long* width, long* height);
