// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/search/findwindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/search/searchcommands.h"
#include "app/session/documentlifecycle.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "search/find.h"
#include "search/folderrun.h"
#include "search/regexreplace.h"
#include "search/timeslice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace app {

namespace {

using platform::Prompter;

const QString kFindCaption = QStringLiteral("查找(&F)");
const QString kWholeWordCaption = QStringLiteral("整字匹配    (&P)");
const QString kWholeFolderCaption = QStringLiteral("查找整个目录(&M)");

} // namespace

// Builds three label-and-box rows, four option boxes and four buttons in one grid, then wires them
// up. The folder box starts checked. When the document is replaced, m_changedDocument is cleared,
// so a folder run does not save a document this window never touched.
Frmfind::Frmfind(platform::EditorControl &editor, platform::Prompter &prompter, DocumentLifecycle *document,
                 QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor),
      m_prompter(prompter),
      m_document(document)
{
    setObjectName(QStringLiteral("Frmfind"));
    setWindowTitle(QStringLiteral(" 查找替换"));
    setModal(false);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    const char *labels[] = {"找什么(&L)", "替换成(&W)", "查找方向(&X)"};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromUtf8(labels[i]), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto *combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        if (i < 2) {
            combo->setEditable(true);
            // Enter runs the default button; the history grows only when a run ends.
            combo->setInsertPolicy(QComboBox::NoInsert);
            // Both editable boxes offer the paragraph and tab entries as ready choices. The index
            // of -1 leaves the edit text empty, so neither entry is preselected.
            combo->addItems({QString::fromUtf16(search::kParagraphEntry), QString::fromUtf16(search::kTabEntry)});
            combo->setCurrentIndex(-1);
            combo->setMinimumContentsLength(24);
        } else {
            // The order must match enum Direction (Whole, Forward, Backward), because findPlain
            // compares currentIndex() with those values.
            combo->addItems({QStringLiteral("全文"), QStringLiteral("向前"), QStringLiteral("向后")});
        }
        label->setBuddy(combo);
        grid->addWidget(label, i, 0);
        grid->addWidget(combo, i, 1, 1, 2);
        m_combos[size_t(i)] = combo;
        if (i == 0)
            m_findLabel = label;
    }

    const char *checks[] = {"区分大小写  (&B)", "整字匹配    (&P)", "查找整个目录(&M)", "正则表达式支持(&Z)"};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(checks[i]), this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // With i / 2 for the row and i % 2 for the column, the boxes form a 2×2 block: case (3,1),
        // whole word (3,2), folder (4,1), regex (4,2).
        grid->addWidget(box, 3 + i / 2, 1 + i % 2);
        m_checks[size_t(i)] = box;
    }
    m_checks[2]->setChecked(true);

    const char *buttons[] = {"查找(&F)", "替换(&R)", "全部替换(&A)", "取消(&C)"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(buttons[i]), this);
        button->setObjectName(QStringLiteral("Cmdfind_%1").arg(i));
        grid->addWidget(button, i, 3);
        // The button's index is all that click() receives: 0 Find, 1 Replace, 2 Replace All, 3
        // Cancel.
        connect(button, &QPushButton::clicked, this, [this, i] { click(i); });
        m_buttons[size_t(i)] = button;
    }
    m_buttons[0]->setDefault(true);

    // Editing the search text restores the Find caption and zeroes both counters, so the next
    // end-of-run message counts only the new search.
    connect(m_combos[0], &QComboBox::editTextChanged, this, &Frmfind::searchEdited);
    connect(m_checks[3], &QCheckBox::toggled, this, &Frmfind::switchMode);
    if (m_document) {
        connect(m_document, &DocumentLifecycle::documentReplaced, this, [this] { m_changedDocument = false; });
    }
}

void Frmfind::prepareOpening()
{
    m_combos[0]->setEditText(m_editor.selText());
    m_combos[2]->setCurrentIndex(Whole);
}

bool Frmfind::regexMode() const
{
    return m_checks[3]->isChecked();
}

