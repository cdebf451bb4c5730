// The accessible button and title bar objects: every answer read from the
// window at the moment of the call, through the button's parts.
#include "access/access_object.h"

#include <new>

#include "resource.h"
#include "access/access_parts.h"
#include "access/access_service.h"
#include "button/geometry.h"
#include "button/paint.h"
#include "core/process_state.h"
#include "core/settings_checks.h"
#include "core/trace.h"
#include "subclass/control_channel.h"
#include "subclass/overlay.h"
#include "subclass/registry.h"

// The interfaces' identities, named here so that nothing is linked for them.
static const GUID UNKNOWN_IID = {0x00000000, 0x0000, 0x0000,
                                 {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
static const GUID DISPATCH_IID = {0x00020400, 0x0000, 0x0000,
                                  {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

static AccessFunctions& functions = processState.access.functions;

static bool ChildId(const VARIANT& child, LONG* id)
{
    if (child.vt != VT_I4)
        return false;
    *id = child.lVal;
    return true;
}

static void SetEmpty(VARIANT* v)
{
    v->vt = VT_EMPTY;
}

static void SetLong(VARIANT* v, LONG value)
{
    v->vt = VT_I4;
    v->lVal = value;
}

static void SetDispatch(VARIANT* v, IDispatch* object)
{
    object->AddRef();
    v->vt = VT_DISPATCH;
    v->pdispVal = object;
}

static HRESULT Text(UINT id, BSTR* out)
{
    wchar_t text[TEXT_BUFFER_CHARS] = {};
    LoadStringW(processState.module.moduleInstance, id, text, TEXT_BUFFER_CHARS);
    *out = functions.sysAllocString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

static HRESULT Location(const RECT& r, long* left, long* top, long* width, long* height)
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
