// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reference/idiomwindow.h"

#include "app/commands/writeback.h"
#include "app/reference/referencetable.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "reference/idioms.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace app {

// Builds and wires the widgets; the list stays empty until load is called.
Frmcenyu::Frmcenyu(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *owner)
    : QDialog(owner), m_editor(editor), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Frmcenyu"));
    setWindowTitle(QStringLiteral(" 成语查询"));
    setModal(false);

    auto *prompt = new QLabel(QStringLiteral("输入查询条件(&F)"), this);
    prompt->setObjectName(QStringLiteral("Label1_0"));
    m_search = new QComboBox(this);
    m_search->setObjectName(QStringLiteral("Combo1"));
    m_search->setEditable(true);
    // Every search is kept in the list by the window itself, not by the box on Enter.
    m_search->setInsertPolicy(QComboBox::NoInsert);
    // Completing from the history would type for the user and search for what was not typed.
    m_search->setCompleter(nullptr);
    prompt->setBuddy(m_search);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    // A fixed width, so the columns stay put whatever entry is shown.
    m_list->setFixedWidth(240);
    // The horizontal bar mirrors the list's current row. Its range stays 0 to 0 until load sets it
    // to the entry count less one.
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("HScroll1"));
    m_scroll->setRange(0, 0);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    m_text->setFont(f);
    QPalette p = m_text->palette();
    p.setColor(QPalette::Text, Qt::blue);
    m_text->setPalette(p);
    m_text->setMinimumSize(320, 260);

    // Placeholder text until load writes the real count.
    m_counter = new QLabel(QStringLiteral("共有成语X条，当前第Y条"), this);
    m_counter->setObjectName(QStringLiteral("Label1_6"));

    auto *insertButton = new QPushButton(QStringLiteral("插入(&I)"), this);
    insertButton->setObjectName(QStringLiteral("Command1_0"));
    insertButton->setDefault(true);
    insertButton->setToolTip(QStringLiteral("有选定时插入选定内容，否则全部插入"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Command1_1"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(prompt, 0, 0);
    grid->addWidget(m_search, 0, 1, 1, 3);
    grid->addWidget(m_list, 1, 0, 1, 1);
    grid->addWidget(m_text, 1, 1, 1, 3);
    grid->addWidget(m_scroll, 2, 0);
    grid->addWidget(m_counter, 2, 1);
    grid->addWidget(insertButton, 2, 2);
    grid->addWidget(cancel, 2, 3);
    grid->setColumnStretch(1, 1);

    // Every edit of the box's text searches at once, keystroke by keystroke.
    connect(m_search, &QComboBox::editTextChanged, this, &Frmcenyu::search);
    // m_busy is set while load refills the list, so clearing and adding rows shows no entry.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_busy)
            showEntry(row);
    });
    // Moving the bar selects that row, and currentRowChanged then shows the entry. An equal value,
    // or one set while m_busy holds, is ignored, so showEntry's own setValue does not feed back.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_busy || value == m_list->currentRow())
            return;
        m_list->setCurrentRow(value);
    });
    connect(insertButton, &QPushButton::clicked, this, &Frmcenyu::insert);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void Frmcenyu::refresh()
{
    const QFileInfo file(m_path);
    // Reloads only when a path was given and its time or size has changed. A file missing at load
    // has a stored size of -1, while QFileInfo gives 0 for it, so each refresh tries that file
    // again.
    if (!m_path.isEmpty() && (file.lastModified() != m_readStamp || file.size() != m_readSize))
        load(m_path);
}

void Frmcenyu::load(const QString &path)
{
    m_path = path;
    const QFileInfo info(path);
    m_readStamp = info.lastModified();
    // -1 marks a file that did not exist, as distinct from an empty one.
    m_readSize = info.exists() ? info.size() : -1;
    const std::optional<QString> file = readDataText(path);
    // On a failed read the old entries and list stay, but the path and stamp are already updated,
    // so refresh reads again only once the file changes.
    if (!file) {
        m_prompter.message(QStringLiteral("可能成语库不存在"), platform::Prompter::Buttons::Ok,
                           platform::Prompter::Icon::Information, QStringLiteral("提示"));
        return;
    }
    m_entries = reference::idiomEntries(*file);
    {
        QScopedValueRollback guard(m_busy, true);
        m_list->clear();
        m_list->addItems(m_entries);
        // An empty file gives the range 0 to 0.
        m_scroll->setRange(0, std::max<int>(0, int(m_entries.size()) - 1));
    }
    m_counter->setText(reference::idiomCountText(int(m_entries.size())));
}

void Frmcenyu::search(const QString &text)
{
    if (m_busy)
        return;
    // index is -1 when no entry begins with the text; then only the history changes.
    const int index = reference::idiomPrefixIndex(m_entries, text);
    // A different row is shown through currentRowChanged. The same row emits no signal, so it is
    // shown directly.
    if (index >= 0 && index != m_list->currentRow())
        m_list->setCurrentRow(index); // shows it
    else if (index >= 0)
        showEntry(index);
    // Every change of the box leaves its text in the box's own list, as the search history.
    QScopedValueRollback guard(m_busy, true);
    // addItem on an empty combo box makes the new item current and rewrites the edit text. The
    // text and cursor typed so far are therefore put back, and m_busy stops that setEditText from
    // searching again.
    const QString kept = m_search->currentText();
    const int pos = m_search->lineEdit() ? m_search->lineEdit()->cursorPosition() : 0;
    m_search->addItem(text);
    if (m_search->currentText() != kept) {
        m_search->setEditText(kept);
        if (m_search->lineEdit())
            m_search->lineEdit()->setCursorPosition(pos);
    }
}

void Frmcenyu::showEntry(int index)
{
    // An index outside the entries, such as -1 from an empty list, shows nothing.
    if (index < 0 || index >= m_entries.size())
        return;
    m_shown = reference::idiomDisplay(m_entries[index]);
    // The box gets plain newlines; m_shown keeps the CR LF form for insert.
    m_text->setPlainText(QString(m_shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // An idiom that was itself searched for keeps the counter as it stands.
    const QString idiom = m_shown.mid(3, 4);
    for (int i = 0; i < m_search->count(); ++i) {
        if (m_search->itemText(i) == idiom)
            return;
    }
    // m_busy stops the bar's setValue from selecting the row again.
    QScopedValueRollback guard(m_busy, true);
    m_scroll->setValue(index);
    m_counter->setText(reference::idiomPositionText(int(m_entries.size()), index));
}

void Frmcenyu::insert()
{
    const QString selected = m_text->textCursor().selectedText();
    // With nothing selected, the whole entry is inserted in its CR LF form.
    QString text = selected.isEmpty() ? m_shown : selected;
    // A selection of the box reads its breaks as paragraph separators.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    writeBackSelection(m_editor, text);
}

} // namespace app
