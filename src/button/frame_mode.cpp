// The button mode: the pure choice, and what it is chosen from.
#include "button/frame_mode.h"

#include "button/geometry.h"

ButtonMode ChooseButtonMode(const CompositionAnswers& a)
{
    if (a.ownCaption)
        return MODE_OVERLAY;
    if (!a.dwmPresent || a.composition != ANSWER_YES)
        return MODE_FRAME;
    // ANSWER_NO alone leads back to the frame; whatever else the window answers keeps the overlay.
    return a.ncRendering == ANSWER_NO ? MODE_FRAME : MODE_OVERLAY;
}

CompositionAnswers ReadCompositionAnswers(HWND window)
{
    CaptionGeometry geometry;
    // geometry is filled only on success, so a window whose rectangle cannot be read counts as not
    // drawing its own caption.
    const bool ownCaption = ComputeCaptionGeometry(window, &geometry) && geometry.ownCaption;
    CompositionAnswers answers = ReadComposition(window);
    answers.ownCaption = ownCaption;
    return answers;
}
