// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/search/matchwindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/search/searchcommands.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "search/pairs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace app {

namespace {

using platform::Prompter;

// Recolours only the label's text, through its palette. This is how the colour label shows the
// current highlight colour.
void paintLabel(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

Frmpipei::Frmpipei(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("Frmpipei"));
    setWindowTitle(QStringLiteral(" 匹配查找"));
    setModal(false);

    const char *checks[] = {"高亮显示结果：", "查找并替换为：", "自动查找", "保留符号"};
    for (int i = 0; i < 4; ++i) {
        m_checks[size_t(i)] = new QCheckBox(QString::fromUtf8(checks[i]), this);
        m_checks[size_t(i)]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // clicked fires only on user clicks, not on the setChecked calls below, so the defaults
        // skip checkClicked.
        connect(m_checks[size_t(i)], &QCheckBox::clicked, this, &Frmpipei::checkClicked);
    }
    m_checks[0]->setChecked(true);
    m_checks[2]->setChecked(true);

    m_colourLabel = new QLabel(QStringLiteral("设置颜色"), this);
    m_colourLabel->setObjectName(QStringLiteral("Label1_0"));
    m_colourLabel->setFrameShape(QFrame::Box);
    m_colourLabel->setCursor(Qt::PointingHandCursor);
    // A mouse release on this label is consumed by eventFilter and opens the colour chooser.
    m_colourLabel->installEventFilter(this);
    paintLabel(m_colourLabel, m_colour);

    m_replacement = new QPlainTextEdit(this);
    m_replacement->setObjectName(QStringLiteral("Text1_0"));
    m_replacement->setTabChangesFocus(true);
    m_replacement->setFixedHeight(64);
    // The replacement and symbol boxes are filtered so that keys typed in them show their
    // character code in m_keyCode.
    m_replacement->installEventFilter(this);

    auto *symbolsLabel = new QLabel(QStringLiteral("前后配对符号为："), this);
    symbolsLabel->setObjectName(QStringLiteral("Label1_1"));
    auto *between = new QLabel(QStringLiteral("<->"), this);
    between->setObjectName(QStringLiteral("Label1_2"));
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i + 1));
        box->setMaxLength(2);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(48);
        box->installEventFilter(this);
        m_symbols[size_t(i)] = box;
    }
    m_keyCode = new QLabel(QStringLiteral("按任意键查ASC码"), this);
    m_keyCode->setObjectName(QStringLiteral("Label1_3"));

    const char *buttons[] = {"查找(&F)", "继续(&N)", "关闭(&C)"};
    std::array<QPushButton *, 3> command{};
    for (int i = 0; i < 3; ++i) {
        command[size_t(i)] = new QPushButton(QString::fromUtf8(buttons[i]), this);
        command[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
    }
    command[0]->setDefault(true);
    connect(command[0], &QPushButton::clicked, this, [this] { findStretches(true); });
    connect(command[1], &QPushButton::clicked, this, [this] { findStretches(false); });
    connect(command[2], &QPushButton::clicked, this, &QDialog::close);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(m_checks[0], 0, 0);
    grid->addWidget(m_colourLabel, 0, 1);
    grid->addWidget(m_checks[2], 0, 2);
    grid->addWidget(m_checks[1], 1, 0);
    grid->addWidget(m_checks[3], 1, 2);
    grid->addWidget(m_replacement, 2, 0, 1, 3);
    auto *symbols = new QHBoxLayout;
    symbols->addWidget(symbolsLabel);
    symbols->addWidget(m_symbols[0]);
    symbols->addWidget(between);
    symbols->addWidget(m_symbols[1]);
    symbols->addStretch();
    grid->addLayout(symbols, 3, 0, 1, 3);
    grid->addWidget(m_keyCode, 4, 0, 1, 3);
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : command)
        row->addWidget(b);
    grid->addLayout(row, 5, 0, 1, 3);
}

void Frmpipei::prepareOpening()
{
    // The first character goes to the opening box and the last to the closing box. A one-character
    // result fills both with the same character.
    const QString sel = search::pairSymbol(m_editor.selText());
    m_symbols[0]->setText(sel.left(1));
    m_symbols[1]->setText(sel.right(1));
}

bool Frmpipei::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_colourLabel && event->type() == QEvent::MouseButtonRelease) {
        chooseColour();
        return true;
    }
    // Only the first UTF-16 unit of the typed text is shown. Keys with no text, such as arrows,
    // leave the label as it was. The event still goes on to the box.
    if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (!typed.isEmpty())
            m_keyCode->setText(QString::number(typed.at(0).unicode()));
    }
    return QDialog::eventFilter(watched, event);
}

void Frmpipei::checkClicked()
{
    // Replacing a whole stretch would give the replacement the highlight colour it replaced.
    if (m_checks[1]->isChecked() && !m_checks[3]->isChecked())
        m_checks[0]->setChecked(false);
}

void Frmpipei::chooseColour()
{
    // A cancelled chooser keeps the old colour.
    if (const std::optional<QColor> c = m_prompter.color(m_colour)) {
        m_colour = *c;
        paintLabel(m_colourLabel, m_colour);
    }
}

void Frmpipei::findStretches(bool fromStart)
{
    // colourRanges lets events through, so a click arriving while stretches are being coloured is
    // ignored here.
    if (m_busy)
        return;
    search::PairOptions options;
    options.open = search::pairSymbol(m_symbols[0]->text());
    options.close = search::pairSymbol(m_symbols[1]->text());
    // When the symbols cannot be used, the count and the resume position stay as they were.
    if (!search::pairSymbolsUsable(options.open, options.close)) {
        m_prompter.message(QStringLiteral("缺少必要条件!  "), Prompter::Buttons::Ok, Prompter::Icon::Information,
                           QStringLiteral("提示"));
        return;
    }
    options.replace = m_checks[1]->isChecked();
    options.keepSymbols = m_checks[3]->isChecked();
    // The box's lines end in LF; the document's paragraphs in CR LF.
    options.replacement = m_replacement->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    // Find restarts the count and position; Continue keeps both and resumes at m_next.
    if (fromStart) {
        m_count = 0;
        m_next = 0;
    }
    // Only Find can run automatically, with no limit (-1). Continue and non-automatic Find take
    // one stretch at a time.
    const bool automatic = fromStart && m_checks[2]->isChecked();

    // An automatic run rewrites the text once, as one change, then colours the stretches.
    const QString text = m_editor.text();
    const search::PairRun run = search::findPairs(text, m_next, options, automatic ? -1 : 1);
    // The text is written back only when replacing and something was found. If the write fails,
    // the method returns before the count and position move, so the same search can be repeated.
    if (options.replace && !run.stretches.isEmpty() && !writeBackText(m_editor, run.text))
        return;
    // Highlighting colours every stretch found and leaves the last one selected. Without it, only
    // the last stretch is selected.
    if (m_checks[0]->isChecked()) {
        QScopedValueRollback busy(m_busy, true);
        colourRanges(m_editor, run.stretches, m_colour);
    } else if (!run.stretches.isEmpty()) {
        m_editor.select(int(run.stretches.last().start), int(run.stretches.last().length));
    }
    // The count accumulates across Continue clicks until the run reports its end, and the message
    // gives the total.
    m_count += int(run.stretches.size());
    m_next = run.next;
    if (run.ended)
        m_prompter.message(QStringLiteral(" 已经查找结束,共找到%1处！ ").arg(m_count), Prompter::Buttons::Ok,
                           Prompter::Icon::Information, QStringLiteral("提示"));
}

} // namespace app
