// The accessible title bar of a frame-mode window: it holds the system's own
// title bar children first and the button after them.
#pragma once
#include <windows.h>
#include "access/button_object.h"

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
