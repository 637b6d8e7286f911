// The processor executor's seam for tests that compare its two ways of drawing.
#pragma once

// On, every draw goes through the general loop in floats; off (the default), the common
// draws go through the span loops specialised to their state.
void PlatD3dSoftSetGeneralOnly(bool on);

// On (the default where the processor has AVX2), spans filtered in pairs go eight pixels
// at a time; off, four at a time. Gives the setting before.
bool PlatD3dSoftSetWideSpans(bool on);
