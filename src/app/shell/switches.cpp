// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/switches.h"

#include "app/commands/commandmap.h"
#include "app/settings/settingsstore.h"

#include <QAction>

namespace app {

namespace {

// Keeps the table of check-marked menu items whose marks live in the settings, and the three
// passes over it: restoring marks at start-up, binding each item's command, and writing the
// closing-time marks. Each switch is found by its item name in the command map, and every pass
// skips a name the map lacks.
QAction *itemOf(const CommandMap &commands, const Switch &s)
{
    return commands.action(QString::fromLatin1(s.item));
}

void writeMark(const CommandMap &commands, SettingsStore &settings, const Switch &s)
{
    // The key receives the mark as fromBoolean renders it.
    if (QAction *a = itemOf(commands, s))
        settings.write(s.key, fromBoolean(a->isChecked()));
}

} // namespace

std::span<const Switch> switches()
{
    using W = Switch::Written;
    using R = Switch::Restored;
    // The array is static, so the Switch references that bindSwitches' lambdas capture stay valid
    // for as long as the program runs.
    static const Switch kSwitches[] = {
        {"mnosystray", keys::minimizeToTray, W::AtClick, R::WithTheSwitches},
        {"mnoiline", keys::separatorAfterInsert, W::AtClosing, R::WithTheSwitches},
        {"mnoboard", keys::captureClipboard, W::AtClosing, R::WithTheSwitches},
        {"mnosave", keys::autoSave, W::AtClick, R::WithTheSwitches},
        {"mnswindows", keys::rememberWindow, W::AtClick, R::WithTheSwitches},
        {"mnshistory", keys::rememberRecent, W::AtClick, R::WithTheSwitches},
        {"mnopytone", keys::pinyinTones, W::AtClick, R::WithTheSwitches},
        {"mnsstart", keys::startWithPaneHidden, W::AtClick, R::ByItsStep},
        {"mnsopen", keys::autoOpenLast, W::AtClick, R::ByItsStep},
    };
    return kSwitches;
}

void restoreSwitches(const CommandMap &commands, const SettingsStore &settings)
{
    for (const Switch &s : switches()) {
        if (s.restored != Switch::Restored::WithTheSwitches)
            continue;
        if (QAction *a = itemOf(commands, s))
            a->setChecked(toBoolean(settings.read(s.key)).value_or(false));
    }
}

void bindSwitches(CommandMap &commands, SettingsStore &settings)
{
    for (const Switch &s : switches()) {
        // A switch kept until closing still needs a command, or its item would stay disabled.
        if (s.written == Switch::Written::AtClick)
            commands.bind(QString::fromLatin1(s.item),
                          [&commands, &settings, &s] { writeMark(commands, settings, s); });
        else
            commands.bind(QString::fromLatin1(s.item), [] {});
    }
}

void writeSwitchesAtClosing(const CommandMap &commands, SettingsStore &settings)
{
    for (const Switch &s : switches()) {
        if (s.written == Switch::Written::AtClosing)
            writeMark(commands, settings, s);
    }
}

} // namespace app
