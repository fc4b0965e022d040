// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/contentspane.h"

#include "app/settings/settingskeys.h"
#include "app/settings/settingsstore.h"
#include "platform/editorcontrol.h"

#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace {

constexpr int kHeadingRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
// Long enough to take a burst of typing as one change, short enough to look immediate.
constexpr int kRefreshDelayMs = 150;

} // namespace

ContentsPane::ContentsPane(platform::EditorControl &editor, SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_settings(settings)
{
    setObjectName(u"Framcontr_2"_s);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"TreeContents"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // Thousands of chapters: rows of one height let the view skip measuring each of them.
    m_tree->setUniformRowHeights(true);
    m_tree->setExpandsOnDoubleClick(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(kRefreshDelayMs);
    connect(&m_refresh, &QTimer::timeout, this, &ContentsPane::rebuildTree);
    m_caret.setSingleShot(true);
    m_caret.setInterval(0);
    connect(&m_caret, &QTimer::timeout, this, &ContentsPane::followCaret);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { goToHeading(headingOf(item)); });
    // Enter (or a double click) also hands the keyboard to the text, to go on reading or writing there.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        goToHeading(headingOf(item));
        m_editor.widget()->setFocus();
    });
    connect(&m_editor, &platform::EditorControl::selChanged, &m_caret, qOverload<>(&QTimer::start));
    // Opening a file or replacing the text gives the editor a document of its own.
    connect(&m_editor, &platform::EditorControl::changed, this, &ContentsPane::watchDocument);
    reload();
}

int ContentsPane::headingOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kHeadingRole).toInt() : -1;
}

void ContentsPane::watchDocument()
{
    QTextDocument *d = m_editor.widget()->document();
    if (d == m_doc)
        return;
    if (m_doc)
        disconnect(m_doc, nullptr, this, nullptr);
    m_doc = d;
    connect(d, &QTextDocument::contentsChange, this, &ContentsPane::onContentsChange);
    m_headings.rescan(*d);
    m_treeStale = true;
    m_refresh.start();
}

void ContentsPane::reload()
{
    const QString pattern = m_settings.read(keys::chapterPattern);
    if (m_ruleRead && pattern == m_pattern) {
        // The same rule over the same document: the list already follows it.
        watchDocument();
        return;
    }
    m_ruleRead = true;
    m_pattern = pattern;
    const ebook::ChapterRule rule(pattern);
    m_tree->setToolTip(rule.isValid() ? QString() : u"设置中的章节规则（chapterpattern）不是有效的正则表达式：\n"_s + rule.error());
    m_headings.setRule(rule);
    if (m_doc)
        disconnect(m_doc, nullptr, this, nullptr);
    m_doc = nullptr;
    watchDocument();
}

void ContentsPane::onContentsChange(int position, int removed, int added)
{
    if (!m_doc)
        return;
    if (m_headings.update(*m_doc, position, removed, added)) {
        m_treeStale = true;
        m_refresh.start();
    }
    // Headings before the caret may have come or gone.
    m_caret.start();
}

void ContentsPane::refreshNow()
{
    m_refresh.stop();
    m_treeStale = true;
    rebuildTree();
}

void ContentsPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_treeStale)
        rebuildTree();
    else
        followCaret();
}

void ContentsPane::rebuildTree()
{
    // A hidden page is brought up to date when it is shown.
    if (!isVisible())
        return;
    m_treeStale = false;
    const QList<ebook::DocumentHeadings::Entry> &entries = m_headings.entries();
    bool sameShape = entries.size() == m_items.size();
    for (qsizetype k = 0; sameShape && k < entries.size(); ++k)
        sameShape = m_items[k]->data(0, kLevelRole).toInt() == int(entries[k].level);
    if (sameShape) {
        // Typing in a heading changes its title only: the items stay, and so do the reader's place
        // in the tree and the volumes folded away.
        for (qsizetype k = 0; k < entries.size(); ++k) {
            if (m_items[k]->text(0) != entries[k].title)
                m_items[k]->setText(0, entries[k].title);
        }
        followCaret();
        return;
    }

    QSet<QString> folded;
    for (int k = 0; k < m_tree->topLevelItemCount(); ++k) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(k);
        if (top->childCount() > 0 && !top->isExpanded())
            folded.insert(top->text(0));
    }
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    m_items.clear();
    m_items.reserve(entries.size());
    QList<QTreeWidgetItem *> topLevel;
    QTreeWidgetItem *volume = nullptr;
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const ebook::DocumentHeadings::Entry &e = entries[k];
        QTreeWidgetItem *item = nullptr;
        // Chapters before the first volume, or in a novel without volumes, stand at the top level.
        if (e.level == ebook::Chapter && volume) {
            item = new QTreeWidgetItem(volume, QStringList{e.title});
        } else {
            item = new QTreeWidgetItem(QStringList{e.title});
            topLevel.append(item);
            if (e.level == ebook::Volume)
                volume = item;
        }
        item->setData(0, kHeadingRole, int(k));
        item->setData(0, kLevelRole, int(e.level));
        item->setToolTip(0, e.title);
        m_items.append(item);
    }
    m_tree->addTopLevelItems(topLevel);
    for (QTreeWidgetItem *top : std::as_const(topLevel)) {
        if (top->childCount() > 0)
            top->setExpanded(!folded.contains(top->text(0)));
    }
    m_tree->setUpdatesEnabled(true);
    followCaret();
}

void ContentsPane::followCaret()
{
    if (!isVisible() || m_treeStale)
        return;
    const int index = m_headings.indexAt(m_editor.widget()->textCursor().position());
    QTreeWidgetItem *item = index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
    if (item == m_tree->currentItem())
        return;
    if (item) {
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
    } else {
        m_tree->setCurrentItem(nullptr);
        m_tree->clearSelection();
    }
}

void ContentsPane::goToHeading(int index)
{
    if (!m_doc || index < 0 || index >= m_headings.entries().size())
        return;
    const QTextBlock block = m_doc->findBlock(m_headings.entries()[index].position);
    if (!block.isValid())
        return;
    // The paragraphs are the ones the document has now, so they are found by number alone.
    platform::EditorControl::Place p;
    p.paragraphs = m_doc->blockCount();
    p.caretParagraph = p.topParagraph = block.blockNumber();
    p.caretColumn = 0;
    p.topOffset = 0;
    m_editor.restorePlace(p);
}

} // namespace app
