// The IME-off service: a get-message hook that closes a window's IME on
// request, and gives the saved status back at unload.
#pragma once

void RestoreImeAtUnload();  // detach step
