// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompter.h"

#include "platform/passworddialog.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTranslator>
#include <QTreeView>
#include <QVBoxLayout>

namespace platform {

QString toQtFilter(const QString &pipeFilter)
{
    // Splits into alternating description and pattern fields. "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"
    // yields four parts, read as the pairs (0,1) and (2,3).
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    // Walks only whole pairs; a trailing odd part has no patterns and is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Several patterns separated by ';' are joined with spaces for Qt, e.g. "*.txt;*.log"
        // becomes "*.txt *.log"; empty pieces are skipped.
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == u"*.*")
                p = QStringLiteral("*");
        }
        filters.append(parts[i] + QLatin1String(" (") + patterns.join(u' ') + u')');
    }
    // A string with no '|' at all, such as "*.txt", forms no pair and is passed to Qt unchanged;
    // an empty input stays empty.
    if (filters.isEmpty() && !pipeFilter.isEmpty())
        filters.append(pipeFilter);
    return filters.join(QLatin1String(";;"));
}

namespace {

QMessageBox::StandardButtons standardButtons(Prompter::Buttons b)
{
    switch (b) {
    case Prompter::Buttons::Ok: return QMessageBox::Ok;
    case Prompter::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompter::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Prompter::Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    // These buttons are added by message() itself, so the standard set is empty.
    case Prompter::Buttons::RestoreDiscard: return QMessageBox::NoButton;
    // Only Cancel is standard here; message() adds the two encoding buttons beside it.
    case Prompter::Buttons::Utf8Gb18030Cancel: return QMessageBox::Cancel;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(Prompter::Icon i)
{
    switch (i) {
    case Prompter::Icon::None: return QMessageBox::NoIcon;
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Question: return QMessageBox::Question;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The answer a user gives by closing the box: Cancel where there is one, else No, else Ok.
Prompter::Answer escapeAnswer(Prompter::Buttons b)
{
    // AbortRetryIgnore has neither Cancel nor No, so closing counts as Abort. The default branch
    // covers OkCancel, YesNoCancel, RetryCancel and Utf8Gb18030Cancel.
    switch (b) {
    case Prompter::Buttons::YesNo:
    case Prompter::Buttons::RestoreDiscard: return Prompter::Answer::No;
    case Prompter::Buttons::Ok: return Prompter::Answer::Ok;
    case Prompter::Buttons::AbortRetryIgnore: return Prompter::Answer::Abort;
    default: return Prompter::Answer::Cancel;
    }
}

} // namespace

std::unique_ptr<QMessageBox> messageBox(const QString &text, Prompter::Buttons buttons, Prompter::Icon icon,
                                        const QString &title, QWidget *parent)
{
    // The text starts empty and is filled in only after the format is fixed.
    auto box = std::make_unique<QMessageBox>(boxIcon(icon), title, QString(), standardButtons(buttons), parent);
    // Set before the text: Qt::AutoText would take a name holding markup for rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

std::unique_ptr<QMessageBox> alertBox(const QString &text, const QString &title, QWidget *parent)
{
    auto box = messageBox(text, Prompter::Buttons::Ok, Prompter::Icon::Information, title, parent);
    // Application-modal and on top, as the alarm in the header requires.
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

std::unique_ptr<QInputDialog> inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                                       QWidget *parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(title);
    box->setInputMode(QInputDialog::TextInput);
    box->setTextEchoMode(QLineEdit::Normal);
    box->setLabelText(prompt);
    box->setTextValue(defaultText);
    // The dialog has no switch of its own for its label's format.
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    return box;
}

void QtPrompter::alert(const QString &text, const QString &title)
{
    const std::unique_ptr<QMessageBox> box = alertBox(text, title, m_parent);
    // exec() blocks until the box is answered; the unique_ptr then destroys the box when the
    // method returns.
    box->exec();
}

Prompter::Answer QtPrompter::message(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    const std::unique_ptr<QMessageBox> owned = messageBox(text, buttons, icon, title, m_parent);
    QMessageBox &box = *owned;
    // Answers are read from which button was clicked, not from exec(). Anything other than
    // restore, including closing the box, counts as No.
    if (buttons == Buttons::RestoreDiscard) {
        QAbstractButton *restore = box.addButton(QStringLiteral("恢复"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("放弃"), QMessageBox::RejectRole);
        box.setDefaultButton(qobject_cast<QPushButton *>(restore));
        box.exec();
        return box.clickedButton() == restore ? Answer::Yes : Answer::No;
    }
    if (buttons == Buttons::Utf8Gb18030Cancel) {
        QAbstractButton *utf8 = box.addButton(QStringLiteral("存为 UTF-8"), QMessageBox::AcceptRole);
        QAbstractButton *gb = box.addButton(QStringLiteral("存为 GB18030"), QMessageBox::AcceptRole);
        box.setDefaultButton(qobject_cast<QPushButton *>(utf8));
        box.exec();
        // UTF-8 gives Yes and GB18030 gives No; the standard Cancel button or closing the box
        // gives Cancel.
        return box.clickedButton() == utf8 ? Answer::Yes : box.clickedButton() == gb ? Answer::No : Answer::Cancel;
    }
    // For standard buttons exec() returns the clicked StandardButton; any other result falls back
    // to the answer a user gives by closing the box.
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return escapeAnswer(buttons);
    }
}

std::optional<QString> QtPrompter::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    const std::unique_ptr<QInputDialog> box = inputBox(prompt, title, defaultText, m_parent);
    // Only a rejected dialog gives nullopt; accepting with an empty field returns an empty string.
    if (box->exec() != QDialog::Accepted)
        return std::nullopt;
    return box->textValue();
}

namespace {

// Qt's own file dialog names a folder's type in English whatever the language: its translations
// lack the word.
class FolderWord : public QTranslator
{
public:
    using QTranslator::QTranslator;
    // Returns a null QString for every other text, so this translator supplies only the one word.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0 && qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("文件夹");
        return QString();
    }
    // A QTranslator with nothing loaded reports itself empty; this one holds a word without any
    // file, so it reports false.
    bool isEmpty() const override { return false; }
};

// Widens the columns of Qt's own dialog once it shows; the desktop's dialog has none.
class ColumnFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts on each Show; the tree view is looked up by object name, and when no child has that
        // name nothing changes.
        if (event->type() == QEvent::Show) {
            if (auto *tree = watched->findChild<QTreeView *>(QStringLiteral("treeView"))) {
                QHeaderView *header = tree->header();
                // The name takes what is left; size, type and date are never cut short.
                header->setStretchLastSection(false);
                header->setSectionResizeMode(QHeaderView::ResizeToContents);
                header->setSectionResizeMode(0, QHeaderView::Stretch);
            }
        }
        // Passes every event on, so the dialog still handles its own Show.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

std::unique_ptr<QFileDialog> fileDialog(const QString &title, const QString &dir, const QString &filter, QWidget *parent)
{
    // Once for the application, which owns it.
    const QString wordsName = QStringLiteral("folderWord");
    // The object-name lookup keeps repeated calls from installing a second translator. The
    // application is its parent, so it lives as long as the application.
    if (QCoreApplication *app = QCoreApplication::instance(); app && !app->findChild<QTranslator *>(wordsName)) {
        auto *words = new FolderWord(app);
        words->setObjectName(wordsName);
        QCoreApplication::installTranslator(words);
    }
    auto dialog = std::make_unique<QFileDialog>(parent, title, dir, filter);
    // The filter is a child of the dialog and is destroyed with it.
    dialog->installEventFilter(new ColumnFitter(dialog.get()));
    return dialog;
}

QString QtPrompter::openFile(const QString &title, const QString &filter, const QString &dir)
{
    const std::unique_ptr<QFileDialog> dialog = fileDialog(title, dir, toQtFilter(filter), m_parent);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // value(0) gives an empty string if the selection is empty.
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

QStringList QtPrompter::openFiles(const QString &title, const QString &filter, const QString &dir)
{
    const std::unique_ptr<QFileDialog> dialog = fileDialog(title, dir, toQtFilter(filter), m_parent);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

QString QtPrompter::saveFile(const QString &title, const QString &filter, const QString &proposedPath)
{
    // Overwriting is asked about by the dialog itself.
    const std::unique_ptr<QFileDialog> dialog = fileDialog(title, proposedPath, toQtFilter(filter), m_parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

std::optional<QColor> QtPrompter::color(const QColor &initial)
{
    // getColor returns an invalid colour when cancelled, and that becomes nullopt.
    const QColor c = QColorDialog::getColor(initial, m_parent);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<Prompter::FontChoice> QtPrompter::font(const QFont &initial, const QColor &color)
{
    // Qt's font dialog has no colour; it is held in a dialog of our own with a colour button beside it.
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("字体"));
    auto *fonts = new QFontDialog(initial, &dialog);
    // Qt::Widget embeds the font dialog inside the outer dialog. NoButtons hides its own OK and
    // Cancel, because the outer dialog supplies them.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons);
    // An invalid starting colour is shown and returned as black.
    QColor chosen = color.isValid() ? color : QColor(Qt::black);
    auto *colorButton = new QPushButton(QStringLiteral("颜色(&C)..."), &dialog);
    colorButton->setObjectName(QStringLiteral("fontColor"));
    // Captures chosen by reference, so it always paints the current choice; it is only called
    // while this function runs.
    const auto paint = [colorButton, &chosen] {
        QPixmap swatch(24, 14);
        swatch.fill(chosen);
        colorButton->setIcon(QIcon(swatch));
    };
    paint();
    // The [&] capture refers to locals of this function; that holds because the slot can only fire
    // during dialog.exec().
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor c = QColorDialog::getColor(chosen, &dialog);
        if (c.isValid()) {
            chosen = c;
            paint();
        }
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(colorButton);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(bottom);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // fonts is a child of the stack dialog and is still alive here, so its selection is read
    // before the dialog is destroyed.
    return FontChoice{fonts->currentFont(), chosen};
}

std::optional<Prompter::PasswordAnswer> QtPrompter::password(const PasswordRequest &request)
{
    // The dialog lives on the stack; its destructor clears both entries when this method returns.
    PasswordDialog box(request, m_parent);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.answer();
}

QString QtPrompter::chooseFolder(const QString &title, const QString &dir)
{
    const std::unique_ptr<QFileDialog> dialog = fileDialog(title, dir, QString(), m_parent);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

std::optional<Prompter::BookDetails> QtPrompter::bookDetails(const BookDetails &proposed)
{
    QDialog box(m_parent);
    box.setObjectName(QStringLiteral("Frmbook"));
    box.setWindowTitle(QStringLiteral("导出为 EPUB"));
    auto *form = new QFormLayout(&box);
    auto *title = new QLineEdit(proposed.title, &box);
    title->setObjectName(QStringLiteral("txtTitle"));
    auto *author = new QLineEdit(proposed.author, &box);
    author->setObjectName(QStringLiteral("txtAuthor"));
    // Sizes the title field to about thirty 'M' widths of its own font.
    title->setMinimumWidth(title->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30);
    form->addRow(QStringLiteral("书名(&T)："), title);
    form->addRow(QStringLiteral("作者(&A)："), author);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    form->addRow(buttons);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // Surrounding spaces are trimmed from both fields. Empty fields are still returned as an
    // answer.
    return BookDetails{title->text().trimmed(), author->text().trimmed()};
}

QVariant ScriptedPrompter::next()
{
    // An exhausted queue yields an invalid QVariant, which every method below treats as a cancel.
    return m_answers.isEmpty() ? QVariant() : m_answers.takeFirst();
}

Prompter::Answer ScriptedPrompter::message(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    // Fields fill in order: kind, text, title, detail, then buttons and icon.
    m_shown.append({Shown::Kind::Message, text, title, QString(), buttons, icon});
    const QVariant v = next();
    // A null QVariant falls back to escapeAnswer, the same answer a user gives by closing the box.
    return v.canConvert<Answer>() && v.isValid() ? v.value<Answer>() : escapeAnswer(buttons);
}

std::optional<QString> ScriptedPrompter::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    m_shown.append({Shown::Kind::Input, prompt, title, defaultText});
    const QVariant v = next();
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString ScriptedPrompter::openFile(const QString &title, const QString &filter, const QString &dir)
{
    // Following Shown's field layout, the filter is stored in title and the starting folder in
    // detail.
    m_shown.append({Shown::Kind::OpenFile, title, filter, dir});
    return next().toString();
}

QStringList ScriptedPrompter::openFiles(const QString &title, const QString &filter, const QString &dir)
{
    m_shown.append({Shown::Kind::OpenFile, title, filter, dir});
    const QVariant v = next();
    // A QStringList is returned as is; anything else is read as one path, and an empty path means
    // none.
    return v.typeId() == QMetaType::QStringList ? v.toStringList()
           : v.toString().isEmpty()             ? QStringList()
                                                : QStringList{v.toString()};
}

QString ScriptedPrompter::saveFile(const QString &title, const QString &filter, const QString &proposedPath)
{
    m_shown.append({Shown::Kind::SaveFile, title, filter, proposedPath});
    return next().toString();
}

std::optional<QColor> ScriptedPrompter::color(const QColor &initial)
{
    // The initial colour is recorded as its name string.
    m_shown.append({Shown::Kind::Color, initial.name(), QString(), QString()});
    const QVariant v = next();
    if (!v.isValid())
        return std::nullopt;
    return v.value<QColor>();
}

std::optional<Prompter::FontChoice> ScriptedPrompter::font(const QFont &initial, const QColor &color)
{
    m_shown.append({Shown::Kind::Font, initial.family(), color.name(), QString()});
    const QVariant v = next();
    if (!v.isValid())
        return std::nullopt;
    if (v.canConvert<FontChoice>())
        return v.value<FontChoice>();
    // A bare QFont keeps the colour that was offered.
    return FontChoice{v.value<QFont>(), color};
}

std::optional<Prompter::PasswordAnswer> ScriptedPrompter::password(const PasswordRequest &request)
{
    Shown shown{Shown::Kind::Password, request.prompt, request.title, QString()};
    shown.twice = request.twice;
    shown.legacyOffered = request.offerLegacy;
    m_shown.append(shown);
    const QVariant v = next();
    if (!v.isValid())
        return std::nullopt;
    if (v.canConvert<PasswordAnswer>())
        return v.value<PasswordAnswer>();
    // A plain string is taken as the password, with legacy left false.
    return PasswordAnswer{v.toString()};
}

QString ScriptedPrompter::chooseFolder(const QString &title, const QString &dir)
{
    m_shown.append({Shown::Kind::Folder, title, QString(), dir});
    return next().toString();
}

std::optional<Prompter::BookDetails> ScriptedPrompter::bookDetails(const BookDetails &proposed)
{
    m_shown.append({Shown::Kind::Book, proposed.title, QString(), proposed.author});
    // Anything but exactly two entries cancels. A null QVariant gives an empty list, and a lone
    // string gives one entry.
    const QStringList v = next().toStringList();
    if (v.size() != 2)
        return std::nullopt;
    return BookDetails{v[0], v[1]};
}

} // namespace platform
