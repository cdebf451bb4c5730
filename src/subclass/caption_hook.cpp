// The caption hook procedure: runs on the target window's thread after each
// sent message has been handled, and decorates or releases windows.
//
// A thread keeps one caption hook, shared by the windows decorated there by
// command and removed with the last of them. A host installs a hook for each
// command, so a second live one is removed as soon as it shows, by handing the
// same call on to us again; a handle that cannot be proven live (it may be
// made up by any sender) is kept aside and removed with the thread's hook.
// Nothing here waits on another thread: the repaints of other windows at the
// end of a decoration only invalidate their frames, and a question to a window
// of another thread is read or, bounded, lets nothing in. So a host command
// cannot come inside a call, and nesting stays as shallow as the host's list
// is long. A call that still arrives inside another one (a window of this
// thread that answers a step with a message of its own) comes after the outer
// call has made its change, so carrying it out at once keeps the order.
#include "subclass/caption_hook.h"

#include "vorlinthook.h"
#include "access/access_service.h"
#include "button/geometry.h"
#include "core/module_hold.h"
#include "core/paint_now.h"
#include "core/process_state.h"
#include "core/settings_checks.h"
#include "core/shared_settings.h"
#include "core/trace.h"
#include "subclass/control_channel.h"
#include "subclass/hook_adoption.h"
#include "subclass/registry.h"
#include "subclass/subclass.h"

void SetNextHook(HHOOK hook)
{
    processState.hook.nextHook = hook;
}

void StoreCaptionHook(subclassData* record, HHOOK hook)
{
    Trace("Setting Hook to:  %x", hook);
    SetNextHook(hook);
    if (record)
        record->hook = hook;
}

static bool Usable(HHOOK hook)
{
    return hook != nullptr && hook != (HHOOK)-1;
}

static ThreadHook* FindThreadHook(DWORD thread)
{
    for (ThreadHook& t : processState.hook.threads)
        if (thread != 0 && t.thread == (LONG)thread)
            return &t;
    return nullptr;
}

// Null when every slot is taken: calls are then carried out as they come.
static ThreadHook* ClaimThreadHook()
{
    const LONG me = (LONG)GetCurrentThreadId();
    if (ThreadHook* t = FindThreadHook((DWORD)me))
        return t;
    for (ThreadHook& t : processState.hook.threads)
        if (InterlockedCompareExchange(&t.thread, me, 0) == 0)
            return &t;
    return nullptr;
}

static void RemoveThreadHooks(ThreadHook& t)
{
    if (Usable(t.hook)) {
        UnhookWindowsHookEx(t.hook);
        Trace("Unhooking successful");
    }
    t.hook = nullptr;
    for (int i = 0; i < t.strayCount; ++i)
        UnhookWindowsHookEx(t.strays[i]);
    t.strayCount = 0;
}

// With every place taken, the oldest goes now rather than the newest never.
static void KeepStray(ThreadHook& t, HHOOK hook)
{
    for (int i = 0; i < t.strayCount; ++i)
        if (t.strays[i] == hook)
            return;
    if (t.strayCount == MAX_STRAY_HOOKS) {
        UnhookWindowsHookEx(t.strays[0]);
        for (int i = 1; i < t.strayCount; ++i)
            t.strays[i - 1] = t.strays[i];
        --t.strayCount;
    }
    t.strays[t.strayCount++] = hook;
}

// The thread's hook goes once no live window of the thread holds it.
static void RemoveThreadHooksIfUnheld(ThreadHook& t)
{
    if (!AnyRecordHoldsHookOn(t.thread))
        RemoveThreadHooks(t);
}

LRESULT RemoveCaptionHook(HWND window, subclassData* record)
{
    HHOOK held = nullptr;
    if (record) {
        Trace("Unhooking %x", window);
        held = record->hook;
        record->hook = nullptr;
    }
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (ThreadHook* t = FindThreadHook(thread ? thread : GetCurrentThreadId())) {
        RemoveThreadHooksIfUnheld(*t);
    } else if (Usable(held)) {  // a hook recorded without the thread's slot
        UnhookWindowsHookEx(held);
        Trace("Unhooking successful");
    }
    return NcPaintNow(window);
}

void ReleaseHookHoldOfDestroyed(subclassData& record)
{
    record.hook = nullptr;
    if (ThreadHook* t = FindThreadHook(GetCurrentThreadId()))
        RemoveThreadHooksIfUnheld(*t);
}

