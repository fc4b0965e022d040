// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clipboard/phrasepage.h"

#include "app/commands/commandmap.h"
#include "app/session/documentlifecycle.h"
#include "app/settings/datapaths.h"
#include "clipboard/phrases.h"
#include "document/atomicwrite.h"
#include "document/lifecyclerules.h"
#include "document/textfile.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>

namespace app {

using platform::Prompter;

// Clicking a row inserts that phrase; rows cannot be edited in place.
PhrasePage::PhrasePage(CommandContext &ctx, QTreeView &tree, QObject *parent) : QObject(parent), m_ctx(ctx), m_tree(tree)
{
    m_model = new QStandardItemModel(this);
    m_tree.setModel(m_model);
    m_tree.setHeaderHidden(true);
    m_tree.setRootIsDecorated(false);
    m_tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_tree, &QTreeView::clicked, this, &PhrasePage::insert);
    connect(&m_tree, &QTreeView::customContextMenuRequested, this, [this](const QPoint &at) {
        // No menu pops up until bind has set it.
        if (m_menu)
            m_menu->popup(m_tree.viewport()->mapToGlobal(at));
    });
}

void PhrasePage::bind(CommandMap &map)
{
    m_menu = map.menu(QStringLiteral("mnuduanyu"));
    m_breakAfter = map.action(QStringLiteral("mnnextline_0"));
    // The first item has no action of its own: insert reads only its check mark.
    map.bind(QStringLiteral("mnnextline_0"), [] {});
    map.bind(QStringLiteral("mnnextline_1"), [this] { addFromClipboard(); });
    map.bind(QStringLiteral("mnnextline_2"), [this] { removeSelected(); });
    map.bind(QStringLiteral("mnnextline_3"), [this] { save(); });
}

void PhrasePage::fillOnce()
{
    if (m_model->rowCount() > 0)
        return;
    const document::FileBytes file = document::readFileBytes(m_ctx.dataFile(QString::fromLatin1(clipboard::kPhraseFile)));
    // A missing or unreadable file leaves the list empty, and the next call tries again.
    if (!file.ok())
        return;
    for (const QString &p : clipboard::readPhrases(file.bytes))
        m_model->appendRow(new QStandardItem(p));
}

QStringList PhrasePage::phrases() const
{
    QStringList all;
    // The rows' order is the order the phrases are saved in.
    for (int i = 0; i < m_model->rowCount(); ++i)
        all << m_model->item(i)->text();
    return all;
}

void PhrasePage::insert(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    QString text = index.data().toString();
    // With the item checked, the phrase gets a "\n" after it.
    if (m_breakAfter && m_breakAfter->isChecked())
        text += u'\n';
    m_ctx.editor.setSelText(text);
}

void PhrasePage::addFromClipboard()
{
    // phraseToAdd checks the clipboard text against the current phrases; only Added changes the
    // list, and the two refusals tell the user why.
    const clipboard::PhraseAddition a = clipboard::phraseToAdd(QGuiApplication::clipboard()->text(), phrases());
    switch (a.kind) {
    case clipboard::PhraseAddition::EmptyClipboard:
        m_ctx.prompter.message(clipboard::emptyClipboardMessage(), Prompter::Buttons::Ok, Prompter::Icon::Information,
                               QStringLiteral("提示"));
        return;
    case clipboard::PhraseAddition::TooLong:
        m_ctx.prompter.message(clipboard::tooLongMessage(), Prompter::Buttons::Ok, Prompter::Icon::Information,
                               QStringLiteral("提示"));
        return;
    case clipboard::PhraseAddition::Nothing: return;
    case clipboard::PhraseAddition::Added: m_model->appendRow(new QStandardItem(a.phrase)); return;
    }
}

void PhrasePage::removeSelected()
{
    // Without a selection model nothing is removed; of several chosen rows, only the first goes.
    const QModelIndexList chosen = m_tree.selectionModel() ? m_tree.selectionModel()->selectedRows() : QModelIndexList();
    if (chosen.isEmpty())
        return;
    if (m_ctx.prompter.message(QStringLiteral("你真的要删除选定的短语吗，请确认!  "), Prompter::Buttons::YesNo,
                               Prompter::Icon::Question, QStringLiteral("提示"))
        != Prompter::Answer::Yes)
        return;
    // The removal stays in memory until save writes the list.
    m_model->removeRow(chosen.first().row());
}

void PhrasePage::save()
{
    // The list is written in the editor's file code page through an atomic write; the path comes
    // from dataFileForWriting, while fillOnce reads through dataFile.
    const QString path = dataFileForWriting(QString::fromLatin1(clipboard::kPhraseFile));
    const int err = document::atomicWrite(path, clipboard::writePhrases(phrases(), m_ctx.editor.fileCodePage()));
    // The phrases live only in memory until written: a failed write says so rather than lose them at exit.
    if (err != 0 && m_ctx.document)
        m_ctx.document->saveerr(document::saveErrorNumber(err, false));
}

} // namespace app
