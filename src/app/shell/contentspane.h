// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ebook/documentheadings.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QTextDocument;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class EditorControl;
} // namespace platform

namespace app {

class SettingsStore;

// The 目录 page of the pane: the volumes and chapters of the document being edited, with the one
// holding the caret as the current item. The heading list follows every edit by the paragraphs it
// touched; the tree is redrawn a moment after a burst of edits, and only when a heading came, went
// or changed, so typing in a long novel costs no walk over its text.
class ContentsPane : public QWidget
{
    Q_OBJECT

public:
    ContentsPane(platform::EditorControl &editor, SettingsStore &settings, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    const ebook::DocumentHeadings &headings() const { return m_headings; }
    // The heading an item stands for, as an index into headings().entries(); -1 for none.
    static int headingOf(const QTreeWidgetItem *item);

    // Reads the heading rule (the setting chapterpattern) again, and the whole document when the
    // rule or the document is another one.
    void reload();
    // Puts the caret at the start of heading index's paragraph, with that paragraph at the top of
    // the view.
    void goToHeading(int index);
    // Brings the tree up to date at once instead of after the pause (tests, showing the page).
    void refreshNow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void watchDocument();
    void onContentsChange(int position, int removed, int added);
    void rebuildTree();
    void followCaret();

    platform::EditorControl &m_editor;
    SettingsStore &m_settings;
    QTreeWidget *m_tree = nullptr;
    QPointer<QTextDocument> m_doc;
    ebook::DocumentHeadings m_headings;
    QString m_pattern;
    bool m_ruleRead = false;
    // The tree's items, one per heading in order.
    QList<QTreeWidgetItem *> m_items;
    bool m_treeStale = true;
    QTimer m_refresh;
    QTimer m_caret;
};

} // namespace app