void RemoveAllCaptionHooks()
{
    for (ThreadHook& t : processState.hook.threads)
        if (t.thread != 0)
            RemoveThreadHooks(t);
}

// The hook handle a decorate command brought. The thread keeps the first live
// one; any other is removed at once when it is proven live (echoed), or kept
// aside. A window that did not get the button holds nothing, and the thread's
// hook goes when no window holds it.
static void AdoptHook(ThreadHook* t, subclassData* record, HHOOK hook, bool echoed)
{
    const bool decorated = record != nullptr && StillSubclassed(record->window);
    const HookFacts facts = {t != nullptr,         Usable(hook),
                             t && hook == t->hook, t && t->hook != nullptr,
                             decorated,            echoed};
    const HookAdoption adoption = AdoptionOf(facts);
    switch (adoption.fate) {
    case HOOK_PER_WINDOW:
        StoreCaptionHook(adoption.recordHolds ? record : nullptr, hook);
        return;
    case HOOK_THREADS: t->hook = hook; break;
    case HOOK_REMOVED: UnhookWindowsHookEx(hook); break;
    case HOOK_KEPT_ASIDE: KeepStray(*t, hook); break;
    case HOOK_LEFT: break;
    }
    if (adoption.recordHolds)
        StoreCaptionHook(record, t->hook);
    else
        RemoveThreadHooksIfUnheld(*t);
}

// Nothing matches a hook message that failed its check.
static bool IsHookMessage(UINT message)
{
    const UINT hookMessage = HookMessage();
    return hookMessage != 0 && message == hookMessage;
}

static bool IsDecorateCommand(WPARAM wParam)
{
    return wParam == CAPTION_ON || wParam == CAPTION_ON_FOLLOW;
}

static bool Triggers(const HookCall& call)
{
    const UINT message = call.message;
    if ((message == WM_CREATE || message == WM_INITDIALOG) && processState.hook.followActivation)
        return true;
    if (message == WM_CANCELMODE)
        return true;
    if (message == WM_ACTIVATE && call.wParam != 0 && processState.hook.followActivation)
        return true;
    return IsHookMessage(message) && IsDecorateCommand(call.wParam);
}

static bool IsRelease(const HookCall& call)
{
    return IsHookMessage(call.message) && call.wParam == CAPTION_OFF;
}

static void Decorate(ThreadHook* t, const HookCall& call)
{
    HWND window = call.window;
    Trace("Enter WM_CREATE and WM_ACTIVATE for: %x", window);
    HWND previous = LastHookedWindow();
    const bool command = IsHookMessage(call.message);
    if (window == nullptr || !IsWindow(window)) {
        Trace("%x NOT A WINDOW *******", window);
        if (command)
            AdoptHook(t, nullptr, (HHOOK)call.lParam, call.echoed);
        return;
    }
    // A window refused at the top level gets nothing, not even its caption's children.
    if (IsDecorateCommand(call.wParam) && AcceptsButton(window)) {
        CaptionGeometry geometry;
        if (ComputeCaptionGeometry(window, &geometry))
            SubclassChildrenAtPoint(window, ChildSearchPoint(geometry, ButtonLayoutFor(geometry)),
                                    window, WALK_SUBCLASS);
    }
    subclassData* record = Subclass(nullptr, window);
    if (command)
        AdoptHook(t, record, (HHOOK)call.lParam, call.echoed);
    if (call.wParam == CAPTION_ON_FOLLOW)
        processState.hook.followActivation = true;
    HWND current = LastHookedWindow();
    if (current != previous && previous != nullptr) {
        Trace("Erasing Old window: %x", previous);
        NcPaintNow(previous);  // of another thread: painted at its own next paint
    }
    SendOwnCaptionControl(window, CAPTION_REDRAW);
    NcPaintNow(current);
    if (record)
        NoteButtonChange(window);  // a screen reader that listens hears the button appear
}

static void Release(HWND window)
{
    Trace("TALMOR TURN CAPTION OFF");
    SetFocus(nullptr);
    if (IsIconic(window)) {
        EnumChildWindows(window, UnSubclassChildCallback, 0);
    } else {
        CaptionGeometry geometry;
        if (ComputeCaptionGeometry(window, &geometry)) {
            POINT point = ChildSearchPoint(geometry, ButtonLayoutFor(geometry));
            Trace("Looking for child windows at point %d,%d", point.x, point.y);
            SubclassChildrenAtPoint(window, point, window, WALK_RELEASE);
        }
    }
    // Children that moved away from the corner since, or a resize moved the corner.
    UnSubclassChildrenOf(window);
    UnSubclass(window, false);
    RemoveCaptionHook(window, FindSubclassData(window));
}

