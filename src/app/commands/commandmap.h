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
    void build(QMainWindow &window, std::span<const CommandEntry> table = commandTable());

    // The items, menus, tool bars and font boxes by name. A name the table does not hold is a
    // misspelling in the program: it is reported (and stops a debug build) rather than quietly
    // giving nullptr. A name the table holds under another kind gives nullptr.
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;
    QToolBar *toolBar(const QString &name) const;
    QComboBox *fontBox(const QString &name) const;
    const QHash<QString, QAction *> &actions() const { return m_actions; }
    // Whether the built table holds the name, of any kind; asking is never reported.
    bool contains(const QString &name) const { return m_names.contains(name); }

    // Connects an item to its command and enables it. Unbound items stay disabled.
    void bind(const QString &name, std::function<void()> handler);
    void bind(const QString &name, std::function<void(bool checked)> handler);
    // Whether a command was bound: the selection and clipboard rules enable only built commands.
    bool isBound(const QString &name) const { return m_bound.contains(name); }
    const QSet<QString> &boundNames() const { return m_bound; }

    // Debug builds stop at an unknown name so the misspelling cannot go unnoticed; a test that
    // checks the report itself turns that off for its own map.
    void setStopOnUnknownName(bool stop) { m_stopOnUnknown = stop; }

private:
    bool known(const QString &name, const char *asked) const;

    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QToolBar *> m_toolBars;
    QHash<QString, QComboBox *> m_fontBoxes;
    QSet<QString> m_names;
    QSet<QString> m_bound;
    bool m_stopOnUnknown = true;
};

} // namespace app
