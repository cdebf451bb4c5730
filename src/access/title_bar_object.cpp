// The accessible title bar of a frame-mode window: the system's own title
// bar's children first, the button after them; every answer read from the
// window at the moment of the call.
#include "access/title_bar_object.h"

#include <new>

#include "access/access_parts.h"
#include "access/interface_ids.h"
#include "core/process_state.h"
#include "subclass/overlay.h"

static AccessFunctions& functions = processState.access.functions;

// ---- the title bar

TitleBarAccessible* TitleBarAccessible::Create(HWND window, IAccessible* system,
                                               ButtonAccessible* button)
{
    void* memory = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(TitleBarAccessible));
    if (memory == nullptr)
        return nullptr;
    button->AddRef();
    TitleBarAccessible* titleBar = new (memory) TitleBarAccessible(window, system, button);
    button->SetTitleBar(titleBar);
    return titleBar;
}

void TitleBarAccessible::Free()
{
    if (system_)
        system_->Release();
    if (button_)
        button_->Release();
    HeapFree(GetProcessHeap(), 0, this);
}

// The system's object stays held: a call may be inside it now (a release
// arrives while the access thread waits in the system's send).
void TitleBarAccessible::Disconnect()
{
    window_ = nullptr;
    functions.coDisconnectObject(static_cast<IAccessible*>(this), 0);
}

TitleBarAccessible::Held::Held(TitleBarAccessible* titleBar)
    : self(titleBar), system(titleBar->system_)
{
    self->AddRef();
    if (system)
        system->AddRef();
}

TitleBarAccessible::Held::~Held()
{
    if (system)
        system->Release();
    self->Release();
}

LONG TitleBarAccessible::SystemChildrenOf(IAccessible* system)
{
    long count = 0;
    if (system == nullptr || FAILED(system->get_accChildCount(&count)) || count < 0)
        return 0;
    return count;
}

LONG TitleBarAccessible::SystemChildren()
{
    const Held held(this);
    return SystemChildrenOf(held.system);
}

LONG TitleBarAccessible::ButtonChild()
{
    return ButtonChildOfTitleBar(SystemChildren());
}

// Which child a call names; NONE after the disconnection.
static TitleBarChild NamedChild(HWND window, const VARIANT& child, LONG systemChildren)
{
    LONG id = 0;
    if (window == nullptr || !ChildId(child, &id))
        return TitleBarChild{TitleBarChild::NONE, 0};
    return TitleBarChildOf(id, systemChildren);
}

static VARIANT Self()
{
    VARIANT v;
    SetLong(&v, CHILDID_SELF);
    return v;
}

// The caption band on the screen, as the window shows it.
static RECT CaptionOnScreen(HWND window)
{
    CaptionGeometry g;
    if (!ButtonGeometryOf(window, &g))
        return RECT{0, 0, 0, 0};
    return ScreenRectOf(g, g.captionRect);
}

HRESULT TitleBarAccessible::get_accParent(IDispatch** parent)
{
    if (parent == nullptr)
        return E_POINTER;
    *parent = nullptr;
    if (window_ == nullptr)
        return E_FAIL;
    const Held held(this);
    if (held.system)
        return held.system->get_accParent(parent);
    return functions.createStdAccessibleObject(window_, OBJID_WINDOW, DISPATCH_IID,
                                               (void**)parent);
}

HRESULT TitleBarAccessible::get_accChildCount(long* count)
{
    if (count == nullptr)
        return E_POINTER;
    if (window_ == nullptr) {
        *count = 0;
        return E_FAIL;
    }
    *count = ButtonChild();
    return S_OK;
}

HRESULT TitleBarAccessible::get_accChild(VARIANT child, IDispatch** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    const Held held(this);
    const TitleBarChild named = NamedChild(window_, child, SystemChildrenOf(held.system));
    switch (named.kind) {
    case TitleBarChild::SYSTEM: return held.system->get_accChild(child, object);
    case TitleBarChild::BUTTON:
        button_->AddRef();
        *object = button_;
        return S_OK;
    default: return window_ ? E_INVALIDARG : E_FAIL;
    }
}

// A call on the title bar's own properties, or on one of its children: the
// system's children and, without a system object, the title bar itself are
// answered by whoever has them; the button's child by the button itself.
#define ROUTE_CHILD(systemCall, buttonCall, ownAnswer)                                        \
    const Held held(this);                                                                      \
    const TitleBarChild named = NamedChild(window_, child, SystemChildrenOf(held.system));     \
    switch (named.kind) {                                                                       \
    case TitleBarChild::SYSTEM: return held.system->systemCall;                                 \
    case TitleBarChild::SELF:                                                                   \
        if (held.system)                                                                        \
            return held.system->systemCall;                                                     \
        ownAnswer;                                                                              \
    case TitleBarChild::BUTTON: {                                                               \
        VARIANT child = Self();                                                                 \
        return button_->buttonCall;                                                             \
    }                                                                                           \
    default: return window_ ? E_INVALIDARG : E_FAIL;                                            \
    }

