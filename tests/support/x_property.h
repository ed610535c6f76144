#pragma once
// One X property read as 32-bit items, as Xlib hands them out (longs), for
// the desktop tests' session and their trace alike.

#include <X11/Xlib.h>

#include <vector>

namespace test_support {

// Empty when the property is absent, of another format, or `w` is gone.
inline std::vector<unsigned long> PropertyLongs(Display* d, Window w, Atom property, Atom type) {
    std::vector<unsigned long> out;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 1 << 24, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            out.assign(items, items + count);
        }
        XFree(data);
    }
    return out;
}

}  // namespace test_support
