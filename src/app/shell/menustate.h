// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace app {

// What the menus' enabled states and check marks depend on, read from the editor and the clipboard.
struct EditorState {
    qsizetype selectionLength = 0;
    bool clipboardHasText = false;
    // The selection's paragraph alignment as the control reports it (0 left, 1 right, 2 centred);
    // none when the paragraphs differ.
    std::optional<int> alignment;
    // Items that have a command: an item without one stays disabled whatever the selection.
    QSet<QString> bound;
};

// The items whose state follows the editor, by name; items not listed keep the state they have.
struct MenuState {
    QHash<QString, bool> enabled;
    QHash<QString, bool> checked;
};

MenuState menuState(const EditorState &state);

} // namespace app
