// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session/documentlifecycle.h"

#include "app/settings/settingsstore.h"
#include "app/shell/windowrules.h"
#include "document/atomicwrite.h"
#include "document/legacycodecs.h"
#include "document/lifecyclerules.h"
#include "document/mtextutf.h"
#include "document/textfile.h"
#include "richtext/documentfile.h"
#include "richtext/rtf.h"
#include "platform/editorcontrol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

#include <malloc.h>

namespace app {

namespace {

const QString kTip = QStringLiteral("提示");
const QString kOpenFilter = QStringLiteral("文本文件(*.txt)|*.txt|富文本文件(*.rtf)|*.rtf|网页源码(*.htm)|*.htm|"
                                           "配置设置文件(*.ini)|*.ini|批处理文件(*.bat)|*.bat|所有文件(*.*)|*.*");
const QString kSaveFilter = QStringLiteral("文本文件(*.Txt)|*.Txt|RTF文件(*.rtf)|*.rtf|所有文件(*.*)|*.*");

// The question before a save that would lose characters: the first ones are shown, the rest counted.
QString unwritableQuestion(const QString &fileName, const QString &encoding, const QString &characters)
{
    constexpr qsizetype kShown = 40;
    QStringList shown;
    qsizetype count = 0;
    for (qsizetype i = 0; i < characters.size(); ++i, ++count) {
        const qsizetype width = characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        if (count < kShown)
            shown.append(characters.mid(i, width));
        i += width - 1;
    }
    QString list = shown.join(u' ');
    if (count > kShown)
        list += QStringLiteral(" 等%1个字符").arg(count);
    return QStringLiteral("“%1”中有 %2 无法保存的字符：\r\n%3\r\n\r\n改用 UTF-8 或 GB18030 保存吗？选“取消”则不保存。")
        .arg(fileName, encoding, list);
}

int typeOf(const QString &path)
{
    return document::isRtfPath(path) ? platform::EditorControl::RtfFile : platform::EditorControl::PlainTextFile;
}

} // namespace

DocumentLifecycle::DocumentLifecycle(platform::EditorControl &editor, platform::Prompter &prompter,
                                     SettingsStore &settings, QObject *parent)
    : QObject(parent), m_editor(editor), m_prompter(prompter), m_settings(settings)
{
    m_recent.load(m_settings);
    // Every change of the text, loading included, marks the document; the open and save
    // operations clear the mark again at their end.
    connect(&m_editor, &platform::EditorControl::changed, this, [this] { m_modified = true; });
}

QString DocumentLifecycle::browsedFolder() const
{
    if (!m_browsedFolder.isEmpty())
        return m_browsedFolder;
    if (!m_currentPath.isEmpty())
        return QFileInfo(m_currentPath).absolutePath();
    return QDir::homePath();
}

DocumentLifecycle::Answer DocumentLifecycle::askSave()
{
    if (!m_modified || m_editor.textLength() == 0)
        return Answer::No;
    const Answer a = m_prompter.message(QStringLiteral("文件已改变,是否保存?"), platform::Prompter::Buttons::YesNoCancel,
                                        platform::Prompter::Icon::Question, kTip);
    if (a == Answer::Yes) {
        // Neither a save that failed to write (the message has been shown) nor a Save As the user
        // cancelled may let the caller throw the text away.
        return saveUnlessWriteFails() ? Answer::Yes : Answer::Cancel;
    }
    return a == Answer::No ? Answer::No : Answer::Cancel;
}

bool DocumentLifecycle::saveUnlessWriteFails()
{
    m_writeFailed = false;
    return save() && !m_writeFailed;
}

void DocumentLifecycle::kfile()
{
    m_currentPath.clear();
    m_loadedPath.clear();
    m_type = platform::EditorControl::PlainTextFile;
    m_confirmSave = false;
    m_lostContent.clear();
    m_editor.setTextForm(document::newDocumentForm(m_editor.fileCodePage()));
    Q_EMIT captionChanged(QString::fromUtf16(document::kUntitledCaption));
    m_modified = false;
    Q_EMIT formChanged();
}

bool DocumentLifecycle::openDocument(const QString &path)
{
    // Everything is read and decoded before the document changes, so a file that cannot be opened
    // leaves the text, its file and its history as they were.
    document::FileBytes file = document::readFileBytes(path);
    if (!file.ok()) {
        reportOpenFailure(path, document::readProblemText(file.problem, file.errorNumber));
        return false;
    }
    const qint64 fileSize = file.bytes.size();
    int type = platform::EditorControl::PlainTextFile;
    bool confirmSave = false;
    QString damage; // bytes the encoding could not read, named with the size
    // A name that says RTF is read as RTF only when the bytes are RTF; a plain text called
    // "notes.rtf" stays plain text, and is saved so.
    if (typeOf(path) == platform::EditorControl::RtfFile && richtext::rtf::looksLikeRtf(file.bytes)) {
        if (!m_editor.loadRtf(file.bytes)) {
            reportOpenFailure(path, richtext::brokenRtfProblem());
            return false;
        }
        type = platform::EditorControl::RtfFile;
        m_editor.setTextForm(document::newDocumentForm(m_editor.fileCodePage()));
        m_lostContent = m_editor.lostOnLoad();
    } else {
        m_lostContent.clear();
        richtext::DocumentFile decoded = richtext::plainDocumentFromBytes(file.bytes);
        // Once decoded the bytes are done with; a novel's worth of them would otherwise sit beside
        // its text while the widget builds the document.
        file.bytes = QByteArray();
        if (!decoded.ok()) {
            reportOpenFailure(path, decoded.problem);
            return false;
        }
        if (decoded.hasNul
            && m_prompter.message(QStringLiteral("“%1”含有空字符，可能不是文本文件。\r\n仍要打开吗？").arg(QFileInfo(path).fileName()),
                                  platform::Prompter::Buttons::YesNo, platform::Prompter::Icon::Warning, kTip)
                   != Answer::Yes)
            return false;
        // Bytes that decoded to nothing valid, or NULs, would not be written back as they were.
        confirmSave = !decoded.clean();
        if (decoded.invalidBytes > 0)
            damage = QStringLiteral("，其中 %1 处不是有效的 %2，显示为 \uFFFD").arg(decoded.invalidBytes).arg(document::encodingName(decoded.form.encoding));
        // Plain text shows in the control's font, which start-up took from the stored default font;
        // formatting every paragraph here would make the widget lay out a whole novel at once
        // instead of in steps.
        m_editor.setText(decoded.text);
        m_editor.setTextForm(decoded.form);
    }
    m_currentPath = path;
    m_type = type;
    m_confirmSave = confirmSave;
    Q_EMIT statusMessage(fileSizeText(fileSize) + damage);
    hist(path);
    Q_EMIT documentReplaced();
    Q_EMIT formChanged();
    return true;
}

void DocumentLifecycle::reportOpenFailure(const QString &path, const QString &reason)
{
    m_prompter.message(QStringLiteral("无法打开“%1”：%2").arg(path, reason), platform::Prompter::Buttons::Ok,
                       platform::Prompter::Icon::Warning, kTip);
}

void DocumentLifecycle::hist(const QString &path)
{
    m_loadedPath = path;
    Q_EMIT captionChanged(document::documentCaption(path));
    if (m_recent.add(path))
        m_recent.store(m_settings);
    Q_EMIT recentChanged();
    m_modified = false;
}

void DocumentLifecycle::saveerr(int errorNumber)
{
    const QString message = document::saveErrorMessage(errorNumber);
    if (!message.isEmpty())
        m_prompter.message(message, platform::Prompter::Buttons::Ok, platform::Prompter::Icon::Critical,
                           QStringLiteral("墨舟笔记"));
}

int DocumentLifecycle::writeDocument(const QString &path, int type)
{
    if (m_fileWriter) {
        if (const std::optional<int> taken = m_fileWriter(path)) {
            if (*taken > 0)
                reportWriteFailure(path, *taken);
            if (*taken != 0)
                m_writeFailed = true;
            return *taken;
        }
    }
    if (type == platform::EditorControl::PlainTextFile && !keepEveryCharacter(path)) {
        m_writeFailed = true;
        return -1;
    }
    if (type == platform::EditorControl::RtfFile && !m_lostContent.isEmpty()
        && m_prompter.message(QStringLiteral("此文档含有本程序无法保存的内容（%1），保存后将丢失。仍要保存吗？")
                                  .arg(m_lostContent.join(QStringLiteral("、"))),
                              platform::Prompter::Buttons::YesNo, platform::Prompter::Icon::Warning, kTip)
               != Answer::Yes) {
        m_writeFailed = true;
        return -1;
    }
    const int err = m_editor.saveFileError(path, type);
    if (err != 0) {
        m_writeFailed = true;
        reportWriteFailure(path, err);
    } else if (type == platform::EditorControl::RtfFile) {
        m_lostContent.clear();
    }
    return err;
}

bool DocumentLifecycle::keepEveryCharacter(const QString &path)
{
    document::TextForm form = m_editor.textForm();
    if (!document::isLegacyEncoding(form.encoding))
        return true;
    QString plain = m_editor.text();
    plain.remove(QChar::ObjectReplacementCharacter);
    const QString lost = document::unwritableCharacters(plain, form.encoding);
    if (lost.isEmpty())
        return true;
    // The converter would write "?" for each of them: the text would be gone once the file is closed.
    const Answer a = m_prompter.message(unwritableQuestion(QFileInfo(path).fileName(), document::encodingName(form.encoding), lost),
                                        platform::Prompter::Buttons::Utf8Gb18030Cancel, platform::Prompter::Icon::Warning, kTip);
    if (a != Answer::Yes && a != Answer::No)
        return false;
    form.encoding = a == Answer::Yes ? document::Encoding::Utf8 : document::Encoding::Gb18030;
    m_editor.setTextForm(form);
    Q_EMIT formChanged();
    return true;
}

void DocumentLifecycle::reportWriteFailure(const QString &path, int err)
{
    // The described messages have no word for it, and "drive not available" would send the user
    // looking in the wrong place.
    if (err == ENAMETOOLONG) {
        m_prompter.message(QStringLiteral("文件名太长，无法保存!\r\n请换一个较短的文件名另存。"), platform::Prompter::Buttons::Ok,
                           platform::Prompter::Icon::Critical, QStringLiteral("墨舟笔记"));
        return;
    }
    const QFileInfo info(path);
    const bool readOnlyTarget = info.exists() && !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    saveerr(document::saveErrorNumber(err, readOnlyTarget));
}

void DocumentLifecycle::newDocument()
{
    if (askSave() == Answer::Cancel)
        return;
    m_editor.setText(QString());
    kfile();
    // The size and warnings of the file that was open no longer describe anything.
    Q_EMIT statusMessage(QString());
    Q_EMIT documentReplaced();
}

void DocumentLifecycle::closeDocument()
{
    if (askSave() == Answer::Cancel)
        return;
    m_editor.setText(QString());
    kfile();
    Q_EMIT statusMessage(QString());
    Q_EMIT documentReplaced();
    malloc_trim(0);
}

void DocumentLifecycle::openDialog()
{
    if (askSave() == Answer::Cancel)
        return;
    const QString path = m_prompter.openFile(QStringLiteral("打开"), kOpenFilter, browsedFolder());
    if (path.isEmpty())
        return;
    openDocument(path);
    Q_EMIT filesChanged();
}

bool DocumentLifecycle::save()
{
    if (m_currentPath.isEmpty())
        return saveAs();
    if (m_confirmSave) {
        const Answer a = m_prompter.message(
            QStringLiteral("“%1”含有无法按原样写回的内容（空字符或无法识别的字节），保存会改变这些字节。\r\n仍要保存吗？")
                .arg(QFileInfo(m_currentPath).fileName()),
            platform::Prompter::Buttons::YesNo, platform::Prompter::Icon::Warning, kTip);
        if (a != Answer::Yes)
            return false;
        m_confirmSave = false;
    }
    if (writeDocument(m_currentPath, m_type) != 0)
        return false;
    m_modified = false;
    Q_EMIT saved();
    return true;
}

bool DocumentLifecycle::saveAs()
{
    const QString proposed = document::proposedSaveAsName(m_currentPath, m_editor.selText(), m_editor.text());
    // A relative proposal (from the text) is placed in the browsed folder.
    const QString where = proposed.isEmpty() || QFileInfo(proposed).isAbsolute()
                              ? proposed
                              : QDir(browsedFolder()).filePath(QString(proposed).replace(u'/', u'_'));
    const QString path = m_prompter.saveFile(QStringLiteral("另存为"), kSaveFilter, where.isEmpty() ? browsedFolder() : where);
    if (path.isEmpty()) {
        m_currentPath.clear();
        Q_EMIT autoSaveSwitchedOff();
        return false;
    }
    if (writeDocument(path, typeOf(path)) != 0)
        return false;
    m_currentPath = path;
    m_type = typeOf(path);
    m_confirmSave = false;
    hist(path);
    Q_EMIT formChanged();
    Q_EMIT saved();
    Q_EMIT filesChanged();
    return true;
}

void DocumentLifecycle::saveUnderSelection()
{
    const QString sel = m_editor.selText();
    if (sel.isEmpty() || sel.size() >= 20) {
        m_prompter.message(QStringLiteral("    请选定一串20字以内的文字后再执行本功能，注意   \r\n字串中不能带有不可以作为文件名的字符!"),
                           platform::Prompter::Buttons::Ok, platform::Prompter::Icon::Information, kTip);
        return;
    }
    QString name = sel;
    name.remove(QStringLiteral("\r\n"));
    name = name.trimmed();
    // A name must stay in the browsed folder: no separators, no "." or "..".
    if (name.contains(u'/') || name.contains(QChar(0)) || name.isEmpty()) {
        m_prompter.message(QStringLiteral("    请选定一串20字以内的文字后再执行本功能，注意   \r\n字串中不能带有不可以作为文件名的字符!"),
                           platform::Prompter::Buttons::Ok, platform::Prompter::Icon::Information, kTip);
        return;
    }
    const QString path = QDir(browsedFolder()).filePath(name + QStringLiteral(".txt"));
    if (QFileInfo::exists(path)
        && m_prompter.message(QStringLiteral("当前目录已存在同名文件，你是想要覆盖原文件吗？  "), platform::Prompter::Buttons::YesNo,
                              platform::Prompter::Icon::Information, kTip)
               != Answer::Yes)
        return;
    if (writeDocument(path, platform::EditorControl::PlainTextFile) != 0)
        return;
    m_currentPath = path;
    m_type = platform::EditorControl::PlainTextFile;
    m_confirmSave = false;
    hist(path);
    Q_EMIT formChanged();
    Q_EMIT saved();
    Q_EMIT filesChanged();
}

void DocumentLifecycle::saveSelectionAs()
{
    const QString sel = m_editor.selText();
    const QString proposed = document::proposedSelectionName(m_currentPath, m_listedFiles, sel);
    const QString where = proposed.isEmpty() || QFileInfo(proposed).isAbsolute()
                              ? proposed
                              : QDir(browsedFolder()).filePath(QString(proposed).replace(u'/', u'_'));
    const QString path = m_prompter.saveFile(QStringLiteral("另存为"), kSaveFilter, where.isEmpty() ? browsedFolder() : where);
    if (path.isEmpty()) {
        Q_EMIT autoSaveSwitchedOff();
        return;
    }
    QString plain = sel + QStringLiteral("\r\n");
    plain.remove(QChar::ObjectReplacementCharacter);
    const int err = document::atomicWrite(path, document::encode(plain, m_editor.fileCodePage()));
    if (err != 0) {
        reportWriteFailure(path, err);
        return;
    }
    Q_EMIT filesChanged();
}

void DocumentLifecycle::openRecent(int index)
{
    const QString path = m_recent.entry(index);
    if (askSave() == Answer::Cancel)
        return;
    // A file that is gone gets the list's own message; any other failure names its reason. Either
    // way the document stays as it was.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        m_prompter.message(QStringLiteral("抱歉，可能该文件已被删除或移到其它地址!   "), platform::Prompter::Buttons::Ok,
                           platform::Prompter::Icon::Information, kTip);
        return;
    }
    if (!openDocument(path))
        return;
    m_modified = false;
    Q_EMIT filesChanged();
}

