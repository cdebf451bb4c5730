/**
 * \file vorlinthook.h
 * \brief vorlinthook.dll: a caption share button for other applications' windows.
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

/** \defgroup hook_commands Hook commands
 * The message the library's exports send to a target window, and its commands.
 * A host does not send these itself: TalmorSetHookWindow and
 * TalmorUnHookWindow do.
 * @{ */
/** Name of the registered window message (RegisterWindowMessageW) that
 * carries the hook commands; its command is in wParam. */
#define VORLINT_HOOK_MESSAGE_NAME L"MSG_HOOK"

#define CAPTION_ON        0x1116 /**< decorate; lParam is the hook handle */
#define CAPTION_ON_FOLLOW 0x1117 /**< decorate, and follow created/activated windows */
#define CAPTION_OFF       0x1118 /**< release the window and the children under its button */
/** @} */

/** \ingroup caption_control
 * Where the system composes window frames (desktop composition, Windows 10
 * and 11), the button is shown in a small window of this class, owned by the
 * decorated window and standing over its caption; a host may leave it out of
 * what it captures or look for it. */
#define VORLINT_OVERLAY_CLASS L"VorlintCaptionOverlay"

/** \defgroup caption_control Caption control
 * Codes in wParam of WM_NULL sent to a window (SendMessage and its kin). A
 * posted or dispatched WM_NULL acts on nothing, whatever its wParam.
 * @{ */
#define CAPTION_QUERY   102 /**< a decorated window answers 1 */
#define CAPTION_REDRAW  104 /**< paint the button now */
#define CAPTION_RESTORE 105 /**< put the original window procedure back */
/** @} */

/** \defgroup notifications Notifications
 * Codes in dwData of the WM_COPYDATA sent to the main window
 * (TalmorSetMainWindow). wParam is the decorated window (null for
 * NOTIFY_STOP_SHARING); cbData is 0 and lpData null. WM_COPYDATA can come from
 * any process: act only on codes 1 to 7 whose wParam is a window you
 * decorated.
 * @{ */
#define NOTIFY_HELP          1 /**< the menu's help entry was chosen */
#define NOTIFY_STOP_WINDOW   2 /**< stop sharing this window (its button or menu) */
#define NOTIFY_START_WINDOW  3 /**< start sharing this window */
#define NOTIFY_PAUSE         4 /**< pause sharing */
#define NOTIFY_RESUME        5 /**< resume sharing */
#define NOTIFY_STOP_SHARING  6 /**< stop sharing altogether; wParam is null */
#define NOTIFY_CHOOSE_WINDOW 7 /**< the user asks to choose another window to share */
/** @} */

/** \defgroup share_states Share states
 * The global share state, set by TalmorSetGlobalScreenShareState and read by
 * every decorated window. State 0 releases every decorated window at its next
 * message.
 * @{ */
#define SHARE_STATE_OFF     0 /**< not sharing: every decorated window releases itself */
#define SHARE_STATE_SHARING 1 /**< sharing */
#define SHARE_STATE_PAUSED  2 /**< sharing, paused */
/** @} */

/** \defgroup ime_off IME-off request
 * Post IME_REQUEST_MESSAGE with wParam IME_OFF and lParam IME_REQUEST_LPARAM
 * to a window of a thread that carries TalmorWindowHookProc: the hook closes
 * that window's IME.
 * @{ */
#define IME_REQUEST_MESSAGE 0x3C15 /**< the message to post */
#define IME_REQUEST_LPARAM  0x414  /**< its lParam */
#define IME_OFF             0x1115 /**< its wParam: close the IME */
/** @} */

/** \defgroup bounds Bounds
 * Bounds the library keeps, in milliseconds. A notification waits for the
 * host at most VORLINT_NOTIFY_TIMEOUT_MS (a hung host is given up at once).
 * Each send of a hook command to its target waits at most
 * VORLINT_SEND_TIMEOUT_MS: TalmorSetHookWindow makes one such send,
 * TalmorUnHookWindow up to VORLINT_UNHOOK_SENDS. A repaint of a window of
 * the repainting thread waits at most VORLINT_REPAINT_TIMEOUT_MS; one of
 * another thread waits for nothing.
 * @{ */
#define VORLINT_NOTIFY_TIMEOUT_MS  3000 /**< a notification's wait for the host */
#define VORLINT_SEND_TIMEOUT_MS    5000 /**< each send of a hook command to its target */
#define VORLINT_UNHOOK_SENDS       3    /**< sends of TalmorUnHookWindow, at most */
#define VORLINT_REPAINT_TIMEOUT_MS 2000 /**< a repaint of a window of the repainting thread */
/** @} */

/** \defgroup outcomes How a command went
 * How a hook command went, in GetLastError after TalmorSetHookWindow or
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
 * (that window only); its checks of each notification stay its own.
 */

/** \defgroup exports Exports
 * The ten exports of vorlinthook.dll and vorlinthook64.dll, and their names
 * for GetProcAddress. The 32-bit vorlinthook.dll exports the caption hook
 * under its stdcall-decorated name; the 64-bit vorlinthook64.dll, whose calls
 * have no decoration, under the plain one. The hook procedures are stdcall
 * (CALLBACK), every other export cdecl.
 * @{ */
