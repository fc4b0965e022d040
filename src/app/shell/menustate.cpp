// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/menustate.h"

namespace app {

MenuState menuState(const EditorState &state)
{
    MenuState menus;
    const bool selected = state.selectionLength > 0;
    for (const QString &name : {QStringLiteral("mnecut"), QStringLiteral("mnecopy"), QStringLiteral("mnedele"),
                                QStringLiteral("mnefanzhuan"), QStringLiteral("mnexword")})
        menus.enabled.insert(name, selected && state.bound.contains(name));
    const QString paste = QStringLiteral("mnepaste");
    menus.enabled.insert(paste, state.clipboardHasText && state.bound.contains(paste));

    // Mixed paragraphs leave the buttons as they were; an alignment without a button clears them all.
    if (state.alignment) {
        const int a = *state.alignment;
        menus.checked.insert(QStringLiteral("t2left"), a == 0);
        menus.checked.insert(QStringLiteral("t2mid"), a == 2);
        menus.checked.insert(QStringLiteral("t2right"), a == 1);
    }
    return menus;
}

} // namespace app