void DocumentLifecycle::clearRecent()
{
    m_recent.clear();
    m_recent.store(m_settings);
    Q_EMIT recentChanged();
}

bool DocumentLifecycle::isPlainText() const
{
    return m_type == platform::EditorControl::PlainTextFile;
}

QString DocumentLifecycle::formText() const
{
    return isPlainText() ? document::formName(m_editor.textForm()) : QStringLiteral("RTF");
}

bool DocumentLifecycle::restoreRecovered(const QString &path, const QString &text, const document::TextForm &form,
                                         const QByteArray &rtf)
{
    if (askSave() == Answer::Cancel)
        return false;
    const int fileType = path.isEmpty() ? platform::EditorControl::PlainTextFile : typeOf(path);
    bool asRtf = !rtf.isEmpty() && m_editor.loadRtf(rtf);
    if (!asRtf) {
        m_editor.setText(rtf.isEmpty() ? text : QString::fromUtf8(rtf));
        m_editor.setTextForm(form);
    } else {
        m_editor.setTextForm(document::newDocumentForm(m_editor.fileCodePage()));
    }
    // Plain text saved over an RTF file would strip its formatting, and RTF over a text file
    // would fill it with markup: such a document has no file until the user names one.
    bool fits = asRtf ? fileType == platform::EditorControl::RtfFile : fileType == platform::EditorControl::PlainTextFile;
    if (!asRtf && !fits && !path.isEmpty()) {
        // A plain text that only has an RTF name is plain text, as opening it decides.
        QFile file(path);
        fits = file.open(QIODevice::ReadOnly) && !richtext::rtf::looksLikeRtf(file.read(64));
    }
    m_currentPath = fits ? path : QString();
    m_type = asRtf ? platform::EditorControl::RtfFile : platform::EditorControl::PlainTextFile;
    m_confirmSave = false;
    m_lostContent.clear();
    Q_EMIT captionChanged(m_currentPath.isEmpty() ? QString::fromUtf16(document::kUntitledCaption)
                                                  : document::documentCaption(m_currentPath));
    Q_EMIT documentReplaced();
    Q_EMIT formChanged();
    // The recovered text is what the file lacks: it stays to be saved.
    m_modified = true;
    return true;
}

