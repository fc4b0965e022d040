// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session/documentlifecycle.h"

#include "app/settings/settingsstore.h"
#include "app/shell/windowrules.h"
#include "document/atomicwrite.h"
#include "document/lifecyclerules.h"
#include "document/mtextutf.h"
#include "platform/editorcontrol.h"

#include <QDir>
#include <QFileInfo>

#include <malloc.h>

namespace app {

namespace {

const QString kTip = QStringLiteral("提示");
const QString kOpenFilter = QStringLiteral("文本文件(*.txt)|*.txt|富文本文件(*.rtf)|*.rtf|网页源码(*.htm)|*.htm|"
                                           "配置设置文件(*.ini)|*.ini|批处理文件(*.bat)|*.bat|所有文件(*.*)|*.*");
const QString kSaveFilter = QStringLiteral("文本文件(*.Txt)|*.Txt|RTF文件(*.rtf)|*.rtf|所有文件(*.*)|*.*");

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
        // A save that failed to write (the message has been shown) must not let the caller throw the
        // text away; a Save As the user cancelled goes on as described.
        return saveUnlessWriteFails() ? Answer::Yes : Answer::Cancel;
    }
    return a == Answer::No ? Answer::No : Answer::Cancel;
}

bool DocumentLifecycle::saveUnlessWriteFails()
{
    m_writeFailed = false;
    save();
    return !m_writeFailed;
}

void DocumentLifecycle::kfile()
{
    m_currentPath.clear();
    m_loadedPath.clear();
    Q_EMIT captionChanged(QString::fromUtf16(document::kUntitledCaption));
    m_modified = false;
}

bool DocumentLifecycle::loadPlain(const QString &path)
{
    return m_editor.loadFile(path, platform::EditorControl::PlainTextFile);
}

bool DocumentLifecycle::openDocument(const QString &path)
{
    const QFileInfo info(path);
    Q_EMIT statusMessage(fileSizeText(info.exists() ? info.size() : 0));
    bool loaded = false;
    if (info.isFile()) {
        if (typeOf(path) == platform::EditorControl::PlainTextFile) {
            // Plain text shows in the control's font, which start-up took from the stored default
            // font; formatting every paragraph here would make the widget lay out a whole novel at
            // once instead of in steps.
            qint32 kind = document::DetectKind;
            m_editor.setText(document::readTextFile(path, kind, m_editor.fileCodePage()));
            if (m_editor.text().trimmed().isEmpty() && info.size() > 0)
                loaded = loadPlain(path);
            else
                loaded = true;
        } else {
            loaded = m_editor.loadFile(path, platform::EditorControl::RtfFile);
        }
    }
    if (!loaded) {
        // The last resort reads the bytes as they are; a file that cannot even be read leaves the
        // document alone and tells the caller.
        if (!info.isFile() || !loadPlain(path))
            return false;
        m_modified = false;
        m_loadedPath = path;
        Q_EMIT documentReplaced();
        return true;
    }
    hist(path);
    Q_EMIT documentReplaced();
    return true;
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
    const int err = m_editor.saveFileError(path, type);
    if (err != 0) {
        m_writeFailed = true;
        reportWriteFailure(path, err);
    }
    return err;
}

void DocumentLifecycle::reportWriteFailure(const QString &path, int err)
{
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
    Q_EMIT documentReplaced();
}

void DocumentLifecycle::closeDocument()
{
    if (askSave() == Answer::Cancel)
        return;
    m_editor.setText(QString());
    kfile();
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
    m_currentPath = path;
    if (!openDocument(path))
        m_currentPath.clear();
    Q_EMIT filesChanged();
}

bool DocumentLifecycle::save()
{
    if (m_currentPath.isEmpty())
        return saveAs();
    if (writeDocument(m_currentPath, typeOf(m_currentPath)) != 0)
        return false;
    m_modified = false;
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
    hist(path);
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
    hist(path);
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
    m_currentPath = path;
    if (path.isEmpty() || !openDocument(path)) {
        m_prompter.message(QStringLiteral("抱歉，可能该文件已被删除或移到其它地址!   "), platform::Prompter::Buttons::Ok,
                           platform::Prompter::Icon::Information, kTip);
        m_currentPath.clear();
        return;
    }
    m_modified = false;
    Q_EMIT filesChanged();
}

void DocumentLifecycle::clearRecent()
{
    m_recent.clear();
    m_recent.store(m_settings);
    Q_EMIT recentChanged();
}

QString fileSizeText(qint64 bytes) { return QStringLiteral("该文件有:%1字节").arg(bytes); }

} // namespace app
