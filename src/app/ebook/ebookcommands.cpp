// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ebook/ebookcommands.h"

#include "app/commands/commandmap.h"
#include "app/session/documentlifecycle.h"
#include "app/settings/settingsstore.h"
#include "app/shell/filepane.h"
#include "document/atomicwrite.h"
#include "document/lifecyclerules.h"
#include "document/textfile.h"
#include "ebook/epub.h"
#include "ebook/split.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "search/timeslice.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace app {

namespace {

using platform::Prompter;

// Title of every message box this family shows.
const QString kTip = u"提示"_s;

// Binds the EPUB export and the chapter split. It holds a reference to the context, so the context
// must outlive it.
class EbookCommands : public Feature
{
public:
    explicit EbookCommands(CommandContext &ctx) : m_ctx(ctx) {}

    void bind(CommandMap &map) override
    {
        map.bind(u"mnfepub"_s, [this] { exportEpub(); });
        map.bind(u"mnufilechapters"_s, [this] { splitByChapter(); });
    }

private:
    // The user's heading rule; nullopt, after saying why, when the setting holds no valid expression.
    std::optional<ebook::ChapterRule> rule()
    {
        // The setting is read again on every command, so an edited pattern applies the next time.
        ebook::ChapterRule r(m_ctx.settings.read(keys::chapterPattern));
        if (r.isValid())
            return r;
        m_ctx.prompter.message(u"设置中的章节规则（chapterpattern）不是有效的正则表达式：\r\n"_s + r.error(), Prompter::Buttons::Ok,
                               Prompter::Icon::Warning, kTip);
        return std::nullopt;
    }

    // Uses the current document's folder if it has a path, else the file pane's folder, else the
    // home folder.
    QString documentFolder() const
    {
        const QString path = m_ctx.document ? m_ctx.document->currentPath() : QString();
        if (!path.isEmpty())
            return QFileInfo(path).absolutePath();
        return m_ctx.filePane ? m_ctx.filePane->folder() : QDir::homePath();
    }

    // With no document, the text is treated as plain.
    bool plainText() const { return !m_ctx.document || m_ctx.document->isPlainText(); }

    void exportEpub();
    void splitByChapter();

    CommandContext &m_ctx;
};

void EbookCommands::exportEpub()
{
    // Steps run in order: heading rule, book details, target file, build, write. Refusing or
    // cancelling any of them ends the command before anything is written.
    const std::optional<ebook::ChapterRule> headings = rule();
    if (!headings)
        return;
    const QString text = m_ctx.editor.text();
    const QString path = m_ctx.document ? m_ctx.document->currentPath() : QString();
    const std::optional<Prompter::BookDetails> details =
        m_ctx.prompter.bookDetails({path.isEmpty() ? QString() : ebook::titleFromFileName(path), ebook::authorFromText(text)});
    if (!details)
        return;
    const QString name = ebook::safeFileName(details->title);
    const QString target = m_ctx.prompter.saveFile(u"导出为 EPUB"_s, u"EPUB 电子书(*.epub)|*.epub"_s,
                                                   QDir(documentFolder()).filePath((name.isEmpty() ? u"未命名"_s : name) + u".epub"_s));
    if (target.isEmpty())
        return;

    // The wait cursor covers only building and writing. It is restored before any message box
    // appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Plain text is cut into chapters from its raw text. Rich text is built from the editor
    // widget's QTextDocument, so its formatting is available.
    const ebook::Book book = plainText() ? ebook::bookFromText(text, *headings) : ebook::bookFromDocument(*m_ctx.editor.widget()->document(), *headings);
    QString problem;
    const QByteArray epub = ebook::writeEpub(book, {details->title, details->author, {}}, &problem);
    // An empty result means the book could not be built, so nothing is written and err stays 0.
    // From here on err reflects only the write.
    const int err = epub.isEmpty() ? 0 : document::atomicWrite(target, epub);
    QGuiApplication::restoreOverrideCursor();
    if (epub.isEmpty()) {
        m_ctx.prompter.message(u"无法生成 EPUB 文件：\r\n"_s + problem, Prompter::Buttons::Ok, Prompter::Icon::Critical, kTip);
        return;
    }
    if (err) {
        // A write failure is reported only when a document exists to report it.
        if (m_ctx.document)
            m_ctx.document->saveerr(document::saveErrorNumber(err, false));
        return;
    }
    if (m_ctx.document) {
        // The status message reports the number of sections that went into the book.
        Q_EMIT m_ctx.document->statusMessage(u"已导出 EPUB：%1 个章节"_s.arg(book.sections.size()));
        Q_EMIT m_ctx.document->filesChanged();
    }
}

void EbookCommands::splitByChapter()
{
    const std::optional<ebook::ChapterRule> headings = rule();
    if (!headings)
        return;
    const QList<ebook::ChapterPiece> pieces = ebook::splitAtHeadings(m_ctx.editor.text(), *headings);
    // Fewer than two pieces means no heading split the text.
    if (pieces.size() < 2) {
        m_ctx.prompter.message(u"当前文档中没有找到章节标题，无法按章节分割。"_s, Prompter::Buttons::Ok, Prompter::Icon::Information, kTip);
        return;
    }
    const QString folder = m_ctx.prompter.chooseFolder(u"选择保存章节文件的文件夹"_s, documentFolder());
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    QStringList existing;
    // Existing target files are gathered first, so the user is asked once before any file is
    // replaced.
    for (const ebook::ChapterPiece &p : pieces) {
        if (QFileInfo::exists(dir.filePath(p.fileName)))
            existing.append(p.fileName);
    }
    if (!existing.isEmpty()) {
        // The message lists at most ten names. With 13 existing files, ten are shown and then an
        // ellipsis.
        QString names = existing.mid(0, 10).join(u"\r\n"_s);
        if (existing.size() > 10)
            names += u"\r\n……"_s;
        if (m_ctx.prompter.message(u"以下文件已经存在，分割后将被替换：\r\n"_s + names + u"\r\n是否继续？"_s, Prompter::Buttons::YesNo,
                                   Prompter::Icon::Question, u"请确认"_s)
            != Prompter::Answer::Yes)
            return;
    }
    // Each chapter in the document's own encoding and line ends; an RTF document's text as a new
    // document's would be written.
    document::TextForm form = plainText() ? m_ctx.editor.textForm() : document::newDocumentForm(m_ctx.editor.fileCodePage());
    form.breaks.reset(); // they are the whole text's lines, not a chapter's
    search::TimeSlice paint;
    // Chapters are written in order. The first failed write ends the loop, and earlier chapters
    // stay written.
    for (const ebook::ChapterPiece &p : pieces) {
        const QString path = dir.filePath(p.fileName);
        if (const int err = document::atomicWrite(path, document::encodeText(p.text, form))) {
            if (m_ctx.document)
                m_ctx.document->saveerr(document::saveErrorNumber(err, false));
            return;
        }
        // Called once after each chapter file that was written successfully.
        paint();
    }
    if (m_ctx.document) {
        Q_EMIT m_ctx.document->statusMessage(u"已按章节分割为 %1 个文件"_s.arg(pieces.size()));
        Q_EMIT m_ctx.document->filesChanged();
    }
}

} // namespace

// Creates the family for this context; the context must outlive it.
std::unique_ptr<Feature> makeEbookCommands(CommandContext &ctx)
{
    return std::make_unique<EbookCommands>(ctx);
}

} // namespace app
