// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session/recovery.h"

#include "app/session/documentlifecycle.h"
#include "document/atomicwrite.h"
#include "platform/editorcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QUuid>

#include <cctype>
#include <optional>

namespace app {

namespace {

constexpr const char *kText = ".txt";
constexpr const char *kInfo = ".info";
constexpr const char *kLock = ".lock";
// Recovery files are the program's own; nothing larger is read back as one.
constexpr qint64 kLargestRecovery = document::kMaxTextFileBytes;

// "key=value" lines. A file name may hold any byte but NUL and "/" in its parts, line breaks and "="
// included, so the path is written percent-encoded as "file"; records of older versions hold it
// raw as "path".
QByteArray infoBytes(const QString &path, const QDateTime &written, const document::TextForm &form, bool rtf)
{
    QByteArray out;
    out += "file=" + QFile::encodeName(path).toPercentEncoding("/") + '\n';
    out += QByteArray("type=") + (rtf ? "rtf" : "text") + '\n';
    out += "written=" + written.toString(Qt::ISODate).toUtf8() + '\n';
    out += "encoding=" + QByteArray::number(int(form.encoding)) + '\n';
    out += "lineends=" + QByteArray::number(int(form.lineEnds)) + '\n';
    return out;
}

// The path of a "file" value; nullopt for anything the writer would not have written.
std::optional<QString> decodedPath(const QByteArray &value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%') {
            if (i + 2 >= value.size() || !isxdigit(uchar(value[i + 1])) || !isxdigit(uchar(value[i + 2])))
                return std::nullopt;
            i += 2;
        } else if (!(isalnum(uchar(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/')) {
            return std::nullopt;
        }
    }
    return QFile::decodeName(QByteArray::fromPercentEncoding(value));
}

} // namespace

RecoveryFiles::RecoveryFiles(platform::EditorControl &editor, DocumentLifecycle &document, const QString &folder,
                             QObject *parent)
    : QObject(parent), m_editor(editor), m_document(document), m_folder(folder),
      m_id(QUuid::createUuid().toString(QUuid::Id128))
{
    m_writer.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryFiles::write);
    connect(&m_editor, &platform::EditorControl::changed, this, &RecoveryFiles::changed);
    // A saved, closed, replaced or discarded document needs no recovery.
    connect(&m_document, &DocumentLifecycle::documentReplaced, this, &RecoveryFiles::removeOwn);
    connect(&m_document, &DocumentLifecycle::saved, this, &RecoveryFiles::removeOwn);
}

RecoveryFiles::~RecoveryFiles()
{
    // A clean end: the user answered the save question, so nothing needs recovering.
    m_timer.stop();
    removeOwn();
}

QString RecoveryFiles::filePath(const QString &id, const char *suffix) const
{
    return QDir(m_folder).filePath(id + QLatin1String(suffix));
}

void RecoveryFiles::changed()
{
    m_dirty = true;
    // Not restarted by every key: while the user types, the text is written every interval.
    if (!m_timer.isActive())
        m_timer.start();
}

void RecoveryFiles::flush()
{
    m_timer.stop();
    m_dirty = m_dirty || m_document.isModified();
    write();
    m_writer.waitForDone();
}

void RecoveryFiles::write()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    // An encrypted document's text in clear on disk would undo its encryption.
    if (!m_document.isModified() || m_document.isSealed()) {
        removeOwn();
        return;
    }
    if (!m_lock) {
        if (!QDir().mkpath(m_folder))
            return;
        m_lock = std::make_unique<QLockFile>(filePath(m_id, kLock));
        m_lock->setStaleLockTime(0);
        if (!m_lock->tryLock(0)) {
            m_lock.reset();
            return;
        }
    }
    // Plain text is shared, not copied, and encoded on the writer thread. An RTF document is written
    // as RTF, which only this thread may make from the document.
    const bool rtf = !m_document.isPlainText();
    const QString text = rtf ? QString() : m_editor.text();
    const QByteArray rtfBytes = rtf ? m_editor.fileBytes(platform::EditorControl::RtfFile) : QByteArray();
    const QByteArray info = infoBytes(m_document.currentPath(), QDateTime::currentDateTime(), m_editor.textForm(), rtf);
    const QString textPath = filePath(m_id, kText);
    const QString infoPath = filePath(m_id, kInfo);
    m_writer.start([text, rtfBytes, rtf, info, textPath, infoPath] {
        if (document::atomicWrite(textPath, rtf ? rtfBytes : text.toUtf8()) == 0)
            document::atomicWrite(infoPath, info);
    });
    m_written = true;
}

void RecoveryFiles::removeOwn()
{
    m_dirty = false;
    m_timer.stop();
    if (!m_written)
        return;
    m_writer.waitForDone();
    QFile::remove(filePath(m_id, kInfo));
    QFile::remove(filePath(m_id, kText));
    m_written = false;
}

QList<RecoveryFiles::Recovered> RecoveryFiles::leftBehind() const
{
    QList<Recovered> found;
    const QStringList infos = QDir(m_folder).entryList({QStringLiteral("*.info")}, QDir::Files, QDir::Time);
    for (const QString &name : infos) {
        const QString id = name.chopped(int(qstrlen(kInfo)));
        if (id == m_id)
            continue;
        // A run still going holds its lock; the lock of one that ended can be taken.
        QLockFile probe(filePath(id, kLock));
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0))
            continue;
        probe.unlock();
        const document::FileBytes info = document::readFileBytes(filePath(id, kInfo), 1 << 16);
        const document::FileBytes text = document::readFileBytes(filePath(id, kText), kLargestRecovery);
        if (!info.ok() || !text.ok())
            continue;
        Recovered r;
        r.id = id;
        bool rtf = false;
        // A record that does not parse is not offered: a guess at its path could put the text over
        // another file.
        bool broken = false;
        QSet<QByteArray> seen;
        for (const QByteArray &line : info.bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            const qsizetype eq = line.indexOf('=');
            const QByteArray key = line.left(eq);
            const QByteArray value = line.mid(eq + 1);
            if (eq <= 0 || seen.contains(key) || ((key == "file" || key == "path") && (seen.contains("file") || seen.contains("path")))) {
                broken = true;
                break;
            }
            seen.insert(key);
            if (key == "file") {
                const std::optional<QString> path = decodedPath(value);
                if (!path) {
                    broken = true;
                    break;
                }
                r.path = *path;
            } else if (key == "path") {
                r.path = QString::fromUtf8(value);
            } else if (key == "type")
                rtf = value == "rtf";
            else if (key == "written")
                r.written = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
            else if (key == "encoding" && value.toInt() >= 0 && value.toInt() < document::kEncodingCount)
                r.form.encoding = document::Encoding(value.toInt());
            else if (key == "lineends" && value.toInt() >= 0 && value.toInt() <= int(document::LineEnds::Cr))
                r.form.lineEnds = document::LineEnds(value.toInt());
        }
        if (broken) {
            qWarning("quillet: recovery record %s cannot be read; it is left as it is", qPrintable(filePath(id, kInfo)));
            continue;
        }
        if (rtf)
            r.rtf = text.bytes;
        else
            r.text = QString::fromUtf8(text.bytes);
        found.append(r);
    }
    return found;
}

void RecoveryFiles::forget(const QString &id) const
{
    QFile::remove(filePath(id, kInfo));
    QFile::remove(filePath(id, kText));
    QFile::remove(filePath(id, kLock));
}

} // namespace app
