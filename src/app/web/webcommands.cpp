// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of the web page tools.
#include "app/web/webcommands.h"

#include "app/commands/commandmap.h"
#include "app/commands/desktopopen.h"
#include "app/commands/statusbarpause.h"
#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/session/documentlifecycle.h"
#include "app/settings/settingskeys.h"
#include "app/settings/settingsstore.h"
#include "app/shell/filepane.h"
#include "app/web/pagewindow.h"
#include "app/web/webtable.h"
#include "document/textfile.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "web/htmltext.h"
#include "web/percent.h"
#include "web/textpage.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QUrl>

#include <memory>

namespace app {

namespace {

using platform::Prompter;
using Answer = Prompter::Answer;

// The open dialog's filter: a single entry that lists both .htm and .html files.
const QString kPageFilter = QStringLiteral("网页|*.htm;*.html");

// Converts the page on a worker thread while the window paints the progress on status panel 2; keys
// and clicks wait until it is done.
web::ConversionResult convertAside(QLabel *panel, const QString &path)
{
    // The busy cursor is restored only at the end, after the worker has finished.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The panel may be destroyed while the worker runs. The guarded pointer then becomes null, and
    // both the worker-side check and the queued call test it.
    QPointer<QLabel> shown(panel);
    // This runs on the worker thread, so it never touches the label there; it queues the text
    // change to the label's own thread instead.
    const web::Progress progress = [shown](int percent) {
        if (!shown)
            return;
        QMetaObject::invokeMethod(shown, [shown, percent] {
            if (shown)
                shown->setText(QStringLiteral("读取文件 %1%").arg(percent));
        }, Qt::QueuedConnection);
    };
    web::ConversionResult result;
    // The result is captured by reference and written only by the worker. It is read after wait()
    // has returned, so the two threads never use it at the same time.
    std::unique_ptr<QThread> worker(QThread::create([&] { result = web::convertHtmlFile(path, progress); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Returns when the worker's finished signal quits the loop; until then, paint and timer events
    // still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Makes sure the thread has fully ended before the unique_ptr destroys the QThread object.
    worker->wait();
    // Progress still queued must not overwrite the outcome.
    if (shown)
        QCoreApplication::sendPostedEvents(shown, QEvent::MetaCall);
    QApplication::restoreOverrideCursor();
    return result;
}

void showOnPanel(QLabel *panel, const QString &text)
{
    if (panel)
        panel->setText(text);
}

void pageToText(CommandContext &ctx)
{
    DocumentLifecycle &document = *ctx.document;
    if (document.askSave() == Answer::Cancel)
        return;
    const QString chosen = ctx.prompter.openFile(QStringLiteral("打开"), kPageFilter, document.currentPath());
    if (chosen.isEmpty())
        return;
    // Status panel 2 is looked up by object name. Without a window or such a label, progress and
    // outcome are not shown anywhere, since showOnPanel ignores null.
    QLabel *panel = ctx.window ? ctx.window->findChild<QLabel *>(QStringLiteral("StBar_2")) : nullptr;
    // Held for the whole conversion and resumed explicitly before the converted text is opened; on
    // the error path it ends with the function.
    StatusBarPause paused(ctx.window);
    const web::ConversionResult result = convertAside(panel, chosen);
    if (!result.ok()) {
        // The document stays as it was: there is no text to open.
        showOnPanel(panel, QStringLiteral("转换出错: ") + result.error);
        return;
    }
    showOnPanel(panel, QStringLiteral("写入文件") + result.textPath);
    paused.resume();
    // Opens the text file that the conversion wrote, whose path comes back in the result.
    document.openDocument(result.textPath);
}

void compressPage(CommandContext &ctx)
{
    DocumentLifecycle &document = *ctx.document;
    if (document.askSave() == Answer::Cancel)
        return;
    const QString chosen = ctx.prompter.openFile(QStringLiteral("打开"), kPageFilter, document.currentPath());
    // Nothing is rewritten if the page cannot be opened; on success the lines are rewritten with
    // the "mnfhtmlz" entry of webTable.
    if (chosen.isEmpty() || !document.openDocument(chosen))
        return;
    rewriteDisplayLines(ctx.editor, commandOf(webTable(), "mnfhtmlz"));
}

void decodeSelection(CommandContext &ctx)
{
    platform::EditorControl &e = ctx.editor;
    if (e.selLength() == 0) {
        ctx.prompter.message(QStringLiteral("    请先选定一段网页密文再执行本功能!   "), Prompter::Buttons::Ok,
                             Prompter::Icon::Information, QStringLiteral("提示"));
        return;
    }
    const QString selected = e.selText();
    // The selection is copied before decoding so the computation works on a fixed string; the
    // decoded text then replaces the selection.
    writeBackSelection(e, computeAside(e, [selected] { return web::percentDecode(selected); }));
}

void newPage(CommandContext &ctx)
{
    DocumentLifecycle &document = *ctx.document;
    if (document.askSave() == Answer::Cancel)
        return;
    // Replaces the whole text with the page skeleton; the save question before it is the only
    // chance to keep unsaved changes.
    ctx.editor.setText(web::pageSkeleton());
    document.kfile();
    Q_EMIT document.documentReplaced();
}

void previewPage(CommandContext &ctx)
{
    const QString path = ctx.document->currentPath();
    // Accepts names ending in htm or html in any letter case. An empty path, as for an unsaved
    // document, matches neither and gets the message.
    if (!path.endsWith(QStringLiteral("htm"), Qt::CaseInsensitive) && !path.endsWith(QStringLiteral("html"), Qt::CaseInsensitive)) {
        ctx.prompter.message(QStringLiteral("请打开一个网页文件或将你所编辑的   \r\n文件保存为网页文件后再使用本功能!  "),
                             Prompter::Buttons::Ok, Prompter::Icon::Information, QStringLiteral("提示"));
        return;
    }
    // The saved file is shown, not the text being edited.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The query address of the setting; only a web address, so a changed setting cannot make the
// keyword open a local file or start a program.
QUrl searchUrl(const SettingsStore &settings, const QString &keyword)
{
    // Reserved characters such as & and = are encoded too, so "a b" is appended as "a%20b" and the
    // keyword cannot add query fields of its own.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(keyword));
    QUrl url(settings.read(keys::searchAddress) + encoded, QUrl::StrictMode);
    // Falls back to the default address when the setting yields an invalid address or one with any
    // other scheme.
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http"))
        url = QUrl(keys::searchAddress.defaultValue() + encoded, QUrl::StrictMode);
    return url;
}

void searchTheWeb(CommandContext &ctx, CommandMap &map)
{
    const std::optional<QString> keyword = ctx.prompter.input(
        QStringLiteral("    请确信你已经连线上网，然后再输入你要搜索的关键字或关键词，程序将自动开启剪切板监视功能，以方便你搜集资料，"
                       "你所要做的仅仅是在看到需要的文字时选定文字并按一下CTRL+C快捷键!"),
        QStringLiteral("搜索网上资源"), ctx.editor.selText());
    // A cancelled prompt and an empty keyword both stop here.
    if (!keyword || keyword->isEmpty())
        return;
    if (!openOnDesktop(ctx.prompter, searchUrl(ctx.settings, *keyword)))
        return;
    // From now on copied text is meant to land at the end of the document.
    QAction *capture = map.action(QStringLiteral("mnopaste"));
    // If the action is missing, or capture is already on, nothing changes.
    if (!capture || capture->isChecked())
        return;
    if (map.isBound(QStringLiteral("mnopaste"))) {
        // When a handler is bound, triggering the checkable action flips its check and runs that
        // handler.
        capture->trigger();
    } else {
        // Otherwise only the checks change, and capture into new files is cleared so that the two
        // are never on together.
        capture->setChecked(true);
        if (QAction *intoNewFiles = map.action(QStringLiteral("mnopastnew")))
            intoNewFiles->setChecked(false);
    }
}

QString effectsBlock(const CommandContext &ctx)
{
    if (!ctx.dataFile)
        return {};
    // Reads at most 4 MiB (4 << 20 = 4194304 bytes); a failed read gives no block.
    const document::FileBytes file = document::readFileBytes(ctx.dataFile(QStringLiteral("css.txt")), qint64(4) << 20);
    if (!file.ok())
        return {};
    QString text = document::decodeText(file.bytes).text;
    // Ends the block with CR LF, as Start expects; an empty file stays empty.
    if (!text.isEmpty() && !text.endsWith(u"\r\n"))
        text += QStringLiteral("\r\n");
    return text;
}

class WebCommands : public Feature
{
public:
    explicit WebCommands(CommandContext &ctx) : m_ctx(ctx) {}
    void bind(CommandMap &map) override;

private:
    void openPageWindow();

    CommandContext &m_ctx;
    // Each opening starts from the pane's file of the moment.
    ToolWindow<Frmhtml> m_pageWindow{{.freshOnceClosed = true, .centred = true}};
};

void WebCommands::openPageWindow()
{
    CommandContext &ctx = m_ctx;
    DocumentLifecycle &document = *ctx.document;
    // The file being edited may be the one to convert: its last changes may go to disk first, as
    // the user answers the save question every other command asks.
    if (document.askSave() == DocumentLifecycle::Answer::Cancel)
        return;
    m_pageWindow.open(ctx, [&ctx] {
        Frmhtml::Start start;
        if (FilePane *pane = ctx.filePane) {
            start.folder = pane->folderWithSeparator();
            start.files = pane->entries();
            start.index = pane->selectedIndex();
            // Nothing chosen in the pane: the document's own file, when the pane lists it.
            const QFileInfo current(ctx.document->currentPath());
            // Compares the folders as QDir values rather than as raw strings. indexOf gives -1
            // when the pane does not list the file, so the window then opens with no file chosen.
            if (start.index < 0 && !current.filePath().isEmpty() && QDir(current.absolutePath()) == QDir(pane->folder()))
                start.index = int(start.files.indexOf(current.fileName()));
        }
        start.background = ctx.editor.backColor();
        // Uses the selection's colour when the editor reports one, and otherwise the editor
        // widget's palette text colour.
        start.text = ctx.editor.selColor().value_or(ctx.editor.widget()->palette().color(QPalette::Text));
        start.effectsText = effectsBlock(ctx);
        return new Frmhtml(start, ctx.prompter, ctx.window);
    });
}

void WebCommands::bind(CommandMap &map)
{
    CommandContext &ctx = m_ctx;
    // Each handler holds ctx, map or this by reference, so all of them must outlive these
    // bindings.
    map.bind(QStringLiteral("mnfhtmlr"), [&ctx] { pageToText(ctx); });
    map.bind(QStringLiteral("mnfhtmlz"), [&ctx] { compressPage(ctx); });
    map.bind(QStringLiteral("mnwebtxt"), [&ctx] { decodeSelection(ctx); });
    map.bind(QStringLiteral("mnfnewhtm"), [&ctx] { newPage(ctx); });
    map.bind(QStringLiteral("mntexplorer"), [&ctx] { previewPage(ctx); });
    map.bind(QStringLiteral("mnfwebzy"), [&ctx, &map] { searchTheWeb(ctx, map); });
    map.bind(QStringLiteral("mnftxthtml"), [this] { openPageWindow(); });
}

} // namespace

std::unique_ptr<Feature> makeWebCommands(CommandContext &ctx)
{
    // The caller owns the returned feature, which holds ctx by reference.
    return std::make_unique<WebCommands>(ctx);
}

} // namespace app
