// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/bookcli.h"

#include "app/cli/climessages.h"

#include "document/atomicwrite.h"
#include "document/textfile.h"
#include "ebook/chapters.h"
#include "ebook/epub.h"
#include "ebook/split.h"
#include "richtext/documentfile.h"
#include "richtext/rtf.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTextDocument>

#include <cstring>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Writes the problem followed by the pointer to the help, then returns 2, the exit status
// runBookCommand gives for a wrong command line.
int usage(QIODevice *err, const QString &problem)
{
    err->write((usageMessage(problem) + u'\n').toLocal8Bit());
    return 2;
}

// Reports what failed and why, joined by a full-width colon, and returns 1, the status for a file
// that could not be read or written.
int failed(QIODevice *err, const QString &what, const QString &reason)
{
    err->write((toolMessage(what + u"："_s + reason) + u'\n').toLocal8Bit());
    return 1;
}

// Turns an errno value, such as the nonzero result of atomicWrite, into the system's text for it.
QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// The titleGiven and authorGiven flags tell an explicit empty --title "" apart from no option, so
// an empty title the user asks for still overrides the one taken from the file name.
struct Options {
    QString file;     // "-" for standard input
    QString outPath;  // -o
    QString dir;      // --dir
    QString title, author;
    bool titleGiven = false, authorGiven = false, force = false;
};

} // namespace

bool isBookCommand(const QString &name)
{
    return name == u"chapters" || name == u"to-epub" || name == u"split-chapters";
}

QString bookCommandsHelp()
{
    return u"\n小说（章节标题按设置 chapterpattern 识别，未设置时按内置规则）：\n"
           "  chapters FILE               每个标题一行：行号<TAB>级别<TAB>标题\n"
           "                              （级别 1 为卷，2 为章）\n"
           "  to-epub -o OUT.epub [--title T] [--author A] FILE\n"
           "                              导出为 EPUB：每章一个文件，目录按卷编排\n"
           "  split-chapters --dir DIR [--force] FILE\n"
           "                              按章节分割：每章一个文件，编码与换行同原文件；\n"
           "                              已有的同名文件不覆盖，除非加上 --force\n"_s;
}

