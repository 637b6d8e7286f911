// The two orders in which a caller may let SDL's library go while it holds the display:
// the display closed first, or the library freed while the display is still held.
#pragma once

namespace runtimetest
{

struct DisplayOrder
{
    const char *label;
    bool closeFirst;
};

inline constexpr DisplayOrder kDisplayOrders[] = {{"closed, then freed", true}, {"freed while held", false}};

} // namespace runtimetest
