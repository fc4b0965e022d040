// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace app {

class SettingsStore;

// The font the editor shows plain text in, as the settings keep it (默认显示字体): the family and size
// stored when the window last closed; with none stored, 宋体 at base's size. The window and the
// command line's printing both take it from here, so they break pages alike.
QFont storedEditorFont(const SettingsStore &settings, const QFont &base);

} // namespace app
