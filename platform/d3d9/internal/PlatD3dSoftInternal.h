// The processor executor's seam for tests that compare its two ways of drawing.
#pragma once

// On, every draw goes through the general loop in floats; off (the default), the common
// draws go through the span loops specialised to their state.
void PlatD3dSoftSetGeneralOnly(bool on);
