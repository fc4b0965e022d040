// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printing/printtopdf.h"

#include "app/session/documentlifecycle.h"
#include "app/session/editorfont.h"
#include "app/settings/settingsstore.h"
#include "document/atomicwrite.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "printing/printengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstring>

namespace app {

namespace {

// Every line written to err gets the program prefix and a trailing newline, encoded as UTF-8.
void say(QIODevice &err, const QString &text)
{
    err.write((QStringLiteral("quillet：") + text + u'\n').toUtf8());
}

// Nobody is there to answer: what the editor would ask or report becomes the reason for failing.
class BatchPrompter : public platform::Prompter
{
public:
    // The text of the most recent message, with CR LF pairs turned into spaces and trimmed; it
    // becomes the reason printed when opening fails.
    QString last;
    // Every question is answered No, so anything the open path asks is declined rather than waited
    // on.
    Answer message(const QString &text, Buttons, Icon, const QString &) override
    {
        last = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed();
        return Answer::No;
    }
    // Every dialog returns as if it had been cancelled: no input, no file, no colour and no font.
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QColor> color(const QColor &) override { return std::nullopt; }
    std::optional<FontChoice> font(const QFont &, const QColor &) override { return std::nullopt; }
};

} // namespace

int printFileToPdf(const QStringList &args, QIODevice &err)
{
    // Exactly two non-empty arguments, output first; anything else prints the usage and returns 2.
    if (args.size() != 2 || args[0].isEmpty() || args[1].isEmpty()) {
        say(err, QStringLiteral("用法：quillet --print-to-pdf OUT.pdf FILE"));
        return 2;
    }
    const QString out = args[0];
    const QString file = args[1];

    // The plain-text font is the user's editor font; the user's recent files stay as they were, so
    // the document is opened against settings of its own.
    const SettingsStore userSettings;
    // The scratch folder holds the batch settings and the PDF, and is removed with everything in
    // it when the function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        say(err, QStringLiteral("无法建立临时文件夹"));
        return 1;
    }
    SettingsStore batchSettings(scratch.filePath(QStringLiteral("quillet.ini")));
    BatchPrompter prompter;
    platform::EditorControl editor;
    editor.setFont(storedEditorFont(userSettings, editor.font()));

    DocumentLifecycle document(editor, prompter, batchSettings);
    // A relative FILE is taken from the current directory.
    if (!document.openDocument(QDir::current().absoluteFilePath(file))) {
        say(err, prompter.last.isEmpty() ? QStringLiteral("无法打开 %1").arg(file) : prompter.last);
        return 1;
    }

    // The PDF is printed into the scratch folder first, so OUT.pdf is written only after printing
    // has succeeded, and a failed print leaves it untouched.
    const QString pdf = scratch.filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setDocName(QFileInfo(file).fileName());
    if (!printing::printDocument(*editor.widget()->document(), printer, printing::defaultMargins())) {
        say(err, QStringLiteral("无法打印 %1").arg(file));
        return 1;
    }
    QFile written(pdf);
    if (!written.open(QIODevice::ReadOnly)) {
        say(err, QStringLiteral("无法打印 %1").arg(file));
        return 1;
    }
    // A nonzero result is an error number, reported through strerror next to the output path.
    if (const int e = document::atomicWrite(out, written.readAll()); e != 0) {
        say(err, QStringLiteral("无法写入 %1：%2").arg(out, QString::fromLocal8Bit(std::strerror(e))));
        return 1;
    }
    return 0;
}

} // namespace app
