// A target application with recording window procedures.
#include <windows.h>
#include <imm.h>
#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "desktop_corner.h"
#include "gdi_count.h"
#include "button/system_menu.h"
#include "target_protocol.h"
#include "vorlinthook.h"
#include "window_dpi.h"
#include "windows10_caption.h"

namespace {

HWND mainWindow, childWindow, controlWindow, threadWindow, kindChild;
std::map<HWND, std::map<UINT, LONG>> counts;
std::map<HWND, WPARAM> lastNcPaint;
std::map<HWND, WNDPROC> underForeign;  // what the other party's procedure calls on to
std::map<HWND, std::map<UINT, LONG>> foreignCounts;
std::map<HWND, LPARAM> modalAtClick;    // ModalKind opened at the window's next caption click
volatile LONG modalOpen;
std::vector<HANDLE> keptThreads;
std::vector<DWORD> keptThreadIds;
WNDPROC mainProc, childProc;
HMODULE libraryModule;  // the library as last seen mapped here
CRITICAL_SECTION countsLock;  // windows of two threads are counted
HHOOK passingNothing;  // another party's hook that keeps every call to itself
HMODULE standIn;  // the suite's dwmapi.dll, where the target was started with it
UINT hookMessage;  // the number the host's commands come by
// Per thread, the frames of the host's commands still on its stack, outermost
// first, and the deepest they went.
std::map<DWORD, std::vector<UINT_PTR>> commandFrames;
LONG deepestCommands;
HANDLE hungForGood;  // never set: the hung children's threads wait on it
std::vector<HWND> loaderWindows;  // the loader thread's, under countsLock
DWORD loaderThread;
volatile LONG inLoader, leaveLoader;

// Returns without CallNextHookEx, so hooks installed earlier in the same chain do not see the
// message while this one stands in front.
LRESULT CALLBACK PassNothing(int, WPARAM, LPARAM)
{
    return 0;
}

HHOOK keypadHook;
HHOOK refusingOverlays;  // the application's CBT hook that refuses our overlays

LRESULT CALLBACK RefuseOverlays(int code, WPARAM wParam, LPARAM lParam)
{
    wchar_t name[64] = {};
    if (code == HCBT_CREATEWND && GetClassNameW((HWND)wParam, name, 64) &&
        lstrcmpW(name, VORLINT_OVERLAY_CLASS) == 0)
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
std::map<WPARAM, LONG> keypadDiscarded;  // key presses, by virtual key

bool IsKeypadKey(WPARAM key)
{
    return key >= VK_NUMPAD0 && key <= VK_DIVIDE;
}

// An application's own hook that discards a message by making it WM_NULL.
LRESULT CALLBACK DiscardKeypad(int code, WPARAM removal, LPARAM lParam)
{
    MSG* msg = (MSG*)lParam;
    if (code == HC_ACTION && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
        IsKeypadKey(msg->wParam)) {
        if (msg->message == WM_KEYDOWN && removal == PM_REMOVE) {
            EnterCriticalSection(&countsLock);
            keypadDiscarded[msg->wParam]++;
            LeaveCriticalSection(&countsLock);
        }
        msg->message = WM_NULL;
    }
    return CallNextHookEx(keypadHook, code, removal, lParam);
}

HWND MakeWindow(const wchar_t* title, int x, int y);

// Private bytes or resident set, as the system reports them.
LRESULT MemoryKb(TargetMemory which)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&counters,
                                 sizeof(counters)))
        return -1;
    return (LRESULT)((which == MEMORY_PRIVATE ? counters.PrivateUsage : counters.WorkingSetSize) /
                     1024);
}

// Another party's subclass: it passes everything on to what it replaced.
LRESULT CALLBACK Foreign(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    EnterCriticalSection(&countsLock);
    WNDPROC next = underForeign[window];
    foreignCounts[window][message]++;
    // Released before calling on: the next procedure may enter a modal loop, and holding the lock
    // through it would stall windows of other threads.
    LeaveCriticalSection(&countsLock);
    return CallWindowProcW(next, window, message, wParam, lParam);
}

// A modal loop inside the window's own procedure, as an application opens
// one from a caption click; it ends at TARGET_END_MODAL.
void OpenModal(HWND window, LPARAM kind)
{
    // Raised before the loop and lowered after it. The loop itself dispatches messages, so
    // TARGET_MODAL_OPEN can be answered while it runs and then reads nonzero.
    InterlockedIncrement(&modalOpen);
    if (kind == MODAL_MESSAGE_BOX) {
        MessageBoxW(window, L"modal", TARGET_MODAL_TITLE, MB_OK);
    } else {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 1, L"first");
        AppendMenuW(menu, MF_STRING, 2, L"second");
        RECT at;
        GetWindowRect(window, &at);
        // Returns only once the menu has closed, so the menu can be destroyed right after.
        // TPM_RETURNCMD hands back the choice instead of sending WM_COMMAND, and the choice is
        // ignored here.
        TrackPopupMenu(menu, TPM_RETURNCMD, at.left + 40, at.top + 60, 0, window, nullptr);
        DestroyMenu(menu);
    }
    InterlockedDecrement(&modalOpen);
}

