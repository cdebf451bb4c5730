// The frame's title bar where the system has a title bar object of its own
// (Windows; Wine has none): a stand-in answers as Windows documents that
// object, with its five children (IME, minimize, maximize, help, close), and
// the title bar keeps them as it gives them and holds the button after them.
// The objects are called in this process, on a window decorated here.
#include <gtest/gtest.h>

#include <ole2.h>
#include <oleacc.h>

#include <string>

#include "subclass/registry.h"

#include "accessible_client.h"
#include "decorated_fixture.h"
#include "resource.h"
#include "access/title_bar_object.h"
#include "access/access_parts.h"
#include "access/access_service.h"

namespace {

enum { SYSTEM_CHILDREN = 5 };
const wchar_t* const kSystemNames[] = {L"Title", L"IME", L"Minimize", L"Maximize", L"Help",
                                       L"Close"};

// As Windows documents the standard title bar object: its children are
// elements 1 to 5, its hit test names the title bar itself over the caption.
class StandInTitleBar : public AccessibleBase {
public:
    explicit StandInTitleBar(HWND window) : AccessibleBase(window) {}
    int actions = 0;
    LONG lastAction = -1;

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        *parent = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override
    {
        *count = SYSTEM_CHILDREN;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** object) override
    {
        *object = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (child.lVal < 0 || child.lVal > SYSTEM_CHILDREN)
            return E_INVALIDARG;
        *name = SysAllocString(kSystemNames[child.lVal]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        role->vt = VT_I4;
        role->lVal = child.lVal == CHILDID_SELF ? ROLE_SYSTEM_TITLEBAR : ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        state->vt = VT_I4;
        state->lVal = child.lVal == 1 || child.lVal == 4 ? STATE_SYSTEM_INVISIBLE : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* action) override
    {
        *action = SysAllocString(L"Press");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override
    {
        *x = 1000 + child.lVal;
        *y = *w = *h = 7;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT start, VARIANT* end) override
    {
        end->vt = VT_I4;
        end->lVal = start.lVal + 1;  // whatever it says, passed on as it says it
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long, long, VARIANT* child) override
    {
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        ++actions;
        lastAction = child.lVal;
        return S_OK;
    }
    LONG Refs() const { return refs_; }

private:
    void Free() override {}
};

HRESULT WINAPI NoDisconnect(void*, DWORD)
{
    return S_OK;
}

class SystemTitleBar : public Decorated {
protected:
    void SetUp() override
    {
        Decorated::SetUp();
        AccessFunctions& f = processState.access.functions;
        saved_ = f;
        f.sysAllocString = SysAllocString;
        f.coDisconnectObject = NoDisconnect;  // nothing here is marshalled
    }
    void TearDown() override
    {
        processState.access.functions = saved_;
        Decorated::TearDown();
    }
    AccessFunctions saved_;
};

TEST_F(SystemTitleBar, KeepsTheSystemChildrenAndHoldsTheButtonAfterThem)
{
    StandInTitleBar system(window_);
    system.AddRef();  // the title bar's reference
    ButtonAccessible* button = ButtonAccessible::Create(window_, nullptr);
    ASSERT_NE(button, nullptr);
    TitleBarAccessible* titleBar = TitleBarAccessible::Create(window_, &system, button);
    ASSERT_NE(titleBar, nullptr);

    EXPECT_EQ(titleBar->ButtonChild(), SYSTEM_CHILDREN + 1);
    long count = 0;
    EXPECT_EQ(titleBar->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, SYSTEM_CHILDREN + 1);
    // The title bar itself and its first five children are the system's, as it gives them.
    for (LONG id = CHILDID_SELF; id <= SYSTEM_CHILDREN; ++id) {
        EXPECT_EQ(Name(titleBar, id), kSystemNames[id]) << id;
        EXPECT_EQ(Role(titleBar, id), id == CHILDID_SELF ? ROLE_SYSTEM_TITLEBAR
                                                         : ROLE_SYSTEM_PUSHBUTTON) << id;
        VARIANT state;
        VariantInit(&state);
        EXPECT_EQ(titleBar->get_accState(Child(id), &state), S_OK);
        EXPECT_EQ(state.lVal, id == 1 || id == 4 ? STATE_SYSTEM_INVISIBLE : 0) << id;
        long x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(titleBar->accLocation(&x, &y, &w, &h, Child(id)), S_OK);
        EXPECT_EQ(x, 1000 + id);
    }
    EXPECT_EQ(titleBar->accDoDefaultAction(Child(5)), S_OK);
    EXPECT_EQ(system.lastAction, 5);
    // The sixth is the button.
    IDispatch* child = nullptr;
    ASSERT_EQ(titleBar->get_accChild(Child(SYSTEM_CHILDREN + 1), &child), S_OK);
    IAccessible* object = nullptr;
    ASSERT_EQ(child->QueryInterface(IID_IAccessible, (void**)&object), S_OK);
    child->Release();
    EXPECT_EQ(Role(object, CHILDID_SELF), ROLE_SYSTEM_SPLITBUTTON);
    EXPECT_EQ(Role(titleBar, SYSTEM_CHILDREN + 1), ROLE_SYSTEM_SPLITBUTTON);
    object->Release();
    EXPECT_EQ(titleBar->get_accChild(Child(SYSTEM_CHILDREN + 2), &child), E_INVALIDARG);
    // After the close button comes the button; the button is the last child.
    VARIANT end;
    VariantInit(&end);
    EXPECT_EQ(titleBar->accNavigate(NAVDIR_NEXT, Child(SYSTEM_CHILDREN), &end), S_OK);
    EXPECT_EQ(end.vt, VT_DISPATCH);
    if (end.vt == VT_DISPATCH)
        end.pdispVal->Release();
    EXPECT_EQ(titleBar->accNavigate(NAVDIR_LASTCHILD, Child(CHILDID_SELF), &end), S_OK);
    EXPECT_EQ(end.vt, VT_DISPATCH);
    if (end.vt == VT_DISPATCH)
        end.pdispVal->Release();
    EXPECT_EQ(titleBar->accNavigate(NAVDIR_NEXT, Child(2), &end), S_OK);
    EXPECT_EQ(end.vt == VT_I4 ? end.lVal : -1, 3) << "the system's own navigation";
    // A hit over the button names the button, elsewhere what the system says.
    ButtonView view;
    ASSERT_TRUE(ReadButtonView(window_, &view));
    ASSERT_TRUE(view.shown);
    const RECT label = PartRect(view, PART_LABEL);
    VARIANT hit;
    VariantInit(&hit);
    EXPECT_EQ(titleBar->accHitTest((label.left + label.right) / 2, label.top + 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_DISPATCH);
    if (hit.vt == VT_DISPATCH)
        hit.pdispVal->Release();
    EXPECT_EQ(titleBar->accHitTest(label.left - 60, label.top + 2, &hit), S_OK);
    EXPECT_EQ(hit.vt == VT_I4 ? hit.lVal : -1, CHILDID_SELF);

    // Disconnected: every call fails, and the system's object is held until
    // the title bar itself goes.
    const LONG held = system.Refs();
    titleBar->Disconnect();
    button->Disconnect();
    EXPECT_EQ(titleBar->get_accChildCount(&count), E_FAIL);
    EXPECT_EQ(Name(button, CHILDID_SELF), L"(none)");
    EXPECT_EQ(system.Refs(), held) << "the system's object let go before the title bar";
    titleBar->Release();
    EXPECT_EQ(system.Refs(), 1) << "the title bar kept the system's object";
    button->Release();
}


// ---- a release inside a forwarded call

// As Windows' own title bar object: a call sends to the window's thread (here
// get_accName, to the window named at its making). Its memory goes at its
// last release, so any use after that faults.
class SendingTitleBar : public StandInTitleBar {
public:
    static SendingTitleBar* Make(HWND window, HWND sendTo)
    {
        void* memory = VirtualAlloc(nullptr, sizeof(SendingTitleBar), MEM_COMMIT | MEM_RESERVE,
                                    PAGE_READWRITE);
        return memory ? new (memory) SendingTitleBar(window, sendTo) : nullptr;
    }
    // The first count after SlowCount() is set takes that long.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override
    {
        if (DWORD ms = InterlockedExchange(&SlowCount(), 0))
            Sleep(ms);
        *count = SYSTEM_CHILDREN;
        return S_OK;
    }
    static volatile LONG& SlowCount()
    {
        static volatile LONG ms = 0;
        return ms;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        SendMessageW(sendTo_, WM_APP, 0, 0);
        *name = SysAllocString(label_);  // its own memory, after the send
        return child.vt == VT_I4 ? S_OK : E_INVALIDARG;
    }
    static volatile LONG& Freed()
    {
        static volatile LONG freed = 0;
        return freed;
    }

private:
    SendingTitleBar(HWND window, HWND sendTo) : StandInTitleBar(window), sendTo_(sendTo)
    {
        lstrcpyW(label_, L"System child");
    }
    void Free() override
    {
        VirtualFree(this, 0, MEM_RELEASE);
        InterlockedIncrement(&Freed());
    }
    HWND sendTo_;
    wchar_t label_[32];
};

HWND& SendTarget()
{
    static HWND target = nullptr;
    return target;
}
HWND& ToRelease()
{
    static HWND window = nullptr;
    return window;
}

LONG& FreedInSend()
{
    static LONG freed = -1;
    return freed;
}

HRESULT WINAPI MakeSystemObject(HWND window, LONG id, const GUID& iid, void** object)
{
    *object = nullptr;
    if (id != OBJID_TITLEBAR || !IsEqualGUID(iid, IID_IAccessible))
        return E_NOTIMPL;
    *object = static_cast<IAccessible*>(SendingTitleBar::Make(window, SendTarget()));
    return *object ? S_OK : E_OUTOFMEMORY;
}

// On the window's thread: the host's release arrives while the system's
// object waits for this thread.
LRESULT CALLBACK ReleaseOnSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP && ToRelease()) {
        UnSubclass(ToRelease(), false);
        FreedInSend() = SendingTitleBar::Freed();
        ToRelease() = nullptr;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The library's access thread, with the system's functions of this process
// and the stand-in as the system's title bar object.
class ForwardedCall : public Decorated {
protected:
    void SetUp() override
    {
        Decorated::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        AccessState& access = processState.access;
        ASSERT_EQ(access.server, nullptr) << "no access thread before the test";
        AccessFunctions& f = access.functions;
        f.coInitializeEx = (decltype(f.coInitializeEx))CoInitializeEx;
        f.coUninitialize = CoUninitialize;
        f.coDisconnectObject = (decltype(f.coDisconnectObject))CoDisconnectObject;
        f.coLockObjectExternal = (decltype(f.coLockObjectExternal))CoLockObjectExternal;
        f.sysAllocString = SysAllocString;
        f.lresultFromObject = (decltype(f.lresultFromObject))LresultFromObject;
        f.objectFromLresult = (decltype(f.objectFromLresult))ObjectFromLresult;
        f.createStdAccessibleObject = MakeSystemObject;
        access.loaded = true;
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = ReleaseOnSend;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VorlintReleaseOnSend";
        RegisterClassW(&windowClass);
        SendTarget() = CreateWindowW(L"VorlintReleaseOnSend", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(SendTarget(), nullptr);
        SendingTitleBar::Freed() = 0;
        SendingTitleBar::SlowCount() = 0;
        FreedInSend() = -1;
    }
    void TearDown() override
    {
        ShutdownAccess();  // a thread still running is ended, its handles closed
        if (SendTarget())
            DestroyWindow(SendTarget());
        SendTarget() = nullptr;
        CoUninitialize();
        Decorated::TearDown();
    }
};

// The window is released inside the system's send of a forwarded call: the
// call returns an answer or an error, the system's object goes only after
// it, and this process (the target) lives.
TEST_F(ForwardedCall, ReleaseInsideTheSystemsSendTakesEffectAfterTheCall)
{
    IAccessible* titleBar = nullptr;
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(window_, (DWORD)OBJID_TITLEBAR,
                                                     IID_IAccessible, (void**)&titleBar)));
    ASSERT_NE(titleBar, nullptr);
    long count = 0;
    ASSERT_EQ(titleBar->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, SYSTEM_CHILDREN + 1) << "the stand-in is the system's title bar";

    ToRelease() = window_;
    BSTR name = nullptr;
    const HRESULT hr = titleBar->get_accName(Child(2), &name);  // a system child: forwarded
    printf("the call released inside: 0x%08lX \"%ls\"\n", (unsigned long)hr,
           name ? name : L"");
    EXPECT_EQ(ToRelease(), nullptr) << "the release ran inside the system's send";
    EXPECT_EQ(FreedInSend(), 0) << "the system's object went under the call";
    // A fault inside the call comes back as its code (COM catches it).
    EXPECT_NE(hr, (HRESULT)EXCEPTION_ACCESS_VIOLATION);
    EXPECT_NE(hr, RPC_E_SERVERFAULT);
    if (SUCCEEDED(hr)) {
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, L"System child");
    }
    if (name)
        SysFreeString(name);
    // Released: the system's object goes once nothing holds the title bar.
    for (int i = 0; i < 50 && SendingTitleBar::Freed() == 0; ++i)
        PumpMessages(20);
    EXPECT_EQ(SendingTitleBar::Freed(), 1);
    BSTR after = nullptr;
    EXPECT_NE(titleBar->get_accName(Child(2), &after), S_OK) << "a released title bar answers";
    if (after)
        SysFreeString(after);
    titleBar->Release();
}


LRESULT Untaken()
{
    for (const AccessAnswer& slot : processState.access.answers)
        if (slot.answer != 0)
            return (LRESULT)slot.answer;
    return 0;
}

// The access thread busy past the bound of the asking thread's wait: that
// thread gives up, and the answer made after it is taken back at the next
// request, nothing of it left for a client to take.
TEST_F(ForwardedCall, AnAnswerGivenUpOnIsTakenBack)
{
    SendingTitleBar::SlowCount() = ACCESS_REQUEST_TIMEOUT_MS + 500;  // at the title bar's making
    IAccessible* titleBar = nullptr;
    const HRESULT first = AccessibleObjectFromWindow(window_, (DWORD)OBJID_TITLEBAR,
                                                     IID_IAccessible, (void**)&titleBar);
    printf("the request given up on: 0x%08lX\n", (unsigned long)first);
    if (titleBar)  // the window's own answer (Wine has none)
        titleBar->Release();
    LRESULT untaken = 0;
    for (int i = 0; i < 100 && (untaken = Untaken()) == 0; ++i)
        PumpMessages(20);
    ASSERT_NE(untaken, 0) << "the late answer was made";
    PumpMessages(ACCESS_REQUEST_TIMEOUT_MS + 200);  // older than any wait for it

    titleBar = nullptr;
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(window_, (DWORD)OBJID_TITLEBAR,
                                                     IID_IAccessible, (void**)&titleBar)));
    ASSERT_NE(titleBar, nullptr);
    EXPECT_EQ(Untaken(), 0) << "an answer not taken is left";
    IUnknown* late = nullptr;
    EXPECT_TRUE(FAILED(ObjectFromLresult(untaken, IID_IUnknown, 0, (void**)&late)))
        << "the answer given up on could still be taken";
    if (late)
        late->Release();
    titleBar->Release();
}

}  // namespace