// In regex mode the second and third boxes carry the "all" and "multi-line" captions that
// compiledPattern gives them. Replace All is disabled because click's regex branch handles only
// Find and Replace.
void Frmfind::switchMode()
{
    const bool regex = regexMode();
    m_checks[1]->setText(regex ? QStringLiteral("匹配所有    (&P)") : kWholeWordCaption);
    m_checks[2]->setText(regex ? QStringLiteral("匹配多行    (&M)") : kWholeFolderCaption);
    m_findLabel->setText(regex ? QStringLiteral("表达式(&L)") : QStringLiteral("找什么(&L)"));
    m_buttons[2]->setEnabled(!regex);
}

void Frmfind::searchEdited()
{
    m_buttons[0]->setText(kFindCaption);
    m_found = 0;
    m_replaced = 0;
}

// Cancel is handled before the m_busy check, so the window can close even during a folder walk.
void Frmfind::click(int index)
{
    if (index == 3) {
        close();
        return;
    }
    // A folder run lets events through while it walks; a second click waits for it.
    if (m_busy)
        return;
    // The replacement text is translated once here and serves both the plain and the regex branch.
    const QString with = search::translateEntry(m_combos[1]->currentText());
    if (regexMode()) {
        if (m_editor.textLength() == 0)
            return;
        if (index == 0)
            findRegex();
        else if (index == 1)
            replaceRegex(with);
        return;
    }
    const Qt::CaseSensitivity cs = m_checks[0]->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString what = search::plainSearchText(m_combos[0]->currentText(), m_checks[1]->isChecked());
    if (index == 0)
        findPlain(what, cs);
    else if (index == 1)
        replacePlain(what, with, cs);
    else
        replaceAllPlain(what, with, cs);
    // Focus comes back here after the editor took a selection or a message box was shown. The
    // regex branch returns before this line.
    activateWindow();
}

void Frmfind::findPlain(const QString &what, Qt::CaseSensitivity cs)
{
    // The flag is held for the whole walk and rolled back on every return path.
    QScopedValueRollback busy(m_busy, true);
    search::TimeSlice slice;
    // An empty search text finds nothing anywhere: no reason to walk the folder for it.
    const bool wholeFolder = m_checks[2]->isChecked() && !what.isEmpty();
    // The folder list is fetched at most once per click, and only when the current document has a
    // path and a provider is set. Otherwise runEnd gets an empty list.
    std::optional<QStringList> files;
    for (;;) {
        const QString text = m_editor.text();
        const int direction = m_combos[2]->currentIndex();
        // The caret stands in for a match position, so 向前 starts at it and 向后 just before it.
        if (direction != Whole && m_lastFound == 0)
            m_lastFound = m_editor.selStart();
        m_lastFound = direction == Backward ? search::findBackward(text, what, m_lastFound, cs)
                                            : search::findForward(text, what, m_lastFound, cs);
        // Replace is enabled only after a match, so it always acts on a selection that a search
        // placed.
        if (m_lastFound > 0) {
            m_buttons[1]->setEnabled(true);
            // The match start is 1-based. For example, a match at 5 of "abc" selects from offset 4
            // with length 3.
            m_editor.select(int(m_lastFound - 1), int(what.size()));
            m_buttons[0]->setText(QStringLiteral("下一个(&F)"));
            ++m_found;
            return;
        }
        // The folder is listed once a click: files saved by the run keep their names.
        const QString path = m_document ? m_document->currentPath() : QString();
        if (!files && m_folderFiles && !path.isEmpty())
            files = m_folderFiles();
        const search::RunEnd end = search::runEnd(files.value_or(QStringList()), path, wholeFolder, m_changedDocument);
        // A successful save clears the flag, so the next file starts unchanged.
        if (end.saveDocument && m_document->save())
            m_changedDocument = false;
        if (end.nextFile.isEmpty()) {
            finishRun(end.userEnded);
            return;
        }
        // A refused unsaved-changes question ends the run as if the user stopped it. Running out
        // of readable files ends it as a normal finish.
        const Opened opened = openFromRun(*files, end.nextFile);
        if (opened != Opened::Yes) {
            finishRun(opened == Opened::Cancelled);
            return;
        }
        // m_lastFound is 0 after the failed search, so the next pass treats the newly opened file
        // as having no previous match.
        slice();
    }
}

