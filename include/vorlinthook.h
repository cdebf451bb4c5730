/*
 * vorlinthook.dll: a caption share button for other applications' windows.
 *
 * This header is all a host needs. Load the DLL (from one path for every
 * process, so that all of them share one settings block), set the main window
 * that receives notifications, then decorate windows by handle.
 *
 *   TalmorSetMainWindow(hostWindow);
 *   TalmorSetHookWindow(target, follow, toggleDisabled, pauseEnabled);
 *   ... WM_COPYDATA notifications arrive at hostWindow ...
 *   TalmorUnHookWindow(target);
 *
 * Usable from C and C++. The hook procedures use the system's hook-procedure
 * form (stdcall); every other export is cdecl.
 */
#ifndef VORLINTHOOK_H
#define VORLINTHOOK_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Name of the registered window message that carries the hook commands. */
#define VORLINT_HOOK_MESSAGE_NAME L"MSG_HOOK"

/* Hook commands, in wParam of the hook message. */
#define CAPTION_ON        0x1116 /* decorate; lParam is the hook handle */
#define CAPTION_ON_FOLLOW 0x1117 /* decorate, and follow created/activated windows */
#define CAPTION_OFF       0x1118 /* release the window and the children under its button */

/* Where the system composes window frames (desktop composition, Windows 10
 * and 11), the button is shown in a small window of this class, owned by the
 * decorated window and standing over its caption; a host may leave it out of
 * what it captures or look for it. */
#define VORLINT_OVERLAY_CLASS L"VorlintCaptionOverlay"

/* Caption control codes, in wParam of WM_NULL sent to a window; a posted
 * WM_NULL acts on nothing. */
#define CAPTION_QUERY   102 /* a decorated window answers 1 */
#define CAPTION_REDRAW  104 /* paint the button now */
#define CAPTION_RESTORE 105 /* put the original window procedure back */

/* Notification codes: dwData of the WM_COPYDATA sent to the main window.
 * wParam is the decorated window (null for NOTIFY_STOP_SHARING);
 * cbData is 0 and lpData null. */
#define NOTIFY_HELP          1
#define NOTIFY_STOP_WINDOW   2
#define NOTIFY_START_WINDOW  3
#define NOTIFY_PAUSE         4
#define NOTIFY_RESUME        5
#define NOTIFY_STOP_SHARING  6
#define NOTIFY_CHOOSE_WINDOW 7

/* Global share states for TalmorSetGlobalScreenShareState. */
#define SHARE_STATE_OFF     0
#define SHARE_STATE_SHARING 1
#define SHARE_STATE_PAUSED  2

/* IME-off request: post IME_REQUEST_MESSAGE with wParam IME_OFF and lParam
 * IME_REQUEST_LPARAM to a window of a thread that carries TalmorWindowHookProc. */
#define IME_REQUEST_MESSAGE 0x3C15
#define IME_REQUEST_LPARAM  0x414
#define IME_OFF             0x1115

/* Bounds the library keeps, in milliseconds. A notification waits for the
 * host at most VORLINT_NOTIFY_TIMEOUT_MS (a hung host is given up at once).
 * Each send of a hook command to its target waits at most
 * VORLINT_SEND_TIMEOUT_MS: TalmorSetHookWindow makes one such send,
 * TalmorUnHookWindow up to VORLINT_UNHOOK_SENDS. A repaint of a window of
 * the repainting thread waits at most VORLINT_REPAINT_TIMEOUT_MS; one of
 * another thread waits for nothing. */
#define VORLINT_NOTIFY_TIMEOUT_MS  3000
#define VORLINT_SEND_TIMEOUT_MS    5000
#define VORLINT_UNHOOK_SENDS       3
#define VORLINT_REPAINT_TIMEOUT_MS 2000

/* How a hook command went, in GetLastError after TalmorSetHookWindow or
 * TalmorUnHookWindow returns:
 *   ERROR_SUCCESS (0)            the target took it in time; the answer is its
 *   ERROR_TIMEOUT                the target is busy or hung: the command takes
 *                                effect, whole, when it takes messages again
 *   ERROR_INVALID_WINDOW_HANDLE  not a window, the desktop window, a broadcast
 *                                handle, or a window that went meanwhile
 *   ERROR_ACCESS_DENIED          the system refused the send while the window
 *                                exists: it belongs to a process at a higher
 *                                integrity level (an elevated one) than the
 *                                host; nothing is left behind, and the command
 *                                never takes effect
 * Every answer but ERROR_SUCCESS comes with 0.
 * A host that runs elevated gets the notifications of ordinary applications:
 * TalmorSetMainWindow lets WM_COPYDATA through that window's message filter
 * (that window only); its checks of each notification stay its own. */

/* Exported names, for GetProcAddress. The 32-bit vorlinthook.dll exports the
 * caption hook under its stdcall-decorated name; the 64-bit vorlinthook64.dll,
 * whose calls have no decoration, under the plain one. */
#ifdef _WIN64
#define VORLINT_LIBRARY_FILE           L"vorlinthook64.dll"
#define VORLINT_CAPTION_HOOK_PROC_NAME "TalmorWindowCaptionHookProc"
#else
#define VORLINT_LIBRARY_FILE           L"vorlinthook.dll"
#define VORLINT_CAPTION_HOOK_PROC_NAME "_TalmorWindowCaptionHookProc@12"
#endif
#define VORLINT_IME_HOOK_PROC_NAME     "TalmorWindowHookProc"

int     __cdecl TalmorGetButtonStateInfo(void);
void    __cdecl TalmorSetGlobalScreenShareState(int state);
void    __cdecl TalmorSetHookHandle(HHOOK hook);
void    __cdecl TalmorSetHookHandleAndThread(HWND window, HHOOK hook, DWORD threadId);
LRESULT __cdecl TalmorSetHookWindow(HWND window, BYTE followActivation,
                                    BYTE windowToggleDisabled, BYTE pauseItemEnabled);
void    __cdecl TalmorSetMainWindow(HWND window);
LRESULT __cdecl TalmorUnHook(HWND window);
LRESULT __cdecl TalmorUnHookWindow(HWND window);

/* Exported as VORLINT_CAPTION_HOOK_PROC_NAME: a WH_CALLWNDPROCRET hook. */
LRESULT CALLBACK TalmorWindowCaptionHookProc(int code, WPARAM wParam, LPARAM lParam);
/* Exported as "TalmorWindowHookProc": a WH_GETMESSAGE hook, installed by the host. */
LRESULT CALLBACK TalmorWindowHookProc(int code, WPARAM wParam, LPARAM lParam);

/* Function pointer types for hosts that load the library at run time. */
typedef int     (__cdecl *TalmorGetButtonStateInfoFn)(void);
typedef void    (__cdecl *TalmorSetGlobalScreenShareStateFn)(int);
typedef void    (__cdecl *TalmorSetHookHandleFn)(HHOOK);
typedef void    (__cdecl *TalmorSetHookHandleAndThreadFn)(HWND, HHOOK, DWORD);
typedef LRESULT (__cdecl *TalmorSetHookWindowFn)(HWND, BYTE, BYTE, BYTE);
typedef void    (__cdecl *TalmorSetMainWindowFn)(HWND);
typedef LRESULT (__cdecl *TalmorUnHookFn)(HWND);
typedef LRESULT (__cdecl *TalmorUnHookWindowFn)(HWND);
typedef LRESULT (CALLBACK *TalmorHookProcFn)(int, WPARAM, LPARAM);

#ifdef __cplusplus
}
#endif

#endif /* VORLINTHOOK_H */
