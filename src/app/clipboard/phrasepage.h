// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QStandardItemModel;
class QTreeView;

namespace app {

class CommandMap;

// The phrase library on the pane's second page: the phrases in the tree, inserted at the caret by a
// click, kept in memory until the user saves them.
class PhrasePage : public QObject
{
    Q_OBJECT

public:
    PhrasePage(CommandContext &ctx, QTreeView &tree, QObject *parent = nullptr);
    void bind(CommandMap &map);

    // Fills the tree from the phrase file the first time the page is shown while it is empty.
    void fillOnce();
    QStringList phrases() const;

    void insert(const QModelIndex &index);
    void addFromClipboard();
    void removeSelected();
    void save();

private:
    CommandContext &m_ctx;
    QTreeView &m_tree;
    QStandardItemModel *m_model = nullptr;
    QAction *m_breakAfter = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace app
