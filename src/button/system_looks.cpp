// Which messages say the system's looks changed, and what is forgotten then.
#include "button/system_looks.h"

#include "button/geometry.h"
#include "button/paint.h"

// What was read from the system or composed with its looks is read and
// composed again at the next paint.
void ForgetSystemLooks()
{
    ForgetCaptionMetrics();
    ForgetCaptionButtons();
    ForgetComposedFaces();
}
