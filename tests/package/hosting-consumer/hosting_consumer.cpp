// Starts the hosting library on the packaged DLL beside this program, and
// calls an export through the import library: exits 0 when both work, 1 when not.
#include "vorlinthook.h"
#include "vorlinthosting.h"

int main()
{
    const BOOL started = VorlintStart(nullptr, nullptr);
    const bool answers = TalmorGetButtonStateInfo() == 0;
    VorlintStop();
    return started && answers ? 0 : 1;
}
