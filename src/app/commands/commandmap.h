// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandtable.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
class QToolBar;

namespace app {

// The window's menus, tool bars and actions as built from the command table, found by name.
class CommandMap
{
public:
    // Builds every entry of table into window: menus into its menu bar (hidden menus are kept as
    // pop-ups), tool bars into its tool-bar area, buttons that run a menu item's action.
    void build(QMainWindow &window, std::span<const CommandSpec> table = commandTable());

    QAction *action(const QString &name) const { return m_actions.value(name); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }
    QToolBar *toolBar(const QString &name) const { return m_toolBars.value(name); }
    QComboBox *fontBox(const QString &name) const { return m_fontBoxes.value(name); }
    const QHash<QString, QAction *> &actions() const { return m_actions; }

    // Connects an item to its command and enables it. Unbound items stay disabled.
    void bind(const QString &name, std::function<void()> handler);
    void bind(const QString &name, std::function<void(bool checked)> handler);
    // Whether a command was bound: the selection and clipboard rules enable only built commands.
    bool isBound(const QString &name) const { return m_bound.contains(name); }

private:
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QToolBar *> m_toolBars;
    QHash<QString, QComboBox *> m_fontBoxes;
    QSet<QString> m_bound;
};

} // namespace app
