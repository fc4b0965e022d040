// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reference/proofwindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/reference/referencetable.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace app {

// Builds the widgets. No walk exists until load makes one, so before that every button but 编辑词典
// does nothing.
Frmcnabc::Frmcnabc(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("Frmcnabc"));
    setWindowTitle(QStringLiteral(" 词语校对"));
    setModal(false);

    // Index 2 has no label. The loop below skips it, and label[2] stays null and is never put in
    // the grid.
    const char *labels[] = {"可能存在错误的词语：", "建议用以下词语替换：", nullptr, "校对进度："};
    std::array<QLabel *, 4> label{};
    for (int i : {0, 1, 3}) {
        label[size_t(i)] = new QLabel(QString::fromUtf8(labels[i]), this);
        label[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    m_word = new QLineEdit(this);
    m_word->setObjectName(QStringLiteral("Text1"));
    m_word->setReadOnly(true);
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("List1_1"));
    m_entries = new QListWidget(this);
    m_entries->setObjectName(QStringLiteral("List1_0"));
    // One line, the entry being checked, shown but not chosen from: the walk decides which it is.
    m_entries->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_entries->setFocusPolicy(Qt::NoFocus);
    m_entries->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A first height from the font; load fits it to the real row height.
    m_entries->setFixedHeight(m_entries->fontMetrics().height() + 8);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PBar1"));
    // A 0 to 0 range shows a busy bar until load sets the entry count.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);

    const char *captions[] = {"忽略一次(&I)", "全部忽略(&G)", "编辑词典(&A)", "更  改(&C)", "全部更改(&L)", "自动更改(&R)"};
    for (int i = 0; i < 6; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("CmdABC_%1").arg(i));
        // No button becomes default by taking focus, so only 更改, made default below, is pressed by
        // Enter.
        b->setAutoDefault(false);
        m_buttons[size_t(i)] = b;
    }
    m_buttons[3]->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label[0], 0, 0);
    grid->addWidget(m_word, 1, 0);
    grid->addWidget(label[1], 2, 0);
    grid->addWidget(m_suggestions, 3, 0, 3, 1);
    grid->addWidget(m_entries, 6, 0);
    grid->addWidget(label[3], 7, 0);
    grid->addWidget(m_progress, 8, 0, 1, 2);
    for (int i = 0; i < 6; ++i)
        grid->addWidget(m_buttons[size_t(i)], i, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // step turns a walk operation into a slot. It hands the walk the editor's current text and
    // applies the Step that comes back, and does nothing before load has made a walk.
    const auto step = [this](auto run) {
        return [this, run] {
            if (m_walk)
                apply(run(*m_walk, m_editor.text()));
        };
    };
    connect(m_buttons[0], &QPushButton::clicked, this, step([](reference::ProofingWalk &w, const QString &t) { return w.ignoreOnce(t); }));
    connect(m_buttons[1], &QPushButton::clicked, this, step([](reference::ProofingWalk &w, const QString &t) { return w.ignoreAll(t); }));
    // 编辑词典 calls the editDictionary hook set by the owner; left empty, the button does nothing.
    connect(m_buttons[2], &QPushButton::clicked, this, [this] {
        if (editDictionary)
            editDictionary();
    });
    connect(m_buttons[3], &QPushButton::clicked, this, &Frmcnabc::change);
    connect(m_buttons[4], &QPushButton::clicked, this, step([](reference::ProofingWalk &w, const QString &t) { return w.changeAll(t); }));
    connect(m_buttons[5], &QPushButton::clicked, this, step([](reference::ProofingWalk &w, const QString &t) { return w.changeAutomatically(t); }));
}

void Frmcnabc::load(const QString &path)
{
    // An empty document has nothing to proof: no walk is made and the window stays empty.
    if (m_editor.textLength() == 0)
        return;
    const std::optional<QString> file = readDataText(path);
    if (!file)
        return;
    // The walk is built from the dictionary's entries, and each entry's line is listed so the one
    // being checked can be shown.
    m_walk.emplace(reference::proofEntries(*file));
    for (const reference::ProofEntry &e : m_walk->entries())
        m_entries->addItem(e.line);
    if (m_entries->count() > 0)
        m_entries->setFixedHeight(m_entries->sizeHintForRow(0) + 2 * m_entries->frameWidth());
    m_progress->setRange(0, int(m_walk->entries().size()));
    m_progress->setValue(0);
    // begin looks for the first word in the document, and its step is applied like any button's.
    apply(m_walk->begin(m_editor.text()));
}

void Frmcnabc::apply(const reference::ProofingWalk::Step &step)
{
    // The new text is written before the selection is made, so the selection's offsets fall in the
    // text as changed.
    if (step.newText)
        writeBackText(m_editor, *step.newText);
    // A negative selStart means this step selects no word, and the word box and suggestions keep
    // their last contents.
    if (step.selStart >= 0)
        m_editor.select(int(step.selStart), int(step.selLength));
    m_entries->setCurrentRow(m_walk->current());
    m_entries->scrollToItem(m_entries->currentItem());
    m_progress->setValue(m_walk->progress());
    if (step.selStart >= 0) {
        m_word->setText(m_walk->word());
        m_suggestions->clear();
        m_suggestions->addItems(m_walk->suggestions());
    }
    // The end message comes only from a step that reports the walk finished.
    if (step.finished)
        m_prompter.message(m_walk->endMessage(), platform::Prompter::Buttons::Ok, platform::Prompter::Icon::Information,
                           QStringLiteral("提示"));
}

void Frmcnabc::change()
{
    // Needs a walk and a selection. The change uses the editor's selection as it now stands, which
    // may have moved since the walk selected it.
    if (!m_walk || m_editor.selLength() == 0)
        return;
    const QStringList &suggestions = m_walk->suggestions();
    // A word without a suggestion has nothing to be changed into: changing it would only delete it.
    if (suggestions.isEmpty())
        return;
    // The first suggestion is the default; a chosen, non-empty row counts only when there are
    // several to choose from.
    QString replacement = suggestions.first();
    if (suggestions.size() > 1 && m_suggestions->currentItem() && !m_suggestions->currentItem()->text().isEmpty())
        replacement = m_suggestions->currentItem()->text();
    apply(m_walk->change(m_editor.text(), m_editor.selStart(), m_editor.selLength(), replacement));
}

} // namespace app
