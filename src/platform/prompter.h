// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QFileDialog;
class QInputDialog;
class QMessageBox;
class QWidget;

namespace platform {

// Every message box, input box and common dialog goes through a Prompter, so commands can be driven
// by scripted answers in tests.
class Prompter
{
public:
    // RestoreDiscard: "恢复" answers Yes, "放弃" answers No. Utf8Gb18030Cancel: "存为 UTF-8" answers
    // Yes, "存为 GB18030" answers No, "取消" answers Cancel.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, RestoreDiscard, Utf8Gb18030Cancel };
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

    virtual ~Prompter() = default;

    virtual Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) = 0;
    // An alarm: an information box with OK that stays above every window and blocks the program's
    // windows until it is answered, wherever the user is working.
    virtual void alert(const QString &text, const QString &title) { message(text, Buttons::Ok, Icon::Information, title); }
    // nullopt when cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText) = 0;
    // filter in the described form "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"; empty when cancelled.
    virtual QString openFile(const QString &title, const QString &filter, const QString &dir) = 0;
    // Several files at once; empty when cancelled. A prompter that picks one file at a time gives one.
    virtual QStringList openFiles(const QString &title, const QString &filter, const QString &dir)
    {
        const QString path = openFile(title, filter, dir);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    virtual QString saveFile(const QString &title, const QString &filter, const QString &proposedPath) = 0;
    virtual std::optional<QColor> color(const QColor &initial) = 0;
    // The font dialog offers the text colour beside the font, as word processors' font dialogs do.
    struct FontChoice {
        QFont font;
        QColor color;
    };
    virtual std::optional<FontChoice> font(const QFont &initial, const QColor &color) = 0;

    // A password, typed without showing it. twice: typed a second time and the two must match, as
    // before encrypting, where a typo would lock the text away for good. offerLegacy: the old number
    // format of encrypted files is offered as a choice, with what it costs.
    struct PasswordRequest {
        QString title;
        QString prompt;
        bool twice = false;
        bool offerLegacy = false;
    };
    struct PasswordAnswer {
        QString password;
        bool legacy = false; // the old format was chosen
    };
    // nullopt when cancelled; a prompter with nobody to ask cancels.
    virtual std::optional<PasswordAnswer> password(const PasswordRequest &) { return std::nullopt; }

    // A folder picked in the folder dialog, starting at dir; empty when cancelled.
    virtual QString chooseFolder(const QString & /*title*/, const QString & /*dir*/) { return {}; }
    // A book's title and author, asked together in one small box; nullopt when cancelled.
    struct BookDetails {
        QString title;
        QString author;
    };
    virtual std::optional<BookDetails> bookDetails(const BookDetails & /*proposed*/) { return std::nullopt; }
};

// "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*" → "文本文件(*.txt) (*.txt);;所有文件(*.*) (*)".
// "*.*" means every file, with or without a dot, as it did where the filters come from.
QString toQtFilter(const QString &pipeFilter);

// The boxes QtPrompter shows, built apart so that how they show outside text can be checked. Their
// texts are plain: a file named "<font size=7>BIG.txt" shows by its name, not as big letters.
std::unique_ptr<QMessageBox> messageBox(const QString &text, Prompter::Buttons buttons, Prompter::Icon icon,
                                        const QString &title, QWidget *parent = nullptr);
// The alarm's box: as messageBox with OK, application-modal and above all windows.
std::unique_ptr<QMessageBox> alertBox(const QString &text, const QString &title, QWidget *parent = nullptr);
std::unique_ptr<QInputDialog> inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                                       QWidget *parent = nullptr);
// The file dialog QtPrompter shows: the desktop's own where the platform offers one; otherwise Qt's,
// with its size, type and date columns as wide as what they show and folders typed as 文件夹.
// dir: the folder to open in, or a proposed file in it.
std::unique_ptr<QFileDialog> fileDialog(const QString &title, const QString &dir, const QString &filter,
                                        QWidget *parent = nullptr);

class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    void alert(const QString &text, const QString &title) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFile(const QString &title, const QString &filter, const QString &dir) override;
    QStringList openFiles(const QString &title, const QString &filter, const QString &dir) override;
    QString saveFile(const QString &title, const QString &filter, const QString &proposedPath) override;
    std::optional<QColor> color(const QColor &initial) override;
    std::optional<FontChoice> font(const QFont &initial, const QColor &color) override;
    std::optional<PasswordAnswer> password(const PasswordRequest &request) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    std::optional<BookDetails> bookDetails(const BookDetails &proposed) override;

private:
    QWidget *m_parent;
};

// Answers from a queue, in order, and records everything shown. An empty queue answers as a user
// who cancels (Cancel, or No when there is no Cancel button; nullopt; empty path).
class ScriptedPrompter : public Prompter
{
public:
    struct Shown {
        enum class Kind { Message, Input, OpenFile, SaveFile, Color, Font, Password, Folder, Book } kind;
        QString text;  // message text, prompt, or dialog title
        QString title; // box title; the filter for file dialogs
        QString detail; // default answer of an input box, proposed path or folder of a file dialog
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        bool twice = false;       // a password asked for twice
        bool legacyOffered = false;
    };

    // Answer, QString (input, file dialogs, a password), QStringList (several files), QColor, QFont or
    // FontChoice (a QFont keeps the colour offered),
    // PasswordAnswer, QString (a folder), QStringList {title, author} (a book's details); a null
    // QVariant cancels.
    void enqueue(const QVariant &answer) { m_answers.append(answer); }
    const QList<Shown> &shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }
    qsizetype pending() const { return m_answers.size(); }

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFile(const QString &title, const QString &filter, const QString &dir) override;
    QStringList openFiles(const QString &title, const QString &filter, const QString &dir) override;
    QString saveFile(const QString &title, const QString &filter, const QString &proposedPath) override;
    std::optional<QColor> color(const QColor &initial) override;
    std::optional<FontChoice> font(const QFont &initial, const QColor &color) override;
    std::optional<PasswordAnswer> password(const PasswordRequest &request) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    std::optional<BookDetails> bookDetails(const BookDetails &proposed) override;

private:
    QVariant next();
    QList<QVariant> m_answers;
    QList<Shown> m_shown;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Prompter::Answer)
Q_DECLARE_METATYPE(platform::Prompter::FontChoice)
Q_DECLARE_METATYPE(platform::Prompter::PasswordAnswer)
