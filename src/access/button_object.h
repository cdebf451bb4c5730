// The accessible button: a split button with its label and arrow parts, the
// same object in both modes. In overlay mode it is the overlay's client
// object; in frame mode the last child of the window's title bar.
#pragma once
#include <windows.h>
#include "access/accessible_base.h"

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

// On the window's thread: what a click in the part's zone does, through the
// click path itself; nothing where the part is hidden or unavailable.
void PressButtonPart(HWND window, LONG part);