BOOL CALLBACK CloseModalBox(HWND window, LPARAM)
{
    wchar_t title[64] = {};
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The title alone could match a box of another process or thread. EndDialog has to act on a
    // box whose loop runs on the calling thread, so both are checked too.
    if (process == GetCurrentProcessId() && GetWindowTextW(window, title, 64) &&
        lstrcmpW(title, TARGET_MODAL_TITLE) == 0 &&
        GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        EndDialog(window, IDOK);
    // Continues the enumeration after a match, so nested boxes of this thread are all told to end.
    return TRUE;
}

// Covers both modal kinds without knowing which is open: boxes are found by title, and EndMenu
// closes the calling thread's menu. It must therefore run on the thread that owns the loop, which
// is why TARGET_END_MODAL goes to the window itself.
void EndModal()
{
    EnumWindows(CloseModalBox, 0);
    EndMenu();
}

// A command that arrives while an earlier one's frame is still above it on
// the stack came inside that one: frames at or below this one have returned.
// Under countsLock.
void NoteCommand(UINT_PTR frame)
{
    std::vector<UINT_PTR>& frames = commandFrames[GetCurrentThreadId()];
    while (!frames.empty() && frames.back() <= frame)
        frames.pop_back();
    frames.push_back(frame);
    if ((LONG)frames.size() > deepestCommands)
        deepestCommands = (LONG)frames.size();
}

// Before any window procedure, ours or the window's own: every message sent
// at the same level comes through at the same depth of the stack.
LRESULT CALLBACK WatchCommands(int code, WPARAM wParam, LPARAM lParam)
{
    volatile char frame = 0;
    const CWPSTRUCT* sent = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && sent != nullptr && hookMessage != 0 &&
        sent->message == hookMessage) {
        EnterCriticalSection(&countsLock);
        NoteCommand((UINT_PTR)&frame);
        LeaveCriticalSection(&countsLock);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counting comes before any handling, so messages answered below without reaching
    // DefWindowProcW are counted as well.
    EnterCriticalSection(&countsLock);
    counts[window][message]++;
    if (message == WM_NCPAINT)
        lastNcPaint[window] = wParam;
    LeaveCriticalSection(&countsLock);
    // A window belongs to the thread that creates it. Handling the request in this procedure puts
    // the new window on this window's thread, whichever thread sent it.
    if (message == TARGET_MAKE_WINDOW_HERE)
        return (LRESULT)MakeWindow(L"Vorlint thread sibling", 350, 450);
    if (message == TARGET_END_MODAL) {
        EndModal();
        return 1;
    }
    if (message == WM_NCLBUTTONDOWN) {
        EnterCriticalSection(&countsLock);
        // Taken and erased in one locked step, so a request serves one click only. With no request
        // the lookup yields 0, and the erase removes the entry it just created.
        const LPARAM kind = modalAtClick[window];
        modalAtClick.erase(window);
        LeaveCriticalSection(&countsLock);
        if (kind != 0) {
            OpenModal(window, kind);
            // DefWindowProcW is skipped, so the default caption click, with its own move loop,
            // does not follow the modal one.
            return 0;
        }
    }
    // Only the main window ends its message loop; closing another window leaves the target
    // running.
    if (message == WM_DESTROY && window == mainWindow)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* title, int x, int y)
{
    HWND window = CreateWindowExW(0, TARGET_CLASS, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                  500, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Sends the pending WM_PAINT at once, so the first paint is already recorded when the handle
    // is returned.
    UpdateWindow(window);
    return window;
}

// A caption the application draws itself: its band and its three caption
// buttons at the top right, hit-tested and, where it tells, named by it.
bool RemovesFrame(WPARAM kind)
{
    // The KIND_OWN_CLASS kinds are absent here: they keep the standard frame and are set apart by
    // their class name.
    return kind == KIND_OWN_CAPTION_TELLS || kind == KIND_OWN_CAPTION_SILENT ||
           kind == KIND_OWN_CAPTION_TELLS_MIRRORED;
}

bool TellsButtons(WPARAM kind)
{
    // Independent of RemovesFrame: KIND_OWN_CLASS_TELLS answers for its buttons while keeping its
    // frame, and KIND_OWN_CAPTION_SILENT removes the frame but does not answer.
    return kind == KIND_OWN_CAPTION_TELLS || kind == KIND_OWN_CLASS_TELLS ||
           kind == KIND_OWN_CAPTION_TELLS_MIRRORED;
}

void PaintOwnCaption(HWND window)
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it WM_PAINT would be generated again
    // and again.
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH band = CreateSolidBrush(RGB(0x20, 0x30, 0x40));
    HBRUSH buttons = CreateSolidBrush(RGB(0xC0, 0x40, 0x40));
    RECT top = {0, 0, client.right, OWN_BAND_HEIGHT};
    FillRect(dc, &top, band);
    // Client coordinates of a mirrored window run from the right edge, so the same rectangle lands
    // at the top left on the screen there.
    RECT own = {client.right - OWN_BUTTONS * OWN_BUTTON_WIDTH, 0, client.right, OWN_BAND_HEIGHT};
    FillRect(dc, &own, buttons);
    RECT rest = {0, OWN_BAND_HEIGHT, client.right, client.bottom};
    FillRect(dc, &rest, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DeleteObject(band);
    DeleteObject(buttons);
    EndPaint(window, &ps);
}

// On the screen: the client's top right, or its top left where it is mirrored.
void AnswerTitleBar(HWND window, TITLEBARINFOEX* info)
{
    RECT client, at;
    GetClientRect(window, &client);
    GetWindowRect(window, &at);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);  // a mirrored client's origin is its right edge
    const bool mirrored = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    // Gives the right edge of the button block. Mirrored, with origin.x 750 and client.right 500,
    // the client's left edge is 750 - 500 = 250, and the block ends its own width to the right of
    // that. Unmirrored, with origin.x 250, the block ends at 250 + 500 = 750.
    const LONG right = mirrored ? origin.x - client.right + OWN_BUTTONS * OWN_BUTTON_WIDTH
                                : origin.x + client.right;
    for (int i = 0; i < 3; ++i) {
        const LONG left = right - (OWN_BUTTONS - i) * OWN_BUTTON_WIDTH;
        // Maps i = 0, 1, 2 to entries 2, 3, 5: minimize, maximize and close. Entry 4 is the help
        // button, which this caption does not have.
        info->rgrect[i == 2 ? 5 : 2 + i] =
            RECT{left, origin.y, left + OWN_BUTTON_WIDTH, origin.y + OWN_BAND_HEIGHT};
    }
}

LRESULT CALLBACK OwnCaption(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The kind must be stored at WM_NCCREATE, because WM_NCCALCSIZE follows during creation and
    // already depends on it. Messages before this one read kind 0. The message still goes on to
    // the default procedure, whose answer lets creation continue.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          (LONG_PTR)((CREATESTRUCTW*)lParam)->lpCreateParams);
    const WPARAM kind = (WPARAM)GetWindowLongPtrW(window, GWLP_USERDATA);
    switch (message) {
    case WM_NCCALCSIZE:
        if (RemovesFrame(kind))
            return 0;  // the client takes the whole window, at its making too
        break;
    case WM_NCHITTEST: {
        // The casts to SHORT keep negative coordinates, which occur on monitors left of or above
        // the primary one.
        POINT p = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        ScreenToClient(window, &p);
        RECT client;
        GetClientRect(window, &client);
        if (!RemovesFrame(kind) || p.y < 0 || p.y >= OWN_BAND_HEIGHT)
            break;
        // The whole button block answers HTCLOSE, whichever button is under the point.
        // ScreenToClient mirrors x where the window is mirrored, so one comparison serves both
        // layouts.
        return p.x >= client.right - OWN_BUTTONS * OWN_BUTTON_WIDTH ? HTCLOSE : HTCAPTION;
    }
    case WM_GETTITLEBARINFOEX:
        // A silent kind falls through to Recording, where the request is counted and left to the
        // default procedure. An answered request returns from here and is not counted.
        if (!TellsButtons(kind))
            break;
        AnswerTitleBar(window, (TITLEBARINFOEX*)lParam);
        return 0;
    case WM_PAINT: PaintOwnCaption(window); return 0;
    }
    return Recording(window, message, wParam, lParam);
}

HWND MakeOwnCaption(WPARAM kind)
{
    // Both classes share the OwnCaption procedure and differ in name only, so the kind has to
    // travel as the creation parameter.
    const wchar_t* className =
        kind == KIND_OWN_CLASS_SILENT || kind == KIND_OWN_CLASS_TELLS ? KNOWN_OWN_CAPTION_CLASS
                                                                      : OWN_CAPTION_CLASS;
    const DWORD exStyle = kind == KIND_OWN_CAPTION_TELLS_MIRRORED ? WS_EX_LAYOUTRTL : 0;
    HWND window = CreateWindowExW(exStyle, className, L"Vorlint own caption",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 250, 250, 500, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), (LPVOID)kind);
    // These windows have no child; clearing it keeps TARGET_KIND_CHILD from returning the child of
    // an earlier kind.
    kindChild = nullptr;
    UpdateWindow(window);
    return window;
}