void DocumentLifecycle::reopenWithEncoding(document::Encoding encoding)
{
    if (m_currentPath.isEmpty() || !isPlainText()) {
        m_prompter.message(QStringLiteral("只有已保存的纯文本文件才能换一种编码重新打开。"), platform::Prompter::Buttons::Ok,
                           platform::Prompter::Icon::Information, kTip);
        return;
    }
    if (askSave() == Answer::Cancel)
        return;
    const document::FileBytes file = document::readFileBytes(m_currentPath);
    if (!file.ok()) {
        reportOpenFailure(m_currentPath, document::readProblemText(file.problem, file.errorNumber));
        return;
    }
    const document::DecodedText decoded = document::decodeTextAs(file.bytes, encoding);
    m_editor.setText(decoded.text);
    m_editor.setTextForm(decoded.form);
    m_confirmSave = decoded.hasNul || decoded.invalidBytes > 0;
    m_modified = false;
    Q_EMIT documentReplaced();
    Q_EMIT formChanged();
}

void DocumentLifecycle::setSaveEncoding(document::Encoding encoding)
{
    document::TextForm form = m_editor.textForm();
    if (!isPlainText() || form.encoding == encoding)
        return;
    form.encoding = encoding;
    m_editor.setTextForm(form);
    // The file on disk is no longer what Save would write.
    m_modified = true;
    Q_EMIT formChanged();
}

void DocumentLifecycle::setSaveLineEnds(document::LineEnds lineEnds)
{
    document::TextForm form = m_editor.textForm();
    if (!isPlainText() || (form.lineEnds == lineEnds && !form.mixed()))
        return;
    // One kind for every line, mixed breaks included: the user asked for it.
    form.lineEnds = lineEnds;
    form.breaks.reset();
    m_editor.setTextForm(form);
    m_modified = true;
    Q_EMIT formChanged();
}

QString fileSizeText(qint64 bytes) { return QStringLiteral("该文件有:%1字节").arg(bytes); }

} // namespace app