// The current path is set before each open attempt. It is restored to the previous path only when
// no file from next onwards opens. Clearing the modified flag keeps a freshly opened file from
// counting as unsaved.
Frmfind::Opened Frmfind::openFromRun(const QStringList &files, const QString &next)
{
    // The same way in as a click on the file list: the question about unsaved changes first.
    if (m_document->askSave() == DocumentLifecycle::Answer::Cancel)
        return Opened::Cancelled;
    const QString previous = m_document->currentPath();
    // A file that cannot be read is passed over, as the list's own stepping would leave it behind.
    for (qsizetype i = files.indexOf(next); i >= 0 && i < files.size(); ++i) {
        m_document->setCurrentPath(files[i]);
        if (m_document->openDocument(files[i])) {
            m_document->setModified(false);
            Q_EMIT folderFileOpened(files[i]);
            return Opened::Yes;
        }
    }
    m_document->setCurrentPath(previous);
    return Opened::NoneLeft;
}

void Frmfind::finishRun(bool userEnded)
{
    const QString ending = userEnded ? QStringLiteral("用户自己结束，共找到") : QStringLiteral("已经查找结束，共找到");
    m_prompter.message(ending + QString::number(m_found) + QStringLiteral("处该字符，并替换掉") + QString::number(m_replaced)
                           + QStringLiteral("处  "),
                       Prompter::Buttons::Ok, Prompter::Icon::Information, QStringLiteral("查找替换"));
    m_buttons[1]->setEnabled(false);
    m_buttons[0]->setText(kFindCaption);
    // The insert policy is NoInsert, so this is the only place the find and replace histories
    // grow. setEditText keeps the typed text showing whichever item addItem made current.
    for (QComboBox *box : {m_combos[0], m_combos[1]}) {
        const QString current = box->currentText();
        box->addItem(current);
        box->setEditText(current);
    }
    m_found = 0;
    m_replaced = 0;
}

void Frmfind::replacePlain(const QString &what, const QString &with, Qt::CaseSensitivity cs)
{
    // The count and the changed flag move only when the editor reports that the selection was
    // replaced. Either way, the next match is sought.
    if (m_editor.setSelText(with)) {
        ++m_replaced;
        m_changedDocument = true;
    }
    findPlain(what, cs);
}

void Frmfind::replaceAllPlain(const QString &what, const QString &with, Qt::CaseSensitivity cs)
{
    rewrite(search::replaceAll(m_editor.text(), what, with, cs));
}

std::optional<search::Pattern> Frmfind::compiledPattern()
{
    // The flags are case-insensitivity (the inverse of the case box) and the states of the second
    // and third boxes.
    search::Pattern p = search::compilePattern(
        m_combos[0]->currentText(), {!m_checks[0]->isChecked(), m_checks[1]->isChecked(), m_checks[2]->isChecked()});
    if (p.isValid())
        return p;
    m_prompter.message(QStringLiteral("正则表达式有误：%1（在第 %2 个字符处），没有查找或替换任何内容。")
                           .arg(p.error)
                           .arg(p.errorOffset + 1),
                       Prompter::Buttons::Ok, Prompter::Icon::Warning, QStringLiteral("查找替换"));
    return std::nullopt;
}

void Frmfind::findRegex()
{
    const std::optional<search::Pattern> p = compiledPattern();
    if (!p)
        return;
    const bool global = m_checks[1]->isChecked();
    const QList<search::Range> matches = search::regexMatches(m_editor.text(), p->re, global);
    {
        // colourRanges lets events through, so clicks that arrive meanwhile are dropped by
        // click().
        QScopedValueRollback busy(m_busy, true);
        colourRanges(m_editor, matches, QColor(255, 0, 0));
    }
    // The count is reported only for a global search.
    if (global)
        m_prompter.message(QStringLiteral("成功找到 %1 项匹配项!   ").arg(matches.size()), Prompter::Buttons::Ok,
                           Prompter::Icon::Information, QStringLiteral("提示"));
}

void Frmfind::replaceRegex(const QString &with)
{
    if (const std::optional<search::Pattern> p = compiledPattern())
        rewrite(search::regexReplace(m_editor.text(), p->re, with, m_checks[1]->isChecked()));
}

void Frmfind::rewrite(const QString &newText)
{
    // One change for the whole replacement, so one undo takes it back.
    if (newText != m_editor.text() && writeBackText(m_editor, newText))
        m_changedDocument = true;
}

} // namespace app
