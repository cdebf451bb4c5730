// The accessible objects of the caption button, written by hand over the
// system's IAccessible: the button (a split button with its label and arrow
// parts) and, in frame mode, the window's title bar that holds it after the
// system's own children. They live on the access thread only; every call
// reads the window afresh, and after Disconnect every call fails.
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

class ButtonAccessible : public AccessibleBase {
public:
    // overlay: the overlay window that shows the button, null in frame mode.
    static ButtonAccessible* Create(HWND window, HWND overlay);
    // Frame mode: the title bar it stands in (not held; it holds the button).
    void SetTitleBar(IAccessible* titleBar) { titleBar_ = titleBar; }
    HWND Overlay() const { return overlay_; }
    void Disconnect();

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;

private:
    ButtonAccessible(HWND window, HWND overlay) : AccessibleBase(window), overlay_(overlay) {}
    void Free() override;
    HWND overlay_;
    IAccessible* titleBar_ = nullptr;
};

class TitleBarAccessible : public AccessibleBase {
public:
    // system: the system's own title bar object, or null where there is none.
    // Holds both until it is freed; after Disconnect nothing reaches them.
    static TitleBarAccessible* Create(HWND window, IAccessible* system, ButtonAccessible* button);
    void Disconnect();
    LONG SystemChildren();  // the system's children, before ours
    LONG ButtonChild();     // the button's child id

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;

private:
    // This object and the system's, held for the length of a call that may
    // reach the system's object, which sends to the window's thread: a
    // release that arrives inside that send takes effect after the call.
    struct Held {
        explicit Held(TitleBarAccessible* self);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        TitleBarAccessible* self;
        IAccessible* system;  // null where there is none
    };
    TitleBarAccessible(HWND window, IAccessible* system, ButtonAccessible* button)
        : AccessibleBase(window), system_(system), button_(button) {}
    void Free() override;
    LONG SystemChildrenOf(IAccessible* system);
    IAccessible* system_;  // kept until this object is freed
    ButtonAccessible* button_;
};

// On the window's thread: what a click in the part's zone does, through the
// click path itself; nothing where the part is hidden or unavailable.
void PressButtonPart(HWND window, LONG part);