HRESULT TitleBarAccessible::get_accName(VARIANT child, BSTR* name)
{
    if (name == nullptr)
        return E_POINTER;
    *name = nullptr;
    ROUTE_CHILD(get_accName(child, name), get_accName(child, name), {
        wchar_t title[256] = {};
        InternalGetWindowText(window_, title, 256);  // sends nothing to the window
        *name = functions.sysAllocString(title);
        return *name ? S_OK : E_OUTOFMEMORY;
    })
}

HRESULT TitleBarAccessible::get_accValue(VARIANT child, BSTR* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = nullptr;
    ROUTE_CHILD(get_accValue(child, value), get_accValue(child, value),
                return DISP_E_MEMBERNOTFOUND)
}

HRESULT TitleBarAccessible::get_accDescription(VARIANT child, BSTR* text)
{
    if (text == nullptr)
        return E_POINTER;
    *text = nullptr;
    ROUTE_CHILD(get_accDescription(child, text), get_accDescription(child, text),
                return DISP_E_MEMBERNOTFOUND)
}

HRESULT TitleBarAccessible::get_accRole(VARIANT child, VARIANT* role)
{
    if (role == nullptr)
        return E_POINTER;
    SetEmpty(role);
    ROUTE_CHILD(get_accRole(child, role), get_accRole(child, role), {
        SetLong(role, ROLE_SYSTEM_TITLEBAR);
        return S_OK;
    })
}

HRESULT TitleBarAccessible::get_accState(VARIANT child, VARIANT* state)
{
    if (state == nullptr)
        return E_POINTER;
    SetEmpty(state);
    ROUTE_CHILD(get_accState(child, state), get_accState(child, state), {
        const bool shown = IsWindowVisible(window_) && !IsIconic(window_);
        SetLong(state, shown ? 0 : STATE_SYSTEM_INVISIBLE);
        return S_OK;
    })
}

HRESULT TitleBarAccessible::get_accDefaultAction(VARIANT child, BSTR* action)
{
    if (action == nullptr)
        return E_POINTER;
    *action = nullptr;
    ROUTE_CHILD(get_accDefaultAction(child, action), get_accDefaultAction(child, action),
                return DISP_E_MEMBERNOTFOUND)
}

HRESULT TitleBarAccessible::accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    *left = *top = *width = *height = 0;
    ROUTE_CHILD(accLocation(left, top, width, height, child),
                accLocation(left, top, width, height, child),
                return Location(CaptionOnScreen(window_), left, top, width, height))
}

HRESULT TitleBarAccessible::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    if (end == nullptr)
        return E_POINTER;
    SetEmpty(end);
    const Held held(this);
    const LONG systemChildren = SystemChildrenOf(held.system);
    const TitleBarChild from = NamedChild(window_, start, systemChildren);
    // The button is the last child: after the system's last one.
    if (from.kind == TitleBarChild::SELF && direction == NAVDIR_LASTCHILD) {
        SetDispatch(end, button_);
        return S_OK;
    }
    if (from.kind == TitleBarChild::SELF && direction == NAVDIR_FIRSTCHILD &&
        systemChildren == 0) {
        SetDispatch(end, button_);
        return S_OK;
    }
    if (from.kind == TitleBarChild::SYSTEM && from.id == systemChildren &&
        direction == NAVDIR_NEXT) {
        SetDispatch(end, button_);
        return S_OK;
    }
    if (from.kind == TitleBarChild::BUTTON) {
        if (direction != NAVDIR_PREVIOUS || systemChildren == 0)
            return S_FALSE;
        SetLong(end, systemChildren);
        return S_OK;
    }
    if (from.kind == TitleBarChild::NONE)
        return window_ ? E_INVALIDARG : E_FAIL;
    return held.system ? held.system->accNavigate(direction, start, end) : S_FALSE;
}

HRESULT TitleBarAccessible::accHitTest(long x, long y, VARIANT* child)
{
    if (child == nullptr)
        return E_POINTER;
    SetEmpty(child);
    if (window_ == nullptr)
        return E_FAIL;
    const Held held(this);
    ButtonView view;
    if (ReadButtonView(window_, &view) && PartAtPoint(view, POINT{x, y}) >= 0) {
        SetDispatch(child, button_);
        return S_OK;
    }
    if (held.system)
        return held.system->accHitTest(x, y, child);
    if (window_ == nullptr)
        return E_FAIL;
    const RECT caption = CaptionOnScreen(window_);
    if (!PtInRect(&caption, POINT{x, y}))
        return S_FALSE;
    SetLong(child, CHILDID_SELF);
    return S_OK;
}

HRESULT TitleBarAccessible::accDoDefaultAction(VARIANT child)
{
    ROUTE_CHILD(accDoDefaultAction(child), accDoDefaultAction(child),
                return DISP_E_MEMBERNOTFOUND)
}