int runBookCommand(const QStringList &args, QIODevice *in, QIODevice *out, QIODevice *err, document::CodePage cp,
                   const QString &chapterPattern)
{
    const QString name = args.first();
    Options o;
    QStringList files;
    // Each option is accepted only for its own command: for example "-o" given to chapters falls
    // through to the unknown-option error.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the next word as the option's value and moves i past it; a missing or empty next
        // word is refused, so "-o ''" is a usage error.
        auto value = [&](QString *into) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return false;
            *into = args[++i];
            return true;
        };
        if (a == u"--codepage") {
            QString page;
            // The name is compared upper-cased, so "utf-8", "gb18030" and "gbk" are accepted too,
            // and that upper-cased name is what fileCodePage receives.
            if (!value(&page) || (page.toUpper() != u"UTF-8" && page.toUpper() != u"GB18030" && page.toUpper() != u"GBK"))
                return usage(err, u"--codepage 后须给出 UTF-8 或 GB18030"_s);
            cp = document::fileCodePage(page.toUpper());
        } else if (a == u"-o" && name == u"to-epub") {
            if (!value(&o.outPath))
                return usage(err, u"-o 后须给出路径"_s);
        } else if (a == u"--dir" && name == u"split-chapters") {
            if (!value(&o.dir))
                return usage(err, u"--dir 后须给出文件夹"_s);
        } else if (a == u"--title" && name == u"to-epub") {
            // Unlike value(), an empty next word is taken here, so an empty title or author can be
            // given on purpose.
            if (i + 1 >= args.size())
                return usage(err, u"--title 后须给出书名"_s);
            o.title = args[++i];
            o.titleGiven = true;
        } else if (a == u"--author" && name == u"to-epub") {
            if (i + 1 >= args.size())
                return usage(err, u"--author 后须给出作者名"_s);
            o.author = args[++i];
            o.authorGiven = true;
        } else if (a == u"--force" && name == u"split-chapters") {
            o.force = true;
        } else if (a == u"--") {
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(u'-') && a != u"-") {
            return usage(err, u"未知选项“%1”"_s.arg(a));
        } else {
            files.append(a);
        }
    }
    if (files.size() > 1)
        return usage(err, u"%1 只读取一个文件"_s.arg(name));
    // No file at all means standard input; a second file was already refused above.
    o.file = files.isEmpty() ? u"-"_s : files.first();
    if (name == u"to-epub" && o.outPath.isEmpty())
        return usage(err, u"to-epub 须给出 -o OUT.epub"_s);
    if (name == u"split-chapters" && o.dir.isEmpty())
        return usage(err, u"split-chapters 须给出 --dir DIR"_s);
    // The chapter rule is checked before any input is read, so an invalid pattern costs no
    // reading.
    const ebook::ChapterRule rule(chapterPattern);
    if (!rule.isValid())
        return usage(err, u"设置 chapterpattern 不是有效的正则表达式："_s + rule.error());

    const bool fromStdin = o.file == u"-";
    const QString shownName = inputName(o.file);
    QByteArray bytes;
    if (fromStdin) {
        bytes = in->readAll();
    } else {
        document::FileBytes f = document::readFileBytes(o.file);
        if (!f.ok())
            return failed(err, shownName, u"无法读取："_s + document::readProblemText(f.problem, f.errorNumber));
        bytes = std::move(f.bytes);
    }
    // Decides between RTF and plain text and decodes the bytes; doc.text is where the headings are
    // found for every command.
    const richtext::DocumentFile doc = richtext::documentFromBytes(bytes);
    if (!doc.ok())
        return failed(err, shownName, u"无法读取："_s + doc.problem);

    if (name == u"chapters") {
        QString listing;
        // h.line counts from 0 but the listing counts from 1: a level-2 heading on the first line
        // prints as "1<TAB>2<TAB>title".
        for (const ebook::Heading &h : ebook::findHeadings(doc.text, rule))
            listing += u"%1\t%2\t%3\n"_s.arg(h.line + 1).arg(int(h.level)).arg(h.title);
        out->write(document::encode(listing, cp));
        return 0;
    }

    if (name == u"to-epub") {
        ebook::Book book;
        // For RTF, the original bytes are read again into a rich document, so the book is built
        // from that document instead of the decoded plain text.
        if (doc.rtf) {
            QTextDocument rich;
            richtext::rtf::read(bytes, rich);
            book = ebook::bookFromDocument(rich, rule);
        } else {
            book = ebook::bookFromText(doc.text, rule);
        }
        // A given title wins, else one taken from the file name; standard input has no name, so
        // the title stays empty. A given author wins, else one taken from the text.
        const ebook::BookInfo info{.title = o.titleGiven ? o.title : fromStdin ? QString() : ebook::titleFromFileName(o.file),
                                   .author = o.authorGiven ? o.author : ebook::authorFromText(doc.text),
                                   .modified = {}};
        QString problem;
        const QByteArray epub = ebook::writeEpub(book, info, &problem);
        // writeEpub reports failure by returning empty bytes, with the reason left in problem.
        if (epub.isEmpty())
            return failed(err, o.outPath, u"无法生成 EPUB："_s + problem);
        if (const int e = document::atomicWrite(o.outPath, epub))
            return failed(err, o.outPath, u"无法写入："_s + errnoText(e));
        return 0;
    }

    // split-chapters: each piece in the file's own form; an RTF document's text as a new document's.
    const QDir dir(o.dir);
    // mkpath also creates any missing parent folders.
    if (!dir.exists() && !QDir().mkpath(o.dir))
        return failed(err, o.dir, u"无法建立文件夹"_s);
    document::TextForm form = doc.rtf ? document::newDocumentForm(cp) : doc.form;
    form.breaks.reset(); // the pieces' lines are not the lines whose breaks it remembers
    const QList<ebook::ChapterPiece> pieces = ebook::splitAtHeadings(doc.text, rule);
    // Every target name is checked before anything is written, so a single clash means no piece is
    // written at all.
    if (!o.force) {
        QStringList there;
        for (const ebook::ChapterPiece &p : pieces) {
            if (QFileInfo::exists(dir.filePath(p.fileName)))
                there.append(p.fileName);
        }
        if (!there.isEmpty())
            return failed(err, o.dir, u"已有 %1 个同名文件，如“%2”；一个也没有写入（加上 --force 可覆盖）"_s.arg(there.size()).arg(there.first()));
    }
    // A failed write does not stop the loop: every piece is tried, and the status ends as 1 if any
    // write failed.
    int status = 0;
    for (const ebook::ChapterPiece &p : pieces) {
        const QString path = dir.filePath(p.fileName);
        if (const int e = document::atomicWrite(path, document::encodeText(p.text, form)))
            status = failed(err, path, u"无法写入："_s + errnoText(e));
    }
    return status;
}

} // namespace app