#ifdef _WIN64
#define VORLINT_LIBRARY_FILE           L"vorlinthook64.dll"
#define VORLINT_CAPTION_HOOK_PROC_NAME "TalmorWindowCaptionHookProc"
#else
/** The library's file name: vorlinthook.dll, or vorlinthook64.dll in a 64-bit host. */
#define VORLINT_LIBRARY_FILE           L"vorlinthook.dll"
/** The caption hook's exported name: "_TalmorWindowCaptionHookProc@12", or
 * "TalmorWindowCaptionHookProc" in vorlinthook64.dll. */
#define VORLINT_CAPTION_HOOK_PROC_NAME "_TalmorWindowCaptionHookProc@12"
#endif
/** The IME-off hook's exported name, the same in both widths. */
#define VORLINT_IME_HOOK_PROC_NAME     "TalmorWindowHookProc"

/** Kept for hosts written against earlier versions.
 * \return 0, always. */
int     __cdecl TalmorGetButtonStateInfo(void);
/** Sets the global share state that every decorated window reads.
 * \param state SHARE_STATE_OFF (every decorated window releases itself at its
 *        next message), SHARE_STATE_SHARING or SHARE_STATE_PAUSED. */
void    __cdecl TalmorSetGlobalScreenShareState(int state);
/** Gives the library the handle of the IME-off hook (TalmorWindowHookProc)
 * that the host installed, for its calls to CallNextHookEx.
 * \param hook the handle SetWindowsHookExW returned. */
void    __cdecl TalmorSetHookHandle(HHOOK hook);
/** Records the caption hook's handle for a decorated window of this process.
 * \param window a window decorated in this process.
 * \param hook the caption hook on its thread.
 * \param threadId not used; kept for the export's form. */
void    __cdecl TalmorSetHookHandleAndThread(HWND window, HHOOK hook, DWORD threadId);
/** Decorates a window of another application: hooks its thread with the
 * caption hook and puts the share button into its title bar. Sets the share
 * state to SHARE_STATE_SHARING and the two menu switches for every window.
 * \param window the top-level window to decorate.
 * \param followActivation nonzero: also decorate the windows its thread
 *        creates or activates later (CAPTION_ON_FOLLOW).
 * \param windowToggleDisabled nonzero: the menu's per-window entry is grayed.
 * \param pauseItemEnabled nonzero: the menu's pause entry is enabled.
 * \return the target's answer (nonzero: decorated), or 0; GetLastError says
 *         how it went (\ref outcomes). */
LRESULT __cdecl TalmorSetHookWindow(HWND window, BYTE followActivation,
                                    BYTE windowToggleDisabled, BYTE pauseItemEnabled);
/** Names the window that receives the notifications (\ref notifications).
 * \param window a window of the host, or null to switch notifications off; a
 *        handle that is not a window is refused with
 *        ERROR_INVALID_WINDOW_HANDLE. */
void    __cdecl TalmorSetMainWindow(HWND window);
/** Takes the caption hook off a window's record, and off its thread when no
 * other window there holds it, then repaints the window's frame.
 * \param window the window.
 * \return what the repaint answered; 0 for a handle that is not a window. */
LRESULT __cdecl TalmorUnHook(HWND window);
/** Releases a decorated window: the button goes, the window's own procedure
 * comes back and its hook is removed with the last window of its thread.
 * \param window the decorated window.
 * \return the target's answer, or 0; GetLastError says how it went
 *         (\ref outcomes). */
LRESULT __cdecl TalmorUnHookWindow(HWND window);

/** The caption hook, a WH_CALLWNDPROCRET hook that TalmorSetHookWindow puts
 * on the target's thread; exported as VORLINT_CAPTION_HOOK_PROC_NAME.
 * \param code the hook code. \param wParam the hook's wParam.
 * \param lParam a CWPRETSTRUCT.
 * \return what CallNextHookEx returns. */
LRESULT CALLBACK TalmorWindowCaptionHookProc(int code, WPARAM wParam, LPARAM lParam);
/** The IME-off hook, a WH_GETMESSAGE hook that the host installs on a
 * window's thread (\ref ime_off); exported as "TalmorWindowHookProc".
 * \param code the hook code. \param wParam the hook's wParam.
 * \param lParam the MSG.
 * \return 0 for the IME-off request, else what CallNextHookEx returns. */
LRESULT CALLBACK TalmorWindowHookProc(int code, WPARAM wParam, LPARAM lParam);

/** \name Function pointer types, for hosts that load the library at run time
 * @{ */
typedef int     (__cdecl *TalmorGetButtonStateInfoFn)(void);               /**< TalmorGetButtonStateInfo */
typedef void    (__cdecl *TalmorSetGlobalScreenShareStateFn)(int);         /**< TalmorSetGlobalScreenShareState */
typedef void    (__cdecl *TalmorSetHookHandleFn)(HHOOK);                   /**< TalmorSetHookHandle */
typedef void    (__cdecl *TalmorSetHookHandleAndThreadFn)(HWND, HHOOK, DWORD); /**< TalmorSetHookHandleAndThread */
typedef LRESULT (__cdecl *TalmorSetHookWindowFn)(HWND, BYTE, BYTE, BYTE);  /**< TalmorSetHookWindow */
typedef void    (__cdecl *TalmorSetMainWindowFn)(HWND);                    /**< TalmorSetMainWindow */
typedef LRESULT (__cdecl *TalmorUnHookFn)(HWND);                           /**< TalmorUnHook */
typedef LRESULT (__cdecl *TalmorUnHookWindowFn)(HWND);                     /**< TalmorUnHookWindow */
typedef LRESULT (CALLBACK *TalmorHookProcFn)(int, WPARAM, LPARAM);         /**< either hook procedure */
/** @} */
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* VORLINTHOOK_H */
