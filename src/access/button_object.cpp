// The accessible button: the split button with its label and arrow parts,
// in either mode; every answer read from the window at the moment of the
// call, through the button's parts. And the press of a part, carried out on
// the window's own thread.
#include "access/button_object.h"

#include <new>

#include "access/access_parts.h"
#include "access/interface_ids.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "core/process_state.h"
#include "core/settings_checks.h"
#include "core/trace.h"
#include "subclass/control_channel.h"
#include "subclass/overlay.h"
#include "subclass/registry.h"

static AccessFunctions& functions = processState.access.functions;

// ---- the button

ButtonAccessible* ButtonAccessible::Create(HWND window, HWND overlay)
{
    void* memory = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ButtonAccessible));
    return memory ? new (memory) ButtonAccessible(window, overlay) : nullptr;
}

void ButtonAccessible::Free()
{
    HeapFree(GetProcessHeap(), 0, this);
}

void ButtonAccessible::Disconnect()
{
    window_ = nullptr;
    titleBar_ = nullptr;
    functions.coDisconnectObject(static_cast<IAccessible*>(this), 0);
}

// The view of the button and the part a call names; false for an unknown part.
static HRESULT ReadPart(HWND window, const VARIANT& child, ButtonView* view, LONG* part)
{
    if (window == nullptr)
        return E_FAIL;
    if (!ChildId(child, part) || !ValidPart(*part))
        return E_INVALIDARG;
    return ReadButtonView(window, view) ? S_OK : E_FAIL;
}

HRESULT ButtonAccessible::get_accParent(IDispatch** parent)
{
    if (parent == nullptr)
        return E_POINTER;
    *parent = nullptr;
    if (window_ == nullptr)
        return E_FAIL;
    if (titleBar_) {
        titleBar_->AddRef();
        *parent = titleBar_;
        return S_OK;
    }
    return functions.createStdAccessibleObject(overlay_, OBJID_WINDOW, DISPATCH_IID,
                                               (void**)parent);
}

HRESULT ButtonAccessible::get_accChildCount(long* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = PART_COUNT;
    return window_ ? S_OK : E_FAIL;
}

HRESULT ButtonAccessible::get_accChild(VARIANT child, IDispatch** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    LONG part = 0;
    if (window_ == nullptr)
        return E_FAIL;
    if (!ChildId(child, &part) || part < PART_LABEL || part > PART_ARROW)
        return E_INVALIDARG;
    return S_FALSE;  // the parts are elements of the button, not objects
}

HRESULT ButtonAccessible::get_accName(VARIANT child, BSTR* name)
{
    const SelfHeld held(this);
    if (name == nullptr)
        return E_POINTER;
    *name = nullptr;
    ButtonView view;
    LONG part = 0;
    const HRESULT read = ReadPart(window_, child, &view, &part);
    return FAILED(read) ? read : Text(PartNameId(view, part), name);
}

HRESULT ButtonAccessible::get_accRole(VARIANT child, VARIANT* role)
{
    if (role == nullptr)
        return E_POINTER;
    SetEmpty(role);
    LONG part = 0;
    if (window_ == nullptr)
        return E_FAIL;
    if (!ChildId(child, &part) || !ValidPart(part))
        return E_INVALIDARG;
    SetLong(role, PartRole(part));
    return S_OK;
}

HRESULT ButtonAccessible::get_accState(VARIANT child, VARIANT* state)
{
    const SelfHeld held(this);
    if (state == nullptr)
        return E_POINTER;
    SetEmpty(state);
    ButtonView view;
    LONG part = 0;
    const HRESULT read = ReadPart(window_, child, &view, &part);
    if (FAILED(read))
        return read;
    SetLong(state, PartState(view, part));
    return S_OK;
}

HRESULT ButtonAccessible::get_accDefaultAction(VARIANT child, BSTR* action)
{
    if (action == nullptr)
        return E_POINTER;
    *action = nullptr;
    LONG part = 0;
    if (window_ == nullptr)
        return E_FAIL;
    if (!ChildId(child, &part) || !ValidPart(part))
        return E_INVALIDARG;
    return Text(PartActionId(part), action);
}

