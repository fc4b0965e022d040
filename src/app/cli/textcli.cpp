// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/textcli.h"

#include "app/cli/bookcli.h"
#include "app/cli/climessages.h"
#include "app/cli/textstream.h"

#include "app/cleanup/cleanuptable.h"
#include "app/commands/textcommand.h"
#include "app/conversion/conversiontable.h"
#include "app/files/filetable.h"
#include "app/generators/generatortable.h"
#include "app/reference/referencetable.h"
#include "app/search/searchtable.h"
#include "app/tools/tooltable.h"
#include "app/web/webtable.h"
#include "document/atomicwrite.h"
#include "document/legacycodecs.h"
#include "richtext/documentfile.h"
#include "richtext/rtf.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QIODevice>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace app {

namespace {

void say(QIODevice *err, const QString &line)
{
    err->write((line + u'\n').toLocal8Bit());
}

int usageError(QIODevice *err, const QString &problem)
{
    say(err, usageMessage(problem));
    return 2;
}

// The text in cp, in pieces encoded side by side on every core; written one after the other they
// are the whole text's bytes, since no piece ends inside a surrogate pair.
std::vector<QByteArray> encodeInParts(QStringView text, document::CodePage cp)
{
    constexpr qsizetype kLeastPerThread = qsizetype(1) << 18;
    const int parts = int(std::clamp<qsizetype>(text.size() / kLeastPerThread, 1, std::max(1, QThread::idealThreadCount())));
    QList<qsizetype> ends;
    for (int k = 1; k < parts; ++k) {
        qsizetype at = text.size() * k / parts;
        if (text[at].isLowSurrogate())
            ++at;
        ends.append(at);
    }
    ends.append(text.size());
    std::vector<QByteArray> pieces(size_t(ends.size()));
    auto encodePart = [&](qsizetype k) {
        const qsizetype from = k == 0 ? 0 : ends[k - 1];
        pieces[size_t(k)] = document::encode(text.sliced(from, ends[k] - from), cp);
    };
    {
        std::vector<std::jthread> workers;
        for (qsizetype k = 1; k < ends.size(); ++k)
            workers.emplace_back(encodePart, k);
        encodePart(0);
    }
    return pieces;
}

// The built-in command: the text itself, converted to the output code page. It mirrors opening a file.
const TextCommand kText{.item = "mnfopen", .name = "text", .run = [](const QString &text, const QStringList &, QString *) {
                            return std::optional<QString>(text);
                        },
                        .variant = "文本", .split = ParagraphSplit::AfterBreak};

} // namespace

QList<TextCommand> textCommands()
{
    QList<TextCommand> all{kText};
    for (const std::span<const TextCommand> family :
         {cleanupTable(), conversionTable(), generatorTable(), searchTable(), fileTable(), toolTable(), webTable(), referenceTable()}) {
        for (const TextCommand &c : family) {
            if (*c.name)
                all.append(c);
        }
    }
    return all;
}