HWND MakeKind(WPARAM kind)
{
    // Relies on the numbering: kinds from KIND_OWN_CAPTION_TELLS upward are own-caption windows,
    // so a kind meant for the switch below needs a smaller value.
    if (kind >= KIND_OWN_CAPTION_TELLS)
        return MakeOwnCaption(kind);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, exStyle = 0;
    const wchar_t* title = L"Vorlint kind window";
    HWND parent = nullptr;
    // Holds edges, not a size: the default is 500 by 300 at (250, 250). The plain child's edges
    // give 480 by 200 at (0, 40) in the main window's client area.
    RECT at = {250, 250, 750, 550};
    switch (kind) {
    case KIND_NO_CAPTION: style = WS_POPUP | WS_VISIBLE | WS_BORDER; break;
    case KIND_TOOL: exStyle = WS_EX_TOOLWINDOW; break;
    case KIND_MIRRORED: exStyle = WS_EX_LAYOUTRTL; break;
    case KIND_EMPTY_TITLE: title = L""; break;
    case KIND_HASH_TITLE: title = L"#private"; break;
    case KIND_PLAIN_CHILD:
        style = WS_CHILD | WS_VISIBLE;
        parent = mainWindow;
        at = {0, 40, 480, 240};
        break;
    default: break;
    }
    HWND window = CreateWindowExW(exStyle, TARGET_CLASS, title, style, at.left, at.top,
                                  at.right - at.left, at.bottom - at.top, parent, nullptr,
                                  instance, nullptr);
    // Over the whole caption row, wherever the button's corner would be.
    RECT client;
    GetClientRect(window, &client);
    kindChild = CreateWindowExW(0, TARGET_CLASS, L"kind child", WS_CHILD | WS_VISIBLE, 0, 0,
                                client.right, 60, window, nullptr, instance, nullptr);
    UpdateWindow(window);
    return window;
}

