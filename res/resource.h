/* Resource identifiers of vorlinthook.dll; read by the resource compiler and by C++. */
#ifndef VORLINT_RESOURCE_H
#define VORLINT_RESOURCE_H

#define IDB_START_FILL  202
#define IDB_STOP_FILL   203
#define IDB_START_LEFT  204
#define IDB_STOP_LEFT   205
#define IDB_START_ARROW 206
#define IDB_STOP_ARROW  207

#define IDS_PAUSE_ANNOTATE 300
#define IDS_RESUME_SHARING 301
#define IDS_STOP_WINDOW    302
#define IDS_START_WINDOW   303
#define IDS_STOP_SHARING   304
#define IDS_START_SHARING  305
// What assistive technology reads: the arrow part's name, the parts' actions.
#define IDS_SHARE_OPTIONS  306
#define IDS_ACTION_PRESS   307
#define IDS_ACTION_OPEN    308

#define IDR_BUTTON_MENU 400

#define IDM_HELP          21000
#define IDM_STOP_SHARING  21001
#define IDM_CHOOSE_WINDOW 21002
#define IDM_PAUSE_RESUME  21004
#define IDM_TOGGLE_WINDOW 21006

#endif
