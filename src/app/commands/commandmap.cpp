// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/commandmap.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace app {

namespace {

// The table's strings are UTF-8 literals, so each one is converted before it is used.
QString str(const char *s) { return QString::fromUtf8(s); }

} // namespace

// Entries are built in table order, so a parent must come before its children. A child whose
// parent has not been built yet finds nothing: a separator or font box is dropped, and a plain
// item is attached only to the window.
void CommandMap::build(QMainWindow &window, std::span<const CommandEntry> table)
{
    // Tool buttons run their menu item's action, so they are wired after every action exists.
    QList<std::pair<QAction *, QString>> buttonsToWire;

    for (const CommandEntry &entry : table) {
        const QString name = str(entry.name);
        const QString parent = str(entry.parent);
        const QString caption = str(entry.caption);
        // Every non-empty name of any kind is recorded so that known() accepts it. A font box
        // skipped below still counts as known, so fontBox() gives nullptr for it without a report.
        if (!name.isEmpty())
            m_names.insert(name);

        if (entry.flags & ToolBar) {
            auto *bar = new QToolBar(caption, &window);
            bar->setObjectName(name);
            bar->setFloatable(false);
            // Bands 3 and on start a new row of the band control.
            if (!m_toolBars.isEmpty() && m_toolBars.size() % 2 == 0)
                window.addToolBarBreak();
            window.addToolBar(Qt::TopToolBarArea, bar);
            m_toolBars.insert(name, bar);
            continue;
        }
        if (entry.flags & FontBox) {
            QToolBar *bar = m_toolBars.value(parent);
            if (!bar)
                continue;
            auto *box = new QComboBox(bar);
            box->setObjectName(name);
            box->setEditable(true);
            bar->addWidget(box);
            m_fontBoxes.insert(name, box);
            continue;
        }
        if (entry.flags & Menu) {
            QMenu *owner = m_menus.value(parent);
            // A submenu is parented to its owning menu and a top-level menu to the window. A
            // hidden top-level menu stays out of the menu bar but is kept in m_menus for use as a
            // pop-up.
            auto *menu = new QMenu(caption, owner ? static_cast<QWidget *>(owner) : &window);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            if (owner)
                owner->addMenu(menu);
            else if (!(entry.flags & HiddenAtStart))
                window.menuBar()->addMenu(menu);
            m_menus.insert(name, menu);
            continue;
        }
        if (entry.flags & Separator) {
            QAction *sep = nullptr;
            // A separator goes into a menu first, or else into a tool bar. Only named separators
            // are kept in m_actions and can start hidden.
            if (QMenu *menu = m_menus.value(parent))
                sep = menu->addSeparator();
            else if (QToolBar *bar = m_toolBars.value(parent))
                sep = bar->addSeparator();
            if (sep && !name.isEmpty()) {
                sep->setObjectName(name);
                sep->setVisible(!(entry.flags & HiddenAtStart));
                m_actions.insert(name, sep);
            }
            continue;
        }

        auto *action = new QAction(caption, &window);
        action->setObjectName(name);
        if (*entry.shortcut) {
            // PortableText parses the table's English key names the same way whatever the locale.
            action->setShortcut(QKeySequence(str(entry.shortcut), QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setCheckable(entry.flags & Checkable);
        action->setChecked(entry.flags & CheckedAtStart);
        action->setVisible(!(entry.flags & HiddenAtStart));
        if (*entry.icon)
            action->setIcon(QIcon::fromTheme(str(entry.icon)));
        // Every item starts disabled; bind() is what enables it.
        action->setEnabled(false);
        m_actions.insert(name, action);

        if (entry.flags & ToolButton) {
            if (QToolBar *bar = m_toolBars.value(parent)) {
                action->setToolTip(str(entry.tip));
                // The icon text is the tip's first space-separated word; for a tip of "Open file"
                // it is "Open".
                action->setIconText(str(entry.tip).section(u' ', 0, 0));
                bar->addAction(action);
            }
            if (*entry.runs)
                buttonsToWire.append({action, str(entry.runs)});
        } else if (QMenu *menu = m_menus.value(parent)) {
            menu->addAction(action);
        } else if (QAction *button = m_actions.value(parent)) {
            // A drop-down entry of a tool button.
            QMenu *drop = button->menu();
            // A tool button's drop-down menu is created when its first entry appears; later
            // entries reuse it.
            if (!drop) {
                drop = new QMenu(&window);
                button->setMenu(drop);
            }
            drop->addAction(action);
            if (*entry.runs)
                buttonsToWire.append({action, str(entry.runs)});
        }
        window.addAction(action); // shortcuts of hidden pop-up items still reach the window
    }

    for (const auto &[button, runs] : std::as_const(buttonsToWire)) {
        QAction *target = m_actions.value(runs);
        // If the runs name is not an action, the button is left unwired and stays disabled.
        if (!target)
            continue;
        // A button shows its item's check mark; buttons that are checkable on their own (the
        // alignment group) keep that.
        const bool mirrorsCheck = target->isCheckable();
        if (mirrorsCheck) {
            button->setCheckable(true);
            button->setChecked(target->isChecked());
        }
        button->setEnabled(target->isEnabled());
        // Clicking the button triggers the target. For a checkable target, the button then copies
        // the target's check state, which overrides the button's own toggle.
        QObject::connect(button, &QAction::triggered, target, [button, target, mirrorsCheck] {
            target->trigger();
            if (mirrorsCheck)
                button->setChecked(target->isChecked());
        });
        // changed keeps the button's state in step with the target's; for example, once bind()
        // enables the target, the button is enabled too.
        QObject::connect(target, &QAction::changed, button, [button, target, mirrorsCheck] {
            button->setEnabled(target->isEnabled());
            if (mirrorsCheck)
                button->setChecked(target->isChecked());
        });
    }
}

// Unknown names are always warned about. The Q_ASSERT_X stops only debug builds, and only while
// m_stopOnUnknown is set.
bool CommandMap::known(const QString &name, const char *asked) const
{
    if (m_names.contains(name))
        return true;
    qWarning("CommandMap::%s: no \"%s\" in the command table", asked, qPrintable(name));
    if (m_stopOnUnknown)
        Q_ASSERT_X(false, "CommandMap", "a name not in the command table");
    return false;
}

QAction *CommandMap::action(const QString &name) const
{
    // A name that is known but belongs to another kind finds nothing in this hash and gives
    // nullptr without a report.
    return known(name, "action") ? m_actions.value(name) : nullptr;
}

QMenu *CommandMap::menu(const QString &name) const
{
    return known(name, "menu") ? m_menus.value(name) : nullptr;
}

QToolBar *CommandMap::toolBar(const QString &name) const
{
    return known(name, "toolBar") ? m_toolBars.value(name) : nullptr;
}

QComboBox *CommandMap::fontBox(const QString &name) const
{
    return known(name, "fontBox") ? m_fontBoxes.value(name) : nullptr;
}

void CommandMap::bind(const QString &name, std::function<void()> handler)
{
    QAction *action = known(name, "bind") ? m_actions.value(name) : nullptr;
    if (!action)
        return;
    action->setEnabled(true);
    m_bound.insert(name);
    // The handler is moved into a lambda whose context is the action, so the connection ends when
    // the action is deleted. Binding the same name twice connects both handlers, and both run.
    QObject::connect(action, &QAction::triggered, action, [h = std::move(handler)] { h(); });
}

void CommandMap::bind(const QString &name, std::function<void(bool)> handler)
{
    QAction *action = known(name, "bind") ? m_actions.value(name) : nullptr;
    if (!action)
        return;
    action->setEnabled(true);
    m_bound.insert(name);
    // The triggered signal's bool, the new check state, is passed to the handler.
    QObject::connect(action, &QAction::triggered, action, [h = std::move(handler)](bool on) { h(on); });
}

} // namespace app