// A window that Windows 10 would draw with its wide caption buttons: its
// procedure answers WM_GETTITLEBARINFOEX and hit-tests those buttons as the
// default procedure there does, and paints them over the frame Wine draws.
Windows10Caption CaptionOf(HWND window)
{
    // Everything is read afresh on each call, so the result follows moves, style changes and
    // zooming. Painting, hit-testing and the title bar answer all use it and so agree on where the
    // buttons are.
    RECT at = {};
    GetWindowRect(window, &at);
    return Windows10CaptionOf(at, (DWORD)GetWindowLongW(window, GWL_STYLE),
                              (DWORD)GetWindowLongW(window, GWL_EXSTYLE), IsZoomed(window) != FALSE,
                              WindowDpi(window), GetSystemMetrics(SM_CYCAPTION));
}

UINT_PTR AnswersOf(HWND window)
{
    // Without the property this is 0, meaning nothing is answered; that is the case while the
    // window is still being created.
    return (UINT_PTR)GetPropW(window, STANDIN_PROPERTY);
}

void PaintWindows10Buttons(HWND window)
{
    const Windows10Caption c = CaptionOf(window);
    RECT at = {};
    GetWindowRect(window, &at);
    const bool mirrored = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    HDC dc = GetWindowDC(window);
    if (dc == nullptr)
        return;
    HBRUSH face = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    HPEN glyph = CreatePen(PS_SOLID, 1, RGB(0x10, 0x10, 0x10));
    HGDIOBJ oldPen = SelectObject(dc, glyph);
    for (int i = W10_MINIMIZE; i <= W10_CLOSE; ++i) {
        if (c.states[i] & STATE_SYSTEM_INVISIBLE)
            continue;
        RECT r = c.buttons[i];
        // The rectangles are in screen coordinates, while a window DC starts at the window's own
        // corner.
        OffsetRect(&r, -at.left, -at.top);
        if (mirrored) {  // the window DC paints from the right edge
            // Reflects the rectangle within the window width. With width 560, a button at 420 to
            // 466 becomes 94 to 140. The new left is worked out first, because r.right is
            // overwritten next.
            const LONG width = at.right - at.left, left = width - r.right;
            r.right = width - r.left;
            r.left = left;
        }
        FillRect(dc, &r, face);
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, d = 5;
        if (i == W10_MINIMIZE) {
            MoveToEx(dc, cx - d, cy, nullptr);
            // LineTo leaves out its end point, hence the extra 1: with d = 5 the line covers cx -
            // 5 to cx + 5, 11 pixels. Rectangle leaves out its right and bottom edges likewise.
            LineTo(dc, cx + d + 1, cy);
        } else if (i == W10_MAXIMIZE) {
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, cx - d, cy - d, cx + d + 1, cy + d + 1);
            SelectObject(dc, oldBrush);
        } else if (i == W10_CLOSE) {
            MoveToEx(dc, cx - d, cy - d, nullptr);
            LineTo(dc, cx + d + 1, cy + d + 1);
            MoveToEx(dc, cx + d, cy - d, nullptr);
            LineTo(dc, cx - d - 1, cy + d + 1);
        } else {
            SetBkMode(dc, TRANSPARENT);
            RECT text = r;
            DrawTextW(dc, L"?", 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // The old pen goes back first, since a pen still selected into a DC cannot be properly
    // deleted.
    SelectObject(dc, oldPen);
    DeleteObject(glyph);
    DeleteObject(face);
    ReleaseDC(window, dc);
}

LRESULT CALLBACK Windows10Window(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETTITLEBARINFOEX: {
        if (!(AnswersOf(window) & STANDIN_TITLE_BAR))
            break;  // as Wine's default procedure: unanswered (and counted there)
        EnterCriticalSection(&countsLock);
        counts[window][message]++;  // the times it was asked
        LeaveCriticalSection(&countsLock);
        TITLEBARINFOEX* info = (TITLEBARINFOEX*)lParam;
        const Windows10Caption c = CaptionOf(window);
        for (int i = W10_MINIMIZE; i <= W10_CLOSE; ++i) {
            info->rgrect[i] = c.buttons[i];
            info->rgstate[i] = c.states[i];
        }
        return 0;
    }
    case WM_NCHITTEST: {
        const POINT p = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        const Windows10Caption c = CaptionOf(window);
        static const LRESULT codes[6] = {0, 0, HTMINBUTTON, HTMAXBUTTON, HTHELP, HTCLOSE};
        for (int i = W10_MINIMIZE; i <= W10_CLOSE; ++i)
            if (!(c.states[i] & STATE_SYSTEM_INVISIBLE) && PtInRect(&c.buttons[i], p))
                return codes[i];
        break;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT: {
        const LRESULT answer = Recording(window, message, wParam, lParam);
        PaintWindows10Buttons(window);
        return answer;
    }
    }
    return Recording(window, message, wParam, lParam);
}

HWND MakeWindows10(WPARAM request)
{
    // The request is packed: the low byte holds the STANDIN_ answers, the next byte the window's
    // shape, and W10_NARROW is tested as a flag. For example, 0x0201 gives answers 1 and shape 2.
    const UINT_PTR answers = request & 0xFF;
    DWORD style = WS_OVERLAPPEDWINDOW, exStyle = 0;
    switch ((request >> 8) & 0xFF) {
    case W10_MIRRORED: exStyle = WS_EX_LAYOUTRTL; break;
    case W10_CLOSE_ONLY: style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
    case W10_WITH_HELP:
        // Minimize and maximize boxes are left out because WS_EX_CONTEXTHELP does not show its
        // button together with them.
        style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        exStyle = WS_EX_CONTEXTHELP | WS_EX_DLGMODALFRAME;
        break;
    case W10_TOOL: exStyle = WS_EX_TOOLWINDOW; break;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // The narrow width scales with the screen: at 144 dpi it is 250 * 144 / 96 = 375 pixels. The
    // wide one stays 560 at any dpi.
    const int width = (request & W10_NARROW) ? MulDiv(250, dpi, 96) : 560;
    HWND window = CreateWindowExW(exStyle, W10_CLASS, L"Vorlint Windows 10 window", style, 200,
                                  200, width, 320, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    // The window is created hidden so that the property is in place before it is first shown and
    // painted.
    SetPropW(window, STANDIN_PROPERTY, (HANDLE)answers);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

// In the desktop's lock-free corner, shown without taking the focus.
HWND MakeCornerWindow(const wchar_t* title)
{
    const RECT& r = kLockFreeCorner;
    HWND window = CreateWindowExW(0, TARGET_CLASS, title, WS_OVERLAPPEDWINDOW, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return window;
}

// A thread that keeps its window until told to end, and then ends without
// destroying it.
DWORD WINAPI KeptThread(LPVOID parameter)
{
    HWND* out = (HWND*)parameter;
    HWND window = MakeWindow(L"Vorlint kept thread", 300, 300);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the answer
    InterlockedExchangePointer((PVOID*)out, window);
    // WM_QUIT, posted by TARGET_END_KEPT_THREADS, makes GetMessageW return 0; an error returns -1.
    // Both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

struct HungChild {
    HWND parent;
    HWND child;
    HANDLE made;
};

// A child over the parent's caption's right end, where the button's corner
// lies, on a thread that then waits for good without taking a message.
DWORD WINAPI HungChildThread(LPVOID parameter)
{
    HungChild& h = *(HungChild*)parameter;
    RECT client = {};
    GetClientRect(h.parent, &client);
    h.child = CreateWindowExW(WS_EX_NOPARENTNOTIFY, TARGET_CLASS, L"hung child",
                              WS_CHILD | WS_VISIBLE, client.right - 250, 0, 240, 24, h.parent,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    SetEvent(h.made);
    WaitForSingleObject(hungForGood, INFINITE);
    return 0;
}

// Sent messages are taken while the event is awaited: making a child of a
// window of this thread may send to it.
void AwaitTakingSends(HANDLE event)
{
    const DWORD end = GetTickCount() + 10000;
    while (MsgWaitForMultipleObjects(1, &event, FALSE, 100, QS_SENDMESSAGE) != WAIT_OBJECT_0 &&
           (LONG)(end - GetTickCount()) > 0) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

HWND MakeHungChild(HWND parent)
{
    if (hungForGood == nullptr)
        hungForGood = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static HungChild h;  // the thread reads it after the answer
    h = HungChild{parent, nullptr, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, HungChildThread, &h, 0, nullptr);
    if (thread == nullptr)
        return nullptr;
    CloseHandle(thread);
    AwaitTakingSends(h.made);
    CloseHandle(h.made);
    return h.child;
}

// Windows that a thread keeps; told to, it goes into the loader and stays
// there, taking the loader lock again and again without a message, until told
// to leave.
DWORD WINAPI LoaderThread(LPVOID parameter)
{
    const int count = (int)(INT_PTR)parameter;
    for (int i = 0; i < count; ++i) {
        HWND made = CreateWindowExW(0, TARGET_CLASS, L"Vorlint loader window",
                                    WS_OVERLAPPEDWINDOW, 20 + (i % 8) * 150, 20 + (i / 8) * 45,
                                    150, 45, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(made, SW_SHOWNOACTIVATE);
        EnterCriticalSection(&countsLock);
        loaderWindows.push_back(made);
        LeaveCriticalSection(&countsLock);
    }
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the answer
    InterlockedExchange((LONG*)&loaderThread, (LONG)GetCurrentThreadId());
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == TARGET_TIMED_UNLOAD) {
            InterlockedExchange(&inLoader, 1);
            while (!leaveLoader)
                FreeLibrary(LoadLibraryW(L"kernel32.dll"));
            InterlockedExchange(&inLoader, 0);
            continue;
        }
        DispatchMessageW(&msg);
    }
    return 0;
}

LRESULT MakeLoaderWindows(int count)
{
    if (loaderThread != 0)
        return 0;
    HANDLE thread = CreateThread(nullptr, 0, LoaderThread, (LPVOID)(INT_PTR)count, 0, nullptr);
    if (thread == nullptr)
        return 0;
    CloseHandle(thread);
    for (int i = 0; i < 1000 && InterlockedCompareExchange((LONG*)&loaderThread, 0, 0) == 0; ++i)
        Sleep(10);
    EnterCriticalSection(&countsLock);
    const LRESULT made = (LRESULT)loaderWindows.size();
    LeaveCriticalSection(&countsLock);
    return made;
}

// The longest FreeLibrary, in microseconds, while the loader thread takes the
// loader lock over and over: the one that unmaps runs the library's detach.
LRESULT TimedUnload()
{
    Sleep(LIBRARY_SETTLE_WAIT_MS);  // the library's own reference goes first
    InterlockedExchange(&leaveLoader, 0);
    if (loaderThread == 0 || !PostThreadMessageW(loaderThread, TARGET_TIMED_UNLOAD, 0, 0))
        return -1;
    for (int i = 0; i < 500 && InterlockedCompareExchange(&inLoader, 0, 0) == 0; ++i)
        Sleep(10);
    Sleep(20);
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    LONGLONG longest = 0;
    HMODULE module;
    for (int freed = 0; (module = GetModuleHandleW(VORLINT_LIBRARY_FILE)) != nullptr &&
                        freed < 100; ++freed) {
        libraryModule = module;
        QueryPerformanceCounter(&before);
        FreeLibrary(module);
        QueryPerformanceCounter(&after);
        longest = std::max(longest, after.QuadPart - before.QuadPart);
    }
    InterlockedExchange(&leaveLoader, 1);
    if (GetModuleHandleW(VORLINT_LIBRARY_FILE) != nullptr)
        return -1;
    return (LRESULT)(longest * 1000000 / frequency.QuadPart);
}

// Publishes its window through the pointer, which is threadWindow, and then serves that window's
// messages. No request tells this thread to end.
DWORD WINAPI SecondThread(LPVOID parameter)
{
    HWND* out = (HWND*)parameter;
    *out = MakeWindow(L"Vorlint second thread", 300, 500);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

LRESULT CALLBACK Control(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TARGET_MAIN: return (LRESULT)mainWindow;
    case TARGET_NEW_KIND: return (LRESULT)MakeKind(wParam);
    case TARGET_NEW_W10: return (LRESULT)MakeWindows10(wParam);
    case TARGET_DWMAPI_FROM_OWN_FOLDER: {
        wchar_t own[MAX_PATH] = {}, dwm[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, own, MAX_PATH);
        HMODULE loaded = GetModuleHandleW(L"dwmapi.dll");
        if (loaded == nullptr || !GetModuleFileNameW(loaded, dwm, MAX_PATH))
            return 0;
        *(wcsrchr(own, L'\\') + 1) = 0;
        *(wcsrchr(dwm, L'\\') + 1) = 0;
        return lstrcmpiW(own, dwm) == 0;
    }
    case TARGET_STANDIN_LOADED:
        return standIn != nullptr && GetModuleHandleW(L"dwmapi.dll") == standIn;
    case TARGET_KIND_CHILD: return (LRESULT)kindChild;
    case TARGET_THREAD_NEW_WINDOW:
        return threadWindow ? SendMessageW(threadWindow, TARGET_MAKE_WINDOW_HERE, 0, 0) : 0;
    case TARGET_WINDOW_COUNT: {
        EnterCriticalSection(&countsLock);
        LRESULT n = counts[(HWND)wParam][(UINT)lParam];
        LeaveCriticalSection(&countsLock);
        return n;
    }
    case TARGET_OWN_PROC:
        return (WNDPROC)GetWindowLongPtrW((HWND)wParam, GWLP_WNDPROC) == mainProc;
    case TARGET_SUBCLASS_ON_TOP: {
        HWND target = (HWND)wParam;
        EnterCriticalSection(&countsLock);
        underForeign[target] = (WNDPROC)GetWindowLongPtrW(target, GWLP_WNDPROC);
        LeaveCriticalSection(&countsLock);
        SetWindowLongPtrW(target, GWLP_WNDPROC, (LONG_PTR)Foreign);
        return 1;
    }
    case TARGET_CHILD: return (LRESULT)childWindow;
    case TARGET_FREE_ONCE: {
        HMODULE module = GetModuleHandleW(VORLINT_LIBRARY_FILE);
        if (module == nullptr)
            return 0;
        libraryModule = module;
        FreeLibrary(module);
        return 1;
    }
    case TARGET_MODAL_AT_CLICK:
        EnterCriticalSection(&countsLock);
        modalAtClick[(HWND)wParam] = lParam;
        LeaveCriticalSection(&countsLock);
        return 1;
    case TARGET_MODAL_OPEN: return modalOpen;
    case TARGET_MESSAGE_BOX: OpenModal(mainWindow, MODAL_MESSAGE_BOX); return 0;
    case TARGET_FOREIGN_ON_TOP:
        return (WNDPROC)GetWindowLongPtrW((HWND)wParam, GWLP_WNDPROC) == Foreign;
    case TARGET_FOREIGN_COUNT: {
        EnterCriticalSection(&countsLock);
        LRESULT n = foreignCounts[(HWND)wParam][(UINT)lParam];
        LeaveCriticalSection(&countsLock);
        return n;
    }
    case TARGET_FOREIGN_OFF: {
        HWND target = (HWND)wParam;
        EnterCriticalSection(&countsLock);
        WNDPROC saved = underForeign[target];
        LeaveCriticalSection(&countsLock);
        SetWindowLongPtrW(target, GWLP_WNDPROC, (LONG_PTR)saved);
        return 1;
    }
    case TARGET_KEPT_THREAD_WINDOW: {
        HWND made = nullptr;
        DWORD id = 0;
        HANDLE thread = CreateThread(nullptr, 0, KeptThread, &made, 0, &id);
        if (thread == nullptr)
            return 0;
        for (int i = 0; i < 500 && InterlockedCompareExchangePointer((PVOID*)&made, nullptr,
                                                                     nullptr) == nullptr; ++i)
            Sleep(10);
        keptThreads.push_back(thread);
        keptThreadIds.push_back(id);
        return (LRESULT)made;
    }
    case TARGET_END_KEPT_THREADS: {
        LRESULT ended = 0;
        for (size_t i = 0; i < keptThreads.size(); ++i) {
            PostThreadMessageW(keptThreadIds[i], WM_QUIT, 0, 0);
            if (WaitForSingleObject(keptThreads[i], 5000) == WAIT_OBJECT_0)
                ++ended;
            CloseHandle(keptThreads[i]);
        }
        keptThreads.clear();
        keptThreadIds.clear();
        return ended;
    }
    case TARGET_COUNT:
    case TARGET_CHILD_COUNT: {
        EnterCriticalSection(&countsLock);
        LRESULT n = counts[message == TARGET_COUNT ? mainWindow : childWindow][(UINT)wParam];
        LeaveCriticalSection(&countsLock);
        return n;
    }
    case TARGET_ORIGINAL_PROCS:
        return ((WNDPROC)GetWindowLongPtrW(mainWindow, GWLP_WNDPROC) == mainProc ? 1 : 0) |
               (childWindow && (WNDPROC)GetWindowLongPtrW(childWindow, GWLP_WNDPROC) == childProc
                    ? 2 : 0) |
               (threadWindow && (WNDPROC)GetWindowLongPtrW(threadWindow, GWLP_WNDPROC) == mainProc
                    ? 4 : 0);
    case TARGET_MODULE_LOADED:
        if (HMODULE module = GetModuleHandleW(VORLINT_LIBRARY_FILE))
            libraryModule = module;
        return GetModuleHandleW(VORLINT_LIBRARY_FILE) != nullptr;
    case TARGET_OVERLAY_CLASS: {
        WNDCLASSEXW overlayClass = {};
        overlayClass.cbSize = sizeof(overlayClass);
        return libraryModule &&
               GetClassInfoExW(libraryModule, VORLINT_OVERLAY_CLASS, &overlayClass) != FALSE;
    }
    case TARGET_FREE_LIBRARY: {
        // Freed more often than it was loaded: a thread of the library's own
        // that is settling before it drops its reference is let end first.
        Sleep(LIBRARY_SETTLE_WAIT_MS);
        int freed = 0;
        HMODULE module;
        while ((module = GetModuleHandleW(VORLINT_LIBRARY_FILE)) != nullptr && freed < 100) {
            libraryModule = module;
            FreeLibrary(module);
            ++freed;
        }
        return freed;
    }
    case TARGET_HANG: Sleep((DWORD)wParam); return 0;
    case TARGET_DEEPEST_COMMANDS: {
        EnterCriticalSection(&countsLock);
        const LRESULT deepest = deepestCommands;
        LeaveCriticalSection(&countsLock);
        return deepest;
    }
    case TARGET_HUNG_CHILD: return (LRESULT)MakeHungChild((HWND)wParam);
    case TARGET_LOADER_WINDOWS: return MakeLoaderWindows((int)wParam);
    case TARGET_LOADER_WINDOW: {
        EnterCriticalSection(&countsLock);
        const LRESULT window = wParam < loaderWindows.size() ? (LRESULT)loaderWindows[wParam] : 0;
        LeaveCriticalSection(&countsLock);
        return window;
    }
    case TARGET_TIMED_UNLOAD: return TimedUnload();
    case TARGET_APARTMENT: {
        const HRESULT answer = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(answer))
            CoUninitialize();  // the question leaves the thread as it was
        return answer;
    }
    case TARGET_SHARE_ENTRIES: {
        HMENU menu = GetSystemMenu((HWND)wParam, FALSE);
        LRESULT ours = 0;
        for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
            const UINT id = GetMenuItemID(menu, i);
            ours += id >= SHARE_ENTRY_BASE && id < SHARE_ENTRY_END;
        }
        return ours;
    }
    case TARGET_NEW_WINDOW: return (LRESULT)MakeWindow(L"Vorlint later window", 200, 200);
    case TARGET_NEW_WINDOW_AT: {
        HWND made = CreateWindowExW(0, TARGET_CLASS, L"Vorlint row window", WS_OVERLAPPEDWINDOW,
                                    (short)LOWORD(wParam), (short)HIWORD(wParam),
                                    LOWORD(lParam), HIWORD(lParam), nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        ShowWindow(made, SW_SHOWNOACTIVATE);
        UpdateWindow(made);
        return (LRESULT)made;
    }
    case TARGET_LAST_NCPAINT: return (LRESULT)lastNcPaint[(HWND)wParam];
    case TARGET_CLEAR:
        EnterCriticalSection(&countsLock);
        counts.clear();
        foreignCounts.clear();
        lastNcPaint.clear();
        LeaveCriticalSection(&countsLock);
        return 0;
    case TARGET_CREATE_OBJECTS: {
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        HMENU menu = CreateMenu();
        LRESULT ok = brush && menu;
        if (brush) DeleteObject(brush);
        if (menu) DestroyMenu(menu);
        return ok;
    }
    case TARGET_GDI_OBJECTS: return GdiObjectsHeld();
    case TARGET_MEMORY_KB: return MemoryKb((TargetMemory)wParam);
    case TARGET_KEYPAD_DISCARDED: {
        LONG presses = 0;
        EnterCriticalSection(&countsLock);
        for (const auto& key : keypadDiscarded)
            if (wParam == 0 || key.first == wParam)
                presses += key.second;
        LeaveCriticalSection(&countsLock);
        return presses;
    }
    case TARGET_THREAD_WINDOW: {
        if (!threadWindow) {
            HANDLE thread = CreateThread(nullptr, 0, SecondThread, &threadWindow, 0, nullptr);
            for (int i = 0; i < 500 && !threadWindow; ++i)
                Sleep(10);
            CloseHandle(thread);
        }
        return (LRESULT)threadWindow;
    }
    case TARGET_HOOK_PASSING_NOTHING:
        if (passingNothing)
            UnhookWindowsHookEx(passingNothing);
        passingNothing = wParam ? SetWindowsHookExW(WH_CALLWNDPROCRET, PassNothing, nullptr,
                                                    GetCurrentThreadId())
                                : nullptr;
        return passingNothing != nullptr || wParam == 0;
    case TARGET_IME: {
        HIMC context = ImmGetContext(mainWindow);
        if (!context)
            return -1;
        if (wParam != 2)
            ImmSetOpenStatus(context, wParam == 1);
        const LRESULT open = ImmGetOpenStatus(context) ? 1 : 0;
        ImmReleaseContext(mainWindow, context);
        return open;
    }
    case TARGET_REFUSE_OVERLAYS:
        if (wParam != 0 && refusingOverlays == nullptr)
            refusingOverlays =
                SetWindowsHookExW(WH_CBT, RefuseOverlays, nullptr, GetCurrentThreadId());
        else if (wParam == 0 && refusingOverlays != nullptr && UnhookWindowsHookEx(refusingOverlays))
            refusingOverlays = nullptr;
        return refusingOverlays != nullptr ? 1 : 0;
    case TARGET_POOL_BLOCKS: {
        LRESULT blocks = 0;
        HANDLE heap = GetProcessHeap();
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heap);
        while (HeapWalk(heap, &entry))
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) && entry.cbData == POOL_BLOCK_BYTES)
                ++blocks;
        HeapUnlock(heap);
        return blocks;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int RunTarget(int argc, wchar_t** argv)
{
    InitializeCriticalSection(&countsLock);
    hookMessage = RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME);
    const wchar_t* title = argv[0];
    bool withChild = false, inCorner = false;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"children")
            withChild = true;
        if (std::wstring(argv[i]) == L"corner")
            inCorner = true;
        if (std::wstring(argv[i]) == L"standin") {  // by its full path, before any window
            wchar_t path[MAX_PATH];
            std::wstring folder(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
            folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
            standIn = LoadLibraryW((folder + STANDIN_FOLDER L"dwmapi.dll").c_str());
        }
        if (std::wstring(argv[i]) == L"sta")
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (std::wstring(argv[i]) == L"mta")
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (std::wstring(argv[i]) == L"keypad")
            keypadHook = SetWindowsHookExW(WH_GETMESSAGE, DiscardKeypad, nullptr, GetCurrentThreadId());
    }

    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Recording;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = TARGET_CLASS;
    RegisterClassW(&wc);
    wc.lpfnWndProc = OwnCaption;
    for (const wchar_t* own : {OWN_CAPTION_CLASS, KNOWN_OWN_CAPTION_CLASS}) {
        wc.lpszClassName = own;
        RegisterClassW(&wc);
    }
    wc.lpfnWndProc = Windows10Window;
    wc.lpszClassName = W10_CLASS;
    RegisterClassW(&wc);
    wc.lpfnWndProc = Control;
    wc.lpszClassName = TARGET_CONTROL_CLASS;
    RegisterClassW(&wc);

    mainWindow = inCorner ? MakeCornerWindow(title) : MakeWindow(title, 120, 120);
    mainProc = (WNDPROC)GetWindowLongPtrW(mainWindow, GWLP_WNDPROC);
    if (withChild) {
        // Over the right end of the caption row, where the button's corner lies.
        RECT client;
        GetClientRect(mainWindow, &client);
        childWindow = CreateWindowExW(0, TARGET_CLASS, L"caption child", WS_CHILD | WS_VISIBLE,
                                      client.right - 250, 0, 240, 24, mainWindow, nullptr,
                                      wc.hInstance, nullptr);
        childProc = (WNDPROC)GetWindowLongPtrW(childWindow, GWLP_WNDPROC);
    }
    SetWindowsHookExW(WH_CALLWNDPROC, WatchCommands, nullptr, GetCurrentThreadId());
    std::wstring controlTitle = std::wstring(title) + L" control";
    controlWindow = CreateWindowExW(0, TARGET_CONTROL_CLASS, controlTitle.c_str(), WS_POPUP, 0, 0,
                                    1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
