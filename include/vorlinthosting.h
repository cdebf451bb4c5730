/**
 * \file vorlinthosting.h
 * \brief Decorating windows of either width: the host's one way in.
 *
 * A library is mapped only into processes of its own width, so a host that
 * loads vorlinthook.dll (32-bit) or vorlinthook64.dll (64-bit) reaches
 * windows of its own width only. A host of either width links
 * libvorlinthosting.a of its width and calls these functions instead of the
 * exports: windows of the host's own width go to the library of that width,
 * loaded in the host's process; windows of the other width go to the bridge
 * program of that width (vorlintbridge64.exe with vorlinthook64.dll beside
 * it, or vorlintbridge32.exe with vorlinthook.dll), which these functions
 * start at first need and which ends with the host.
 * Notifications from windows of both widths reach the main window as the same
 * WM_COPYDATA messages, wParam the window (see vorlinthook.h).
 *
 *   VorlintStart(NULL, NULL);             // the library beside the program
 *   VorlintSetMainWindow(hostWindow);
 *   VorlintSetHookWindow(target, follow, toggleDisabled, pauseEnabled);
 *   ... WM_COPYDATA notifications arrive at hostWindow ...
 *   VorlintUnHookWindow(target);
 *   VorlintStop();
 *
 * The settings (main window, share state, the menu flags) are one set for
 * every window: each call writes them for both widths, and a bridge started
 * later is given them first. Each call answers within the bounds the library
 * keeps for its own (vorlinthook.h: a notification VORLINT_NOTIFY_TIMEOUT_MS,
 * each send to a target VORLINT_SEND_TIMEOUT_MS), plus the bridge's pipe; a
 * window whose width has no library or bridge available answers 0.
 * Call these functions from one thread, the thread of the main window.
 *
 * \anchor hosting_outcomes
 * VorlintSetHookWindow and VorlintUnHookWindow answer as the library's
 * commands do, for windows of either width, with the same last error
 * (vorlinthook.h: 0, ERROR_TIMEOUT, ERROR_INVALID_WINDOW_HANDLE,
 * ERROR_ACCESS_DENIED for a window of an elevated process), and two of
 * their own, each with the answer 0:
 *   ERROR_EXE_MACHINE_TYPE_MISMATCH  the window's process is of a machine we
 *                                    build no library for (a native ARM64
 *                                    one, say): nothing is loaded into it and
 *                                    no bridge is started for it
 *   ERROR_PIPE_NOT_CONNECTED         the window is of the other width and no
 *                                    bridge of that width answered
 * VorlintSetImeHook and VorlintRemoveImeHook refuse such windows the same way.
 * VorlintOutcomeText gives the words a host shows its user for each.
 */
#ifndef VORLINTHOSTING_H
#define VORLINTHOSTING_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Loads the library of the host's width.
 * \param libraryPath the library's path; null: VORLINT_LIBRARY_FILE beside
 *        the host program.
 * \param bridgePath the other width's bridge; null: beside the library, or
 *        where the package puts it: a 32-bit host's in the library's "x64"
 *        folder, a 64-bit host's in the folder above its library.
 * \return FALSE when the library cannot be loaded. */
BOOL    VorlintStart(const wchar_t* libraryPath, const wchar_t* bridgePath);
/** Ends the bridge, if one was started, and frees the library. */
void    VorlintStop(void);

/** TalmorSetMainWindow for both widths.
 * \param window the window that receives every notification, or null. */
void    VorlintSetMainWindow(HWND window);
/** TalmorSetGlobalScreenShareState for both widths.
 * \param state a share state (\ref share_states). */
void    VorlintSetGlobalScreenShareState(int state);
/** TalmorSetHookWindow for a window of either width.
 * \param window the top-level window to decorate.
 * \param followActivation nonzero: also decorate the windows its thread
 *        creates or activates later.
 * \param windowToggleDisabled nonzero: the menu's per-window entry is grayed.
 * \param pauseItemEnabled nonzero: the menu's pause entry is enabled.
 * \return the target's answer, or 0; GetLastError says how it went (above). */
LRESULT VorlintSetHookWindow(HWND window, BYTE followActivation, BYTE windowToggleDisabled,
                             BYTE pauseItemEnabled);
/** TalmorUnHookWindow for a window of either width.
 * \param window the decorated window.
 * \return the target's answer, or 0; GetLastError says how it went (above). */
LRESULT VorlintUnHookWindow(HWND window);

/** Installs TalmorWindowHookProc on the thread of the window (the IME-off
 * service); then post the IME-off request (\ref ime_off) to the window.
 * \param window a window of either width.
 * \return FALSE when the hook could not be installed. */
BOOL    VorlintSetImeHook(HWND window);
/** Removes the IME-off hook from the thread of the window.
 * \param window the window given to VorlintSetImeHook.
 * \return FALSE when no such hook was removed. */
BOOL    VorlintRemoveImeHook(HWND window);

/** A window's width when its process is of a machine neither library is built for. */
#define VORLINT_WIDTH_UNSUPPORTED (-1)

/** The width of the process that owns a window.
 * \param window any window.
 * \return 32 or 64; 0 for no window; VORLINT_WIDTH_UNSUPPORTED for a process
 *         of another machine (ARM64, ARM). */
int     VorlintWindowWidth(HWND window);

/** Plain words for how a command went: "done", "the window belongs to an
 * elevated process", and so on.
 * \param lastError the last error the command set (see above).
 * \return static text; "failed" for any other error. */
const wchar_t* VorlintOutcomeText(DWORD lastError);
/** The bridge's process id.
 * \return the id, 0 while none runs. */
DWORD   VorlintBridgeProcessId(void);

#ifdef __cplusplus
}
#endif

#endif /* VORLINTHOSTING_H */