HRESULT ButtonAccessible::accLocation(long* left, long* top, long* width, long* height,
                                      VARIANT child)
{
    const SelfHeld held(this);
    if (!left || !top || !width || !height)
        return E_POINTER;
    *left = *top = *width = *height = 0;
    ButtonView view;
    LONG part = 0;
    const HRESULT read = ReadPart(window_, child, &view, &part);
    return FAILED(read) ? read : Location(PartRect(view, part), left, top, width, height);
}

HRESULT ButtonAccessible::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    const SelfHeld held(this);
    if (end == nullptr)
        return E_POINTER;
    SetEmpty(end);
    ButtonView view;
    LONG from = 0;
    const HRESULT read = ReadPart(window_, start, &view, &from);
    if (FAILED(read))
        return read;
    // On the screen the arrow is right of the label, left of it when mirrored.
    const bool mirrored = view.geometry.mirrored != FALSE;
    LONG to = -1;
    if (from == PART_SELF) {
        if (direction == NAVDIR_FIRSTCHILD)
            to = PART_LABEL;
        else if (direction == NAVDIR_LASTCHILD)
            to = PART_ARROW;
    } else {
        const LONG other = from == PART_LABEL ? PART_ARROW : PART_LABEL;
        switch (direction) {
        case NAVDIR_NEXT: to = from == PART_LABEL ? PART_ARROW : -1; break;
        case NAVDIR_PREVIOUS: to = from == PART_ARROW ? PART_LABEL : -1; break;
        case NAVDIR_RIGHT: to = (from == PART_LABEL) != mirrored ? other : -1; break;
        case NAVDIR_LEFT: to = (from == PART_ARROW) != mirrored ? other : -1; break;
        }
    }
    if (to < 0)
        return S_FALSE;
    SetLong(end, to);
    return S_OK;
}

HRESULT ButtonAccessible::accHitTest(long x, long y, VARIANT* child)
{
    const SelfHeld held(this);
    if (child == nullptr)
        return E_POINTER;
    SetEmpty(child);
    ButtonView view;
    if (window_ == nullptr || !ReadButtonView(window_, &view))
        return E_FAIL;
    const LONG part = PartAtPoint(view, POINT{x, y});
    if (part < 0)
        return S_FALSE;
    SetLong(child, part);
    return S_OK;
}

HRESULT ButtonAccessible::accDoDefaultAction(VARIANT child)
{
    // Read once: a release that comes in while the view is read empties it.
    const SelfHeld held(this);
    const HWND window = window_;
    ButtonView view;
    LONG part = 0;
    const HRESULT read = ReadPart(window, child, &view, &part);
    if (FAILED(read))
        return read;
    if ((PartState(view, part) & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)) != 0)
        return DISP_E_MEMBERNOTFOUND;
    // Carried out by the window's own thread, as a click is; the call does
    // not wait for a menu that it opens. The press stays in the process: the
    // post only nudges the thread to take it.
    const LONG token = StorePressRequest(window, part == PART_ARROW ? PART_ARROW : PART_LABEL);
    if (token == 0)
        return E_FAIL;
    if (PostMessageW(window, CaptionMessage(), CAPTION_PRESS_PART, (LPARAM)token))
        return S_OK;
    DropPressRequest(window, token);
    return E_FAIL;
}

// ---- on the window's thread

void PressButtonPart(HWND window, LONG part)
{
    ButtonView view;
    if (!ReadButtonView(window, &view) ||
        (PartState(view, part) & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)) != 0)
        return;
    Trace("Accessible action on part %d", part);
    // The overlay's click: the button's reaction without the caption's own
    // handling of a press, which has no mouse button behind it here.
    if (!ClickButtonAt(window, PartActionPoint(view, part), false))
        return;
    CaptionGeometry geometry;
    if (OverlayOf(window) == nullptr && StillSubclassed(window) &&
        ComputeCaptionGeometry(window, &geometry))
        DrawButton(window, geometry);  // the frame's face, as after a click on it
}

