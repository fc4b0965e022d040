// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/lockkeys.h"

#include <QGuiApplication>

#ifdef QUILLET_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace app {

std::optional<LockKeys> lockKeys()
{
#ifdef QUILLET_HAVE_X11
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success)
        return std::nullopt;
    // The core keyboard's first two indicators are Caps Lock and Num Lock.
    return LockKeys{(indicators & 1u) != 0, (indicators & 2u) != 0};
#else
    return std::nullopt;
#endif
}

} // namespace app