// The steps send messages to windows of this thread, which pass through here
// again. Such calls are carried out in the order they come, but the same
// steps starting again for the same window inside themselves are a loop:
// that call only settles the hook it brought (the last guard: no wait of
// ours lets a host command in).
static void CarryOutCall(ThreadHook* t, const HookCall& call)
{
    const HookSteps steps = IsRelease(call) ? STEPS_RELEASE : STEPS_DECORATE;
    if (t != nullptr) {
        if (FateOfCall(t->underWay, t->underWayCount, call.window, steps) != CALL_CARRIED_OUT) {
            Trace("Steps under way already, not acting on %x", call.message);
            if (IsHookMessage(call.message) && IsDecorateCommand(call.wParam))
                AdoptHook(t, nullptr, (HHOOK)call.lParam, call.echoed);
            return;
        }
        t->underWay[t->underWayCount++] = {call.window, steps};
    }
    if (steps == STEPS_DECORATE)
        Decorate(t, call);
    else
        Release(call.window);
    if (t != nullptr)
        --t->underWayCount;
}

static LRESULT PassDown(int code, WPARAM wParam, LPARAM lParam)
{
    HHOOK next = processState.hook.nextHook;
    if (next != nullptr)
        return CallNextHookEx(next, code, wParam, lParam);
    Trace("NULL HOOK");
    return 0;
}

// Hands the call down the chain; a second hook of ours on the thread shows by
// bringing the same call back, which then goes on down without being acted on.
static LRESULT PassDownWatched(ThreadHook& t, HookCall& call, int code, WPARAM wParam,
                               LPARAM lParam)
{
    const bool wasPassing = t.passingOn;
    const HookCall wasCall = t.passing;
    const bool wasEchoed = t.echoed;
    t.passingOn = true;
    t.passing = call;
    t.echoed = false;
    LRESULT result = PassDown(code, wParam, lParam);
    call.echoed = t.echoed;
    t.passingOn = wasPassing;
    t.passing = wasCall;
    t.echoed = wasEchoed;
    return result;
}

static bool SameCall(const HookCall& a, const CWPRETSTRUCT& b)
{
    return a.window == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam;
}

extern "C" LRESULT CALLBACK TalmorWindowCaptionHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    OurCall ours;
    if (processState.hook.nextHook != nullptr && code < 0)
        return CallNextHookEx(processState.hook.nextHook, code, wParam, lParam);
    if (code != 0 || lParam == 0)
        return PassDown(code, wParam, lParam);
    const CWPRETSTRUCT& message = *(const CWPRETSTRUCT*)lParam;
    if (message.message == WM_CREATE || message.message == WM_ACTIVATE ||
        message.message == WM_KILLFOCUS || message.message == WM_CANCELMODE ||
        IsHookMessage(message.message))
        Trace("Receiving message for %x : %x lParam: %x, wParam: %x TALMOR_CAPTION: %x",
              message.hwnd, message.message, message.lParam, message.wParam,
              HookMessage());
    HookCall call = {message.hwnd, message.message, message.wParam, message.lParam, false};
    if (!Triggers(call) && !IsRelease(call))
        return PassDown(code, wParam, lParam);
    ThreadHook* t = ClaimThreadHook();
    if (t == nullptr) {
        CarryOutCall(nullptr, call);
        return PassDown(code, wParam, lParam);
    }
    if (t->passingOn && SameCall(t->passing, message)) {
        t->echoed = true;
        return PassDown(code, wParam, lParam);
    }
    LRESULT result;
    ++t->calls;
    if (processState.hook.nextHook == nullptr) {
        // Nothing to hand down yet: the call itself may set the next hook.
        CarryOutCall(t, call);
        result = PassDownWatched(*t, call, code, wParam, lParam);
    } else {
        result = PassDownWatched(*t, call, code, wParam, lParam);
        CarryOutCall(t, call);
    }
    --t->calls;
    if (t->calls == 0 && !t->passingOn && t->hook == nullptr && t->strayCount == 0)
        t->thread = 0;  // nothing kept for the thread: the slot is free again
    return result;
}
