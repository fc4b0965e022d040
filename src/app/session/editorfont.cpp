// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session/editorfont.h"

#include "app/settings/settingskeys.h"
#include "app/settings/settingsstore.h"

namespace app {

QFont storedEditorFont(const SettingsStore &settings, const QFont &base)
{
    QFont font = base;
    const QString family = settings.read(keys::fontName);
    // The editor's design font, as the font box says.
    font.setFamily(family.isEmpty() ? QStringLiteral("宋体") : family);
    if (const std::optional<double> size = settings.readNumber(keys::fontSize))
        font.setPointSizeF(*size);
    return font;
}

} // namespace app
