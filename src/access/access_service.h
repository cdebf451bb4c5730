// The library's own thread that serves assistive technology in a process:
// started when a client first asks for a window's button, it owns the
// accessible objects in a single-threaded apartment of its own, so no thread
// of the application is ever made to initialise COM or change apartment. It
// ends once no window it served is decorated any more, and holds the library
// loaded while it runs, so it always ends before the library unloads.
#pragma once
#include <windows.h>
#include "access/interface_ids.h"
#include "core/process_state.h"

// The access thread's message window, a window of this class in HWND_MESSAGE.
#define ACCESS_CLASS_NAME L"VorlintAccess"

enum {
    // Bounds on a decorated window's thread waiting for the access thread.
    ACCESS_START_TIMEOUT_MS = 2000,
    ACCESS_REQUEST_TIMEOUT_MS = 2000,
    // The detach step's wait for a thread that the library's unload overtook.
    ACCESS_LEAVE_TIMEOUT_MS = 1000,
};


// WM_GETOBJECT on a decorated window's thread. True with the answer for an
// object of ours: the title bar (frame mode, OBJID_TITLEBAR) or the overlay's
// client object; false for anything to pass on.
bool AnswerTitleBarObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* answer);
bool AnswerOverlayObject(HWND overlay, WPARAM wParam, LPARAM lParam, LRESULT* answer);

// Messages after which the button may have appeared, gone or changed its states.
inline bool ChangesButtonShowing(UINT message)
{
    switch (message) {
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
    case WM_SIZE:
    case WM_ENABLE:
    case WM_STYLECHANGED:
    case WM_SETTEXT:
    case WM_DPICHANGED: return true;
    default: return false;
    }
}
// Some entry is in use: windows tell their changes. Until then, and while
// nothing listens for events, none of this costs a decorated window more
// than this read and the system's answer that no one listens.
inline bool AccessWatched()
{
    return processState.access.watched != 0;
}
// On the window's thread, after something may have changed the button: the
// events a client is owed for what changed since it was last told. A window
// no client asked about is told of while something listens for events, so
// that a screen reader hears its button appear.
void NoteButtonChange(HWND window);
// The window is released: its button hidden to clients, its objects
// disconnected (a client that holds one gets an error), and the thread ends
// when it served nothing else.
void ReleaseAccessibleButton(HWND window);
// The record holding the entry goes (its window is dead): the entry is
// cleared, and objects made for it are handed to the access thread, which
// disconnects them. Under the registry's lock: sends nothing, waits for nothing.
void ForgetAccessEntry(AccessEntry& entry);
// Detach step: a thread that the unload overtook is ended first.
void ShutdownAccess();
