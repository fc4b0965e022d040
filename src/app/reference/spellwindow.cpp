// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reference/spellwindow.h"

#include "app/commands/writeback.h"
#include "platform/editorcontrol.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace app {

// The document text is copied once here; each walk starts from this copy, and done() compares
// against it.
Frmspell::Frmspell(platform::EditorControl &editor, const QList<reference::SpellDictionary> &dictionaries,
                   const QString &preferred, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_editor(editor),
      m_dictionaries(dictionaries),
      m_original(editor.text())
{
    setObjectName(QStringLiteral("Frmspell"));
    setWindowTitle(QStringLiteral(" 拼写检查"));
    // The walk works on a copy of the text: nothing may change the document until it is given back.
    setModal(true);

    auto *notFound = new QLabel(QStringLiteral("不在词典中："), this);
    notFound->setObjectName(QStringLiteral("Label1_0"));
    m_context = new QLabel(this);
    m_context->setObjectName(QStringLiteral("Label1_1"));
    m_context->setTextFormat(Qt::RichText);
    m_context->setWordWrap(true);
    m_context->setMinimumWidth(320);
    auto *changeTo = new QLabel(QStringLiteral("更改为(&T)："), this);
    changeTo->setObjectName(QStringLiteral("Label1_2"));
    m_word = new QLineEdit(this);
    m_word->setObjectName(QStringLiteral("Text1"));
    changeTo->setBuddy(m_word);
    auto *suggested = new QLabel(QStringLiteral("建议(&N)："), this);
    suggested->setObjectName(QStringLiteral("Label1_3"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("List1"));
    suggested->setBuddy(m_suggestions);
    auto *dictLabel = new QLabel(QStringLiteral("词典语言(&D)："), this);
    dictLabel->setObjectName(QStringLiteral("Label1_4"));
    m_dictionary = new QComboBox(this);
    m_dictionary->setObjectName(QStringLiteral("Combo1"));
    dictLabel->setBuddy(m_dictionary);
    // The combo items follow m_dictionaries in order, so a combo index is also an index into that
    // list.
    for (const reference::SpellDictionary &d : m_dictionaries)
        m_dictionary->addItem(d.name);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label1_5"));

    const char *captions[] = {"忽略一次(&I)", "全部忽略(&G)", "更改(&C)", "全部更改(&L)", "关闭(&X)"};
    QList<QPushButton *> buttons;
    // The first four buttons act on the current word and are disabled at the end; the fifth closes
    // the dialog.
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // With auto-default off, moving focus between buttons does not change which one Enter
        // presses; Change stays the default.
        b->setAutoDefault(false);
        buttons << b;
    }
    buttons[2]->setDefault(true);
    m_wordButtons = buttons.mid(0, 4);
    m_close = buttons[4];

    auto *grid = new QGridLayout(this);
    grid->addWidget(notFound, 0, 0);
    grid->addWidget(m_context, 1, 0, 1, 2);
    grid->addWidget(changeTo, 2, 0);
    grid->addWidget(m_word, 3, 0);
    grid->addWidget(suggested, 4, 0);
    grid->addWidget(m_suggestions, 5, 0, 4, 1);
    grid->addWidget(dictLabel, 9, 0);
    grid->addWidget(m_dictionary, 10, 0);
    grid->addWidget(m_status, 11, 0, 1, 2);
    for (int i = 0; i < 5; ++i)
        grid->addWidget(buttons[i], 3 + i, 1);

    // Choosing a suggestion fills the edit field, and a double-click acts as Change with that
    // text.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_word, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, buttons[2], &QPushButton::click);
    connect(buttons[0], &QPushButton::clicked, this, &Frmspell::advance);
    connect(buttons[1], &QPushButton::clicked, this, [this] {
        // Each word action first updates the walk, then advance() moves on to the next unknown
        // word.
        m_walk->ignoreAll();
        advance();
    });
    connect(buttons[2], &QPushButton::clicked, this, [this] {
        m_walk->change(m_word->text());
        advance();
    });
    connect(buttons[3], &QPushButton::clicked, this, [this] {
        m_walk->changeAll(m_word->text());
        advance();
    });
    connect(buttons[4], &QPushButton::clicked, this, &QDialog::accept);
    connect(m_dictionary, &QComboBox::currentIndexChanged, this, &Frmspell::useDictionary);

    int start = 0;
    // The last dictionary whose name matches preferred wins; with no match the dialog starts on
    // index 0.
    for (int i = 0; i < m_dictionaries.size(); ++i) {
        if (m_dictionaries[i].name == preferred)
            start = i;
    }
    // After the first addItem the combo already shows index 0, so setting 0 would emit no
    // currentIndexChanged; the dictionary is then loaded directly.
    if (m_dictionary->currentIndex() == start)
        useDictionary(start);
    else
        m_dictionary->setCurrentIndex(start);
}

void Frmspell::useDictionary(int index)
{
    // Out-of-range indexes are ignored, such as -1 from an empty combo.
    if (index < 0 || index >= m_dictionaries.size())
        return;
    // A failed load leaves the walk as it was and only reports which dictionary could not be read.
    if (!m_checker.load(m_dictionaries[index])) {
        m_status->setText(QStringLiteral("无法读取词典 %1").arg(m_dictionaries[index].name));
        return;
    }
    Q_EMIT dictionaryChosen(m_dictionaries[index].name);
    // Another language checks the text again from the start, keeping the changes made so far.
    m_walk.emplace(m_walk ? m_walk->text() : m_original);
    m_atEnd = false;
    advance();
}

void Frmspell::advance()
{
    if (!m_walk)
        return;
    // next() returning false means no unknown word remains; showWord then shows the finished
    // state.
    m_atEnd = !m_walk->next(m_checker);
    showWord();
}

void Frmspell::showWord()
{
    for (QPushButton *b : std::as_const(m_wordButtons))
        b->setEnabled(!m_atEnd);
    m_suggestions->clear();
    if (m_atEnd) {
        m_context->clear();
        m_word->clear();
        m_status->setText(QStringLiteral("拼写检查完成。"));
        // Enter now gives the corrected text back.
        m_close->setDefault(true);
        m_close->setFocus();
        return;
    }
    const QString text = m_walk->text();
    const reference::TextWord at = m_walk->place();
    // A few words either side, so the word can be told in its place.
    const qsizetype from = std::max<qsizetype>(0, at.start - 30);
    const qsizetype to = std::min<qsizetype>(text.size(), at.start + at.length + 30);
    // Escaping keeps document text from being read as rich-text markup; only CRLF pairs become
    // spaces.
    const auto plain = [](QStringView s) { return s.toString().toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral(" ")); };
    m_context->setText(plain(QStringView(text).mid(from, at.start - from)) + QStringLiteral("<b><font color=red>")
                       + plain(QStringView(text).mid(at.start, at.length)) + QStringLiteral("</font></b>")
                       + plain(QStringView(text).mid(at.start + at.length, to - at.start - at.length)));
    const QStringList suggestions = m_checker.suggestions(m_walk->word());
    m_suggestions->addItems(suggestions);
    // Selecting row 0 fills the edit field through currentTextChanged; with no suggestions the
    // unknown word itself is offered.
    if (!suggestions.isEmpty())
        m_suggestions->setCurrentRow(0);
    else
        m_word->setText(m_walk->word());
    m_status->clear();
}

void Frmspell::done(int result)
{
    // The changes made so far count however the dialog is left, as one change of the document.
    if (m_walk && m_walk->changed() && m_editor.text() == m_original)
        writeBackText(m_editor, m_walk->text());
    QDialog::done(result);
}

} // namespace app
