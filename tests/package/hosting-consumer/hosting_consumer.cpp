// Starts the hosting library on the packaged DLL named on the command line:
// exits 0 when it loaded, 1 when not.
#include <stdlib.h>
#include <wchar.h>

#include "vorlinthosting.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    wchar_t path[MAX_PATH];
    mbstowcs(path, argv[1], MAX_PATH);
    const BOOL started = VorlintStart(path, nullptr);
    VorlintStop();
    return started ? 0 : 1;
}