namespace {

// The plain optional arguments a command's help line shows ("[MARKS]", "[WIDTH]", "[KEY]"), in order;
// options ("[--tones]") are not among them.
QStringList plainOptionals(const TextCommand &command)
{
    QStringList names;
    const QString args = QString::fromLatin1(command.args);
    for (qsizetype open = args.indexOf(u'['); open >= 0; open = args.indexOf(u'[', open + 1)) {
        qsizetype close = open + 1;
        while (close < args.size() && (args[close].isUpper() || args[close].isDigit() || args[close] == u'-'))
            ++close;
        if (close > open + 1 && close < args.size() && args[close] == u']' && args[open + 1].isUpper())
            names.append(args.mid(open + 1, close - open - 1));
    }
    return names;
}

// "--marks=。！" for MARKS, "--width=20" for WIDTH, "--date=…" for YYYY-MM-DD.
QString optionFor(const QString &placeholder)
{
    return placeholder == u"YYYY-MM-DD" ? QStringLiteral("--date") : QStringLiteral("--") + placeholder.toLower();
}

// Whether a word may stand for a plain optional argument without its option: only where it cannot
// be a file's name. A word naming an existing file never does; a number (WIDTH, KEY) may, a single
// character (CHAR; DELIM, where "T" is a tab) may, punctuation without letters, digits or a slash
// (MARKS, DELIM) may, and a date of digits and dashes may. Anything else is a file: a mistyped name
// is then reported missing instead of becoming the argument.
bool mayBePlainArgument(const QString &placeholder, const QString &word)
{
    if (word.isEmpty() || word == u"-" || QFileInfo::exists(word))
        return false;
    const auto all = [&word](auto pred) { return std::all_of(word.cbegin(), word.cend(), pred); };
    if (placeholder == u"WIDTH" || placeholder == u"KEY") {
        const QStringView digits = word.startsWith(u'-') ? QStringView(word).mid(1) : QStringView(word);
        return !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    }
    const bool oneCharacter = word.size() == 1 || (word.size() == 2 && word[0].isHighSurrogate() && word[1].isLowSurrogate());
    if (placeholder == u"CHAR" || (placeholder == u"DELIM" && oneCharacter))
        return oneCharacter;
    if (placeholder == u"YYYY-MM-DD")
        return all([](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
    return all([](QChar c) { return !c.isLetterOrNumber() && c != u'/' && c != u'\\'; });
}

QString helpText(const QList<TextCommand> &commands)
{
    QString out = QStringLiteral("用法：quillet-text COMMAND [ARGS] [-i | -o PATH] [--force]\n"
                                 "                   [--codepage UTF-8|GB18030] [--from ENCODING] [FILE...]\n"
                                 "读入每个 FILE（未给出文件时读标准输入），执行 COMMAND，把结果写到标准\n"
                                 "输出、写回各文件（-i）或写入 PATH（-o）。文件若不能按读入时的样子原样写回，\n"
                                 "-i 就不写它，除非加上 --force。\n"
                                 "--from 按 ENCODING（UTF-8、UTF-8-BOM、GB18030、UTF-16LE、UTF-16BE、Big5、\n"
                                 "Shift-JIS、EUC-KR、Windows-1252）读入，不再按文件的字节判断编码。\n"
                                 "encrypt 与 decrypt 在终端询问密码，或读取 --password-file FILE 的第一行；\n"
                                 "命令行上的数字 KEY 只用于旧版数字格式（--legacy）。\n"
                                 "大写的可选参数用选项给出：--marks=MARKS、--width=WIDTH、--char=CHAR、\n"
                                 "--delim=DELIM、--key=KEY、--date=YYYY-MM-DD。\n"
                                 "不写选项时，只有不可能是文件名的词才当作该参数：WIDTH 与 KEY 是数字，\n"
                                 "CHAR 是单个字符，MARKS 与 DELIM 是标点，日期由数字和短横线组成，已有的\n"
                                 "文件一律不算；其余的词都是文件。\n"
                                 "\n"
                                 "命令：\n");
    constexpr qsizetype kHeadWidth = 28;
    constexpr qsizetype kLineWidth = 78;
    const QString captionIndent(2 + kHeadWidth, u' ');
    for (const TextCommand &c : commands) {
        const QString head = *c.args ? c.commandName() + u' ' + QString::fromLatin1(c.args) : c.commandName();
        if (head.size() <= kHeadWidth - 2) {
            out += QStringLiteral("  %1%2\n").arg(head.leftJustified(kHeadWidth), c.caption());
            continue;
        }
        // A long argument list gets lines of its own, broken between options, and the caption the
        // line after, where the others stand.
        QString line = QStringLiteral("  ") + c.commandName();
        for (const QString &word : QString::fromLatin1(c.args).split(u' ', Qt::SkipEmptyParts)) {
            if (line.size() + 1 + word.size() > kLineWidth) {
                out += line + u'\n';
                line = QStringLiteral("      ");
            } else {
                line += u' ';
            }
            line += word;
        }
        out += line + u'\n' + captionIndent + c.caption() + u'\n';
    }
    return out;
}

} // namespace

namespace {

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Why writing text back over the file it came from would not give the user's bytes back; empty when
// it would.
QString lossOnWriteBack(const richtext::DocumentFile &file)
{
    if (file.hasNul)
        return QStringLiteral("含有 NUL 字节，大概不是文本文件");
    if (file.invalidBytes > 0)
        return QStringLiteral("有 %1 个字节不是有效的 %2，写回时会变成 U+FFFD")
            .arg(file.invalidBytes)
            .arg(document::encodingName(file.form.encoding));
    return {};
}

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// What a page declares when its bytes are written in that encoding.
QString charsetArgument(document::Encoding e)
{
    using document::Encoding;
    const char *name = e == Encoding::Gb18030                               ? "gb18030"
                       : e == Encoding::Utf16Le || e == Encoding::Utf16Be ? "utf-16"
                       : e == Encoding::Big5                              ? "big5"
                       : e == Encoding::ShiftJis                          ? "shift_jis"
                       : e == Encoding::EucKr                             ? "euc-kr"
                       : e == Encoding::Windows1252                       ? "windows-1252"
                                                                          : "utf-8";
    return QStringLiteral("--charset=") + QLatin1StringView(name);
}

// "Big5", "big5-hkscs", "GBK", "shift_jis", "cp1252" …: spelling, case, "-", "_" and blanks aside.
std::optional<document::Encoding> encodingFromName(const QString &name)
{
    auto squeeze = [](QString s) { return s.remove(u'-').remove(u'_').remove(u' ').toUpper(); };
    const QString key = squeeze(name);
    for (int i = 0; i < document::kEncodingCount; ++i) {
        if (squeeze(document::encodingName(document::Encoding(i))) == key)
            return document::Encoding(i);
    }
    static const struct {
        const char *alias;
        document::Encoding encoding;
    } kAliases[] = {
        {"GBK", document::Encoding::Gb18030},      {"GB2312", document::Encoding::Gb18030},
        {"CP936", document::Encoding::Gb18030},    {"BIG5HKSCS", document::Encoding::Big5},
        {"CP950", document::Encoding::Big5},       {"SJIS", document::Encoding::ShiftJis},
        {"CP932", document::Encoding::ShiftJis},   {"CP1252", document::Encoding::Windows1252},
        {"UTF8SIG", document::Encoding::Utf8Bom},
    };
    for (const auto &a : kAliases) {
        if (key == QLatin1String(a.alias))
            return a.encoding;
    }
    return std::nullopt;
}

// Standard input's bytes, or why they are not read.
document::FileBytes readStandardInput(QIODevice *in)
{
    // In pieces: QIODevice::read(n) would allocate n bytes at once, however little comes.
    document::FileBytes r;
    for (;;) {
        const QByteArray piece = in->read(qint64(1) << 16);
        if (piece.isEmpty()) // the end; reading standard input waits until there is more or none
            break;
        r.bytes += piece;
        if (r.bytes.size() > document::kMaxTextFileBytes) {
            r.bytes.clear();
            r.problem = document::ReadProblem::TooLarge;
            break;
        }
    }
    return r;
}

} // namespace

int runTextTool(const QStringList &args, const CliStreams &io, document::CodePage cp)
{
    const QList<TextCommand> commands = textCommands();
    if (args.isEmpty())
        return usageError(io.err, QStringLiteral("未给出命令"));
    if (args.first() == u"--help" || args.first() == u"-h") {
        io.out->write((helpText(commands) + bookCommandsHelp()).toUtf8());
        return 0;
    }
    if (isBookCommand(args.first()))
        return runBookCommand(args, io.in, io.out, io.err, cp, io.chapterPattern);
    const QString name = args.first();
    const auto found = std::find_if(commands.cbegin(), commands.cend(), [&](const TextCommand &c) { return c.commandName() == name; });
    if (found == commands.cend())
        return usageError(io.err, QStringLiteral("未知命令“%1”").arg(name));
    const TextCommand &command = *found;
    const bool secret = name == u"encrypt" || name == u"decrypt";

    QStringList positional;
    qsizetype afterDashes = -1; // where the words after "--" begin: files, whatever they look like
    const QStringList plain = plainOptionals(command);
    QHash<QString, QString> named; // "--marks" → its value
    bool inPlace = false, force = false, legacy = false;
    QString passwordFile;
    QString outPath;
    std::optional<document::Encoding> from;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--from") {
            if (i + 1 >= args.size())
                return usageError(io.err, QStringLiteral("--from 后须给出编码"));
            from = encodingFromName(args[++i]);
            if (!from)
                return usageError(io.err, QStringLiteral("未知编码“%1”").arg(args[i]));
            if (!document::encodingAvailable(*from))
                return usageError(io.err, QStringLiteral("此版本无法转换 %1 编码").arg(args[i]));
        } else if (a == u"--codepage") {
            if (i + 1 >= args.size())
                return usageError(io.err, QStringLiteral("--codepage 后须给出 UTF-8 或 GB18030"));
            const QString cpName = args[++i].toUpper();
            if (cpName != u"UTF-8" && cpName != u"GB18030" && cpName != u"GBK")
                return usageError(io.err, QStringLiteral("未知代码页“%1”").arg(args[i]));
            cp = document::fileCodePage(cpName);
        } else if (secret && a == u"--legacy") {
            legacy = true;
        } else if (secret && a == u"--password-file") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return usageError(io.err, QStringLiteral("--password-file 后须给出文件"));
            passwordFile = args[++i];
        } else if (a == u"-i") {
            inPlace = true;
        } else if (a == u"--force") {
            force = true;
        } else if (a == u"-o") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return usageError(io.err, QStringLiteral("-o 后须给出路径"));
            outPath = args[++i];
        } else if (a == u"--") {
            positional += args.mid(i + 1);
            afterDashes = positional.size() - (args.size() - i - 1);
            break;
        } else if (const qsizetype eq = a.indexOf(u'='); a.startsWith(u"--") && eq > 2
                   && std::any_of(plain.cbegin(), plain.cend(), [&](const QString &p) { return optionFor(p) == a.left(eq); })) {
            named.insert(a.left(eq), a.mid(eq + 1));
        } else if (a.startsWith(u'-') && a != u"-" && !(command.minArgs > positional.size() || command.maxArgs > positional.size())) {
            return usageError(io.err, QStringLiteral("未知选项“%1”").arg(a));
        } else {
            positional.append(a);
        }
    }
    if (inPlace && !outPath.isEmpty())
        return usageError(io.err, QStringLiteral("-i 与 -o 不能同时使用"));
    if (positional.size() < command.minArgs)
        return usageError(io.err, QStringLiteral("%1 须给出 %2").arg(command.commandName(), QString::fromLatin1(command.args)));
    // "delete-chars notes.txt" forgot its argument; reading standard input instead would look like a hang.
    if (!command.generator && !command.argumentIsFile && command.minArgs > 0 && positional.size() == command.minArgs
        && QFileInfo(positional.last()).isFile())
        return usageError(io.err, QStringLiteral("%1 须在文件之前给出 %2（“%3”是文件）")
                                      .arg(command.commandName(), QString::fromLatin1(command.args), positional.last()));

    // Required arguments come first. Optional ones are options; a word is taken for a plain optional
    // argument without its option only where it cannot be a file (mayBePlainArgument). Every other
    // word is a file, so a mistyped name is reported as a missing file instead of being used.
    const qsizetype argCount = command.generator && plain.isEmpty() ? std::min<qsizetype>(positional.size(), command.maxArgs)
                                                                   : std::min<qsizetype>(positional.size(), command.minArgs);
    QStringList cmdArgs = positional.mid(0, argCount);
    QStringList files;
    QStringList rest = positional.mid(argCount);
    const auto isFileWord = [&](qsizetype index) { return afterDashes >= 0 && argCount + index >= afterDashes; };
    if (!plain.isEmpty()) {
        qsizetype next = 0;
        for (const QString &placeholder : plain) {
            if (cmdArgs.size() >= command.maxArgs)
                break;
            if (named.contains(optionFor(placeholder))) {
                cmdArgs.append(named.value(optionFor(placeholder)));
            } else if (next < rest.size() && !isFileWord(next) && mayBePlainArgument(placeholder, rest[next])) {
                cmdArgs.append(rest[next++]);
            } else {
                break;
            }
        }
        files = rest.mid(next);
        if (command.generator && !files.isEmpty())
            return usageError(io.err, QStringLiteral("“%1”不是 %3 的 %2，%3 不读取文件（请写作 %4=…）")
                                          .arg(files.first(), plain.first(), command.commandName(), optionFor(plain.first())));
    } else if (!command.generator && command.maxArgs > command.minArgs) {
        // Options only: a word starting with "-" is one, and so is the word after an option the help
        // shows with a value ("--dict FILE", "--sep X"), even when that names a file.
        const auto wantsValue = [&](const QStringList &taken) {
            return !taken.isEmpty() && taken.last().startsWith(u"--")
                   && QString::fromLatin1(command.args).contains(taken.last() + u' ');
        };
        for (qsizetype k = 0; k < rest.size(); ++k) {
            const QString &word = rest[k];
            if (!isFileWord(k) && (wantsValue(cmdArgs) || (word.startsWith(u'-') && word != u"-")))
                cmdArgs.append(word);
            else
                files.append(word);
        }
    } else {
        files = rest;
    }
    if (command.generator) {
        if (!files.isEmpty())
            return usageError(io.err, QStringLiteral("%1 不读取文件").arg(command.commandName()));
        QString error;
        if (command.checkArgs && !command.checkArgs(cmdArgs, &error))
            return usageError(io.err, error);
        const std::optional<QString> result = command.run(QString(), cmdArgs, &error);
        if (!result && command.checkArgs) {
            say(io.err, toolMessage(error));
            return 1;
        }
        if (!result)
            return usageError(io.err, error);
        const QByteArray bytes = document::encode(*result, cp);
        if (!outPath.isEmpty()) {
            if (const int err = document::atomicWrite(outPath, bytes)) {
                say(io.err, toolMessage(QStringLiteral("无法写入 %1：%2").arg(outPath, errnoText(err))));
                return 1;
            }
        } else {
            io.out->write(bytes);
        }
        return 0;
    }
    if (inPlace && files.isEmpty())
        return usageError(io.err, QStringLiteral("-i 须给出文件"));
    std::optional<CryptRun> crypt;
    if (secret) {
        // Sealed files in one stream could not be told apart again.
        if (!legacy && name == u"encrypt" && !inPlace && files.size() > 1)
            return usageError(io.err, QStringLiteral("encrypt 只能把一个文件加密到输出：多个文件请用 -i"));
        QString error;
        crypt = CryptRun::prepare({.encrypt = name == u"encrypt", .legacy = legacy, .passwordFile = passwordFile, .keyArgs = cmdArgs},
                                  io.askPassword, &error);
        if (!crypt)
            return usageError(io.err, error);
        cmdArgs = crypt->legacyArgs();
    }
    // Arguments a command cannot use are wrong whatever the input: the empty text shows it before any
    // file is read. What fails only for some input (a wrong password, a list file that cannot be
    // read) fails for that file alone.
    if (!secret && command.maxArgs > 0) {
        QString error;
        if (command.checkArgs ? !command.checkArgs(cmdArgs, &error)
                              : !command.argumentIsFile && !command.run(QString(), cmdArgs, &error))
            return usageError(io.err, error);
    }

    if (files.isEmpty())
        files.append(QStringLiteral("-"));
    int status = 0;
    auto fileFailed = [&](const QString &file, const QString &reason) {
        say(io.err, toolMessage(QStringLiteral("%1：%2").arg(inputName(file), reason)));
        status = 1;
    };
    QByteArray collected; // for -o: every file's result, in order
    auto emitBytes = [&](QByteArrayView bytes) {
        if (outPath.isEmpty())
            io.out->write(bytes.data(), bytes.size());
        else
            collected += bytes;
    };
    for (const QString &file : std::as_const(files)) {
        const bool fromStdin = file == u"-";
        // A file is mapped, not copied: quillet-text reads it once and is gone.
        std::optional<document::MappedFile> mapped;
        document::FileBytes stdinBytes;
        if (fromStdin)
            stdinBytes = readStandardInput(io.in);
        else
            mapped.emplace(file);
        const document::ReadProblem problem = fromStdin ? stdinBytes.problem : mapped->problem;
        if (problem != document::ReadProblem::None) {
            fileFailed(file, QStringLiteral("无法读取：")
                                 + document::readProblemText(problem, fromStdin ? stdinBytes.errorNumber : mapped->errorNumber));
            continue;
        }
        const QByteArrayView bytes = fromStdin ? QByteArrayView(stdinBytes.bytes) : mapped->bytes();
        const bool writeBack = inPlace && !fromStdin;
        if (crypt) {
            // The sealed format takes and gives the bytes as they are: encoding, line ends and RTF kept.
            if (std::optional<CryptRun::Step> step = crypt->step(bytes)) {
                mapped.reset();
                files::wipe(stdinBytes.bytes);
                if (!step->error.isEmpty())
                    fileFailed(file, step->error);
                else if (!writeBack)
                    emitBytes(step->bytes);
                else if (const int err = document::atomicWrite(file, step->bytes))
                    fileFailed(file, QStringLiteral("无法写入：") + errnoText(err));
                files::wipe(step->bytes);
                continue;
            }
            if (cmdArgs.isEmpty()) {
                fileFailed(file, crypt->numberProblem());
                continue;
            }
        }
        // Standard input is no file whose line ends could be kept: it comes out as the editor writes.
        // A file whose lines end in more than one way keeps each line's break, which only the whole
        // text can be matched against.
        if (!writeBack && command.split != ParagraphSplit::None && !richtext::rtf::looksLikeRtf(bytes)) {
            const std::optional<document::PieceReading> reading = document::pieceReading(bytes, from);
            if (reading && (fromStdin || !reading->mixedLineEnds)) {
                const StreamForm form{.in = *reading,
                                      .out = fromStdin ? document::LineEnds::CrLf : reading->lineEnds,
                                      .codePage = cp};
                QString error;
                if (!streamCommand(command, cmdArgs, bytes, form, emitBytes, &error))
                    fileFailed(file, error);
                continue;
            }
        }
        richtext::DocumentFile doc = richtext::documentFromBytes(bytes, from);
        // The text holds it all now.
        mapped.reset();
        stdinBytes.bytes = QByteArray();
        if (!doc.ok()) {
            fileFailed(file, QStringLiteral("无法读取：") + doc.problem);
            continue;
        }
        if (writeBack && doc.rtf) {
            // Its text without the formatting would replace the document.
            fileFailed(file, QStringLiteral("这是 RTF 文档，-i 会把它写回成纯文本；请用 -o 或标准输出"));
            continue;
        }
        if (writeBack && !force) {
            if (const QString loss = lossOnWriteBack(doc); !loss.isEmpty()) {
                fileFailed(file, loss + QStringLiteral("；未写入（加上 --force 仍会写入）"));
                continue;
            }
        }
        QStringList runArgs = cmdArgs;
        if (command.outputCharset) {
            // Written back in the file's own form, else in the output code page.
            runArgs.append(charsetArgument(writeBack ? doc.form.encoding
                                           : cp == document::CodePage::Gb18030 ? document::Encoding::Gb18030
                                                                                : document::Encoding::Utf8));
        }
        QString error;
        QString input = std::move(doc.text); // CR LF breaks only, as the commands count paragraphs
        std::optional<QString> result = runCommand(command, input, runArgs, &error);
        input = QString(); // a command that keeps the text shares it; let go so the result is ours alone
        if (!result) {
            fileFailed(file, error);
            continue;
        }
        if (writeBack) {
            // The file is written back in the form it was read in, whatever the code page.
            const bool utf16 = doc.form.encoding == document::Encoding::Utf16Le || doc.form.encoding == document::Encoding::Utf16Be;
            if (!utf16 && !force && hasLoneSurrogate(*result)) {
                fileFailed(file, QStringLiteral("结果中有不成对的代理项，%1 会把它写成“?”；未写入（加上 --force 仍会写入）")
                                     .arg(document::encodingName(doc.form.encoding)));
                continue;
            }
            // A code page that cannot hold a character would write "?" in its place; that is never forced.
            if (const QString lost = document::unwritableCharacters(*result, doc.form.encoding); !lost.isEmpty()) {
                fileFailed(file, QStringLiteral("结果中有 %1 无法表示的字符（%2）；未写入（请用 -o 并加上 --codepage UTF-8 或 GB18030）")
                                     .arg(document::encodingName(doc.form.encoding), lost.left(40)));
                continue;
            }
            if (const int err = document::atomicWrite(file, document::encodeText(*result, doc.form)))
                fileFailed(file, QStringLiteral("无法写入：") + errnoText(err));
            continue;
        }
        if (fromStdin || doc.rtf)
            document::toLineEnds(*result, document::LineEnds::CrLf);
        else
            document::toFormLineEnds(*result, doc.form);
        const std::vector<QByteArray> pieces = encodeInParts(*result, cp);
        result.reset();
        for (const QByteArray &piece : pieces)
            emitBytes(piece);
    }
    if (!outPath.isEmpty()) {
        const int err = document::atomicWrite(outPath, collected);
        if (secret)
            files::wipe(collected);
        if (err) {
            say(io.err, toolMessage(QStringLiteral("无法写入 %1：%2").arg(outPath, errnoText(err))));
            return 1;
        }
    }
    return status;
}

} // namespace app
