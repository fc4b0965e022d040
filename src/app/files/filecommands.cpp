// SPDX-License-Identifier: GPL-3.0-or-later
// The file-browser pane's commands: opening from the list, the document and folder menus, counts,
// encrypted files and lyrics.
#include "app/files/filecommands.h"

#include "app/commands/writeback.h"
#include "richtext/documentfile.h"
#include "app/session/documentlifecycle.h"
#include "app/shell/filepane.h"
#include "app/files/propertieswindow.h"
#include "app/commands/commandmap.h"
#include "app/settings/settingsstore.h"
#include "document/atomicwrite.h"
#include "document/legacycodecs.h"
#include "document/lifecyclerules.h"
#include "document/mtextutf.h"
#include "files/counts.h"
#include "files/crypt.h"
#include "files/sealed.h"
#include "files/fileops.h"
#include "files/listing.h"
#include "files/lrc.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "richtext/rtf.h"
#include "search/timeslice.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace app {

namespace {

using platform::Prompter;
using Answer = Prompter::Answer;

const QString kTip = u"提示"_s;
const QString kAppTitle = u"墨舟笔记"_s; // input and message boxes without a title of their own
const QString kCryptFilter = u"*.txt|*.txt|*.*|*.*"_s;
const QString kSealedRefused = u"密码错误或文件已损坏"_s;
const QString kLegacyRefused = u"你输入密码非法，不能访问本文件 "_s;
const QString kMergeFilter = u"文本文件(*.Txt)|*.Txt|RTF文件(*.rtf)|*.rtf|所有文件(*.*)|*.*"_s;
// A number file takes about seven bytes a character; beyond this it is no file of ours.
constexpr qint64 kMaxEncryptedFile = qint64(512) << 20;

bool readOnlyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

class FileCommands : public QObject, public Feature
{
public:
    explicit FileCommands(CommandContext &ctx) : m_ctx(ctx), m_pane(*ctx.filePane), m_doc(*ctx.document) {}
    // The document may outlive the family; it must not write through a writer that is gone.
    ~FileCommands() override { m_doc.setFileWriter({}); }

    void bind(CommandMap &map) override;

private:
    Answer say(const QString &text, Prompter::Buttons buttons, Prompter::Icon icon, const QString &title)
    {
        return m_ctx.prompter.message(text, buttons, icon, title);
    }
    void status(const QString &text) { Q_EMIT m_doc.statusMessage(text); }

    void openChosen(int index);
    void convertLyrics(const QString &path);
    void refreshFiles();
    void listed(int count);
    void countCharacters();

    void filterList();
    void mergeFiles();
    void splitDocument();
    void rtfToText();
    void renameCurrent();
    void batchRename();
    void deleteCurrent();
    void trashCurrent();
    void showProperties();

    void createFolder();
    void removeFolder();
    void goToDefaultFolder();

    // How the document's encrypted file is written: sealed under a key (the password itself is not
    // kept), or as numbers under a numeric password.
    struct Encryption {
        std::optional<files::SealKey> key;
        qint32 number = 0;
        bool rtf = false; // a sealed document is written as RTF, else as text in its form
    };
    int writeEncrypted(const QString &path, const Encryption &how);
    void saveEncrypted();
    void openEncrypted();
    bool openEncryptedFile(const QString &path);
    bool showSealed(QByteArrayView bytes, const QString &path);
    void sealedOpenedAsText();

    CommandMap *m_map = nullptr;
    CommandContext &m_ctx;
    FilePane &m_pane;
    DocumentLifecycle &m_doc;
    // The file the document was last opened from or saved to encrypted, and how: held in memory
    // only, so that Save writes that file encrypted again and never in clear.
    QString m_encryptedPath;
    Encryption m_encryption;
    bool m_showingSealed = false;
};

void FileCommands::bind(CommandMap &map)
{
    m_map = &map;
    CommandMap &c = map;
    c.bind(u"mnfforce"_s, [this] { m_pane.step(0); });
    c.bind(u"mnfback"_s, [this] { m_pane.step(1); });
    c.bind(u"mnfart"_s, [this] { countCharacters(); });
    c.bind(u"mnfencr_0"_s, [this] { openEncrypted(); });
    c.bind(u"mnfencr_1"_s, [this] { saveEncrypted(); });
    c.bind(u"mnfrename"_s, [this] { renameCurrent(); });
    c.bind(u"mnfdele"_s, [this] { deleteCurrent(); });
    c.bind(u"mnrtf2txt"_s, [this] { rtfToText(); });
    c.bind(u"mnoflist"_s, [this] { filterList(); });

    c.bind(u"mnufile_0"_s, [this] { filterList(); });
    c.bind(u"mnufile_1"_s, [this] { m_doc.newDocument(); });
    c.bind(u"mnufile_2"_s, [this] { mergeFiles(); });
    c.bind(u"mnufile_3"_s, [this] { splitDocument(); });
    c.bind(u"mnufile_4"_s, [this] { rtfToText(); });
    c.bind(u"mnufile_5"_s, [this] { renameCurrent(); });
    c.bind(u"mnufile_6"_s, [this] { batchRename(); });
    c.bind(u"mnufile_7"_s, [this] { deleteCurrent(); });
    c.bind(u"mnufile_8"_s, [this] { trashCurrent(); });
    c.bind(u"mnufile_9"_s, [this] { showProperties(); });

    c.bind(u"mnudir_0"_s, [this] { createFolder(); });
    c.bind(u"mnudir_1"_s, [this] { removeFolder(); });
    c.bind(u"mnudir_2"_s, [this] { m_ctx.settings.write(keys::defaultDir, m_pane.folder()); });
    c.bind(u"mnudir_3"_s, [this] { goToDefaultFolder(); });
    c.bind(u"mnudir_4"_s, [this] { m_ctx.settings.write(keys::defaultDir, QString()); });

    connect(&m_pane, &FilePane::folderChanged, this, [this](const QString &folder) { m_doc.setBrowsedFolder(folder); });
    connect(&m_pane, &FilePane::listed, this, [this](int count) { listed(count); });
    connect(&m_pane, &FilePane::fileChosen, this, [this](int index) { openChosen(index); });
    connect(&m_pane, &FilePane::fileMenuRequested, this, [this](const QPoint &at) {
        if (QMenu *menu = m_map->menu(u"mndoc"_s))
            menu->popup(at);
    });
    connect(&m_pane, &FilePane::folderMenuRequested, this, [this](const QPoint &at) {
        if (QMenu *menu = m_map->menu(u"mndir"_s))
            menu->popup(at);
    });
    connect(&m_doc, &DocumentLifecycle::filesChanged, this, [this] { refreshFiles(); });
    // Any other document forgets the password.
    connect(&m_doc, &DocumentLifecycle::documentReplaced, this, [this] {
        m_encryptedPath.clear();
        m_encryption = {};
        m_doc.setSealed(false);
        if (!m_showingSealed)
            sealedOpenedAsText();
    });
    m_doc.setFileWriter([this](const QString &path) -> std::optional<int> {
        if (m_encryptedPath.isEmpty() || path != m_encryptedPath)
            return std::nullopt;
        return writeEncrypted(path, m_encryption);
    });
}

void FileCommands::listed(int count)
{
    m_doc.setListedFileCount(count);
    for (const QString &name : {u"mnfforce"_s, u"mnfback"_s}) {
        if (QAction *a = m_map->action(name))
            a->setEnabled(count > 1);
    }
}

// Open dialogs and Save As leave the pane at the document's folder, so the pane follows the document.
void FileCommands::refreshFiles()
{
    const QString path = m_doc.currentPath();
    if (path.isEmpty() || !m_pane.setFolder(QFileInfo(path).absolutePath()))
        m_pane.refresh();
}

void FileCommands::openChosen(int index)
{
    // The name the user saw: a read finishing meanwhile may shift the rows.
    const QString name = m_pane.nameAt(index);
    if (name.isEmpty())
        return;
    const QString path = m_pane.folderWithSeparator() + name;
    if (m_doc.askSave() == Answer::Cancel)
        return;
    if (path.right(3).compare(u"lrc"_s, Qt::CaseInsensitive) == 0
        && say(u"   你选择打开的是一个LRC歌词文件，是否要转换为文本歌词文件？   "_s, Prompter::Buttons::OkCancel,
               Prompter::Icon::Information, kTip)
               == Answer::Ok) {
        convertLyrics(path);
        return;
    }
    // A sealed file read as text would show its cipher, and a save would write that back as the file.
    if (QFile head(path); head.open(QIODevice::ReadOnly) && files::isSealed(head.read(16))) {
        openEncryptedFile(path);
        return;
    }
    // A file that cannot be read leaves the document with its own path: its text must never be
    // saved over the file that failed to open.
    const QString previous = m_doc.currentPath();
    m_doc.setCurrentPath(path);
    if (!m_doc.openDocument(path)) {
        m_doc.setCurrentPath(previous);
        return;
    }
    m_doc.setModified(false);
}

void FileCommands::convertLyrics(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return;
    qint32 kind = document::DetectKind;
    const QString lyrics = files::lrcToText(document::readTextFile(path, kind, m_ctx.editor.fileCodePage()));
    m_ctx.editor.setText(lyrics);
    // The lyrics are a new, untitled document with unsaved changes.
    m_doc.kfile();
    Q_EMIT m_doc.documentReplaced();
    m_doc.setModified(true);
}

void FileCommands::countCharacters()
{
    platform::EditorControl &editor = m_ctx.editor;
    const bool selection = editor.selLength() > 0;
    const files::TextCounts counts = files::countText(selection ? editor.selText() : editor.text());
    if (selection) {
        say(files::selectionCountMessage(counts), Prompter::Buttons::Ok, Prompter::Icon::Information, u" 块内字数统计"_s);
        return;
    }
    const QString path = m_doc.currentPath();
    QString attributes = u"未保存文件"_s;
    QDateTime when = QDateTime::currentDateTime();
    if (!path.isEmpty()) {
        attributes = files::attributeText(files::fileAttributes(path));
        const QFileInfo info(path);
        if (info.exists())
            when = info.lastModified();
    }
    say(files::documentCountMessage(counts, attributes, files::dateTimeText(when)), Prompter::Buttons::Ok,
        Prompter::Icon::Information, u" 文件属性"_s);
}

void FileCommands::filterList()
{
    const std::optional<QString> answer = m_ctx.prompter.input(
        u"  请输入文件类型扩展名,如只显示一种txt文件则只输入*.txt,要显示多种类型文件则按如下格式输入"_s, u"过滤文件"_s,
        u"*.txt;*.rtf;*.ini;*.htm;*.html;*.asp;*.js"_s);
    if (!answer || answer->isEmpty())
        return;
    m_pane.setPattern(*answer);
    m_pane.refresh();
}

void FileCommands::mergeFiles()
{
    const QStringList names = m_pane.entries();
    if (names.size() < 2)
        return;
    const QString target = m_ctx.prompter.saveFile(u"合并文件"_s, kMergeFilter, m_pane.folderWithSeparator());
    if (target.isEmpty())
        return;
    // Writing the merge over one of its own sources would lose that file's text.
    if (files::isAmongFiles(target, m_pane.folder(), names)) {
        say(u"合并后的文件不能是参加合并的文件之一，请另选一个文件名!   "_s, Prompter::Buttons::Ok, Prompter::Icon::Information, kTip);
        return;
    }
    if (say(u"确定要合并文件  "_s + target + u"  吗？"_s, Prompter::Buttons::YesNo, Prompter::Icon::Question, kAppTitle) != Answer::Yes)
        return;

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    search::TimeSlice paint;
    const files::MergeOutcome outcome = files::mergeFiles(m_pane.folder(), names, target, [&](qsizetype i) {
        status(u"进度 "_s + QString::number(files::mergeProgressPercent(i, names.size())) + u'%');
        paint();
    });
    QGuiApplication::restoreOverrideCursor();

    if (outcome.error != 0) {
        if (!outcome.failedName.isEmpty()) {
            // A source that vanished or may not be read is no disk fault; the note says which one.
            status(u"合并未完成：无法读取 "_s + outcome.failedName);
            if (outcome.error == EIO)
                m_doc.saveerr(document::saveErrorNumber(outcome.error, false));
        } else {
            status(QString());
            m_doc.saveerr(document::saveErrorNumber(outcome.error, readOnlyFile(target)));
        }
        return;
    }
    say(u" 文件合并完成! 共有 "_s + QString::number(names.size()) + u" 个文件参加了合并   \r\n 合并后文件 "_s + target
            + u" 大小为 "_s + QString::number(outcome.size) + u" 字节   "_s,
        Prompter::Buttons::Ok, Prompter::Icon::Information, kTip);
    status(QString());
    m_pane.refresh();
}

void FileCommands::splitDocument()
{
    platform::EditorControl &editor = m_ctx.editor;
    const int lineCount = editor.lineCount();
    const std::optional<int> perFile = askNumber(
        m_ctx.prompter,
        u"当前文件共有:"_s + QString::number(lineCount) + u"行，请指定新生成文件的行数，然后确定开始按每个文件多少行进行分割"_s,
        u"按指定行数分割文件"_s, u"10"_s);
    if (!perFile)
        return;
    if (*perFile > 0 && *perFile < lineCount) {
        const QList<files::SplitPiece> pieces =
            files::splitLines(platform::displayLines(editor), *perFile, files::splitBase(m_doc.currentPath(), m_pane.folder()));
        // The pieces are new files; one that is already there is replaced only when the user says so.
        QStringList existing;
        for (const files::SplitPiece &p : pieces) {
            if (QFileInfo::exists(p.path))
                existing.append(QFileInfo(p.path).fileName());
        }
        if (!existing.isEmpty()) {
            QString names = existing.mid(0, 10).join(u"\r\n"_s);
            if (existing.size() > 10)
                names += u"\r\n……"_s;
            if (say(u"以下文件已经存在，分割后将被替换：\r\n"_s + names + u"\r\n是否继续？"_s, Prompter::Buttons::YesNo,
                    Prompter::Icon::Question, u"请确认"_s)
                != Answer::Yes) {
                m_pane.refresh();
                return;
            }
        }
        search::TimeSlice paint;
        for (const files::SplitPiece &p : pieces) {
            if (const int err = document::atomicWrite(p.path, document::encode(p.text, editor.fileCodePage()))) {
                m_doc.saveerr(document::saveErrorNumber(err, readOnlyFile(p.path)));
                break;
            }
            paint();
        }
    }
    m_pane.refresh();
}

void FileCommands::rtfToText()
{
    if (say(u"执行本操作后当前目录内的所有RTF富文本文件都将另存    \r\n为TXT纯文本文件，但原来的文件还会保存在该目录中!"_s,
            Prompter::Buttons::OkCancel, Prompter::Icon::Information, kTip)
        != Answer::Ok) {
        m_pane.refresh();
        return;
    }
    const QString folder = m_pane.folderWithSeparator();
    search::TimeSlice paint;
    // Each file is read into a document of its own: the editor keeps the user's text.
    for (const files::Rename &r : files::planRtfToText(m_pane.entries())) {
        QFile source(folder + r.from);
        if (!source.open(QIODevice::ReadOnly)) {
            status(u"RTF->TXT 未完成：无法读取 "_s + r.from);
            break;
        }
        const QByteArray rtf = source.readAll();
        if (!richtext::rtf::looksLikeRtf(rtf)) {
            status(u"RTF->TXT 未完成：不是RTF文件 "_s + r.from);
            break;
        }
        QString text = richtext::rtfDocumentText(rtf);
        text.remove(QChar::ObjectReplacementCharacter);
        if (const int err = document::atomicWrite(folder + r.to, document::encode(text, m_ctx.editor.fileCodePage()))) {
            m_doc.saveerr(document::saveErrorNumber(err, readOnlyFile(folder + r.to)));
            break;
        }
        paint();
    }
    m_pane.refresh();
}

void FileCommands::renameCurrent()
{
    const QString current = m_doc.currentPath();
    const std::optional<QString> answer = m_ctx.prompter.input(
        u"  请输入新文件名,注意文件命名规则,可以包含文件路径如C:\\My Documents\\name.txt,如果你输入的地址不是当前路径,则移动当前文件到目标路径"_s,
        u"文件改名"_s, current);
    if (!answer || answer->isEmpty())
        return;
    // A bare name stays in the file's own folder.
    const QString target = QFileInfo(*answer).isAbsolute() || current.isEmpty()
                               ? *answer
                               : QDir(QFileInfo(current).absolutePath()).filePath(*answer);
    if (QDir::cleanPath(target) == QDir::cleanPath(current))
        return;
    if (current.isEmpty() || files::moveFile(current, target) != 0) {
        say(u"文件改名出错,可能是目录不存在或文件名中存在非法字符"_s, Prompter::Buttons::Ok, Prompter::Icon::Warning, u"系统提示"_s);
        return;
    }
    m_pane.refresh();
}

void FileCommands::batchRename()
{
    const Answer how = say(u"要将文件扩展名改为统一格式请选择“是”，要将文件名    \r\n前缀改为统一格式请选择“不”，都不是请选择“取消”"_s,
                           Prompter::Buttons::YesNoCancel, Prompter::Icon::Information, u"请选择..."_s);
    if (how != Answer::Yes && how != Answer::No)
        return;
    QStringList names = m_pane.entries();
    const QString folder = m_pane.folder();
    QList<files::Rename> plan;
    if (how == Answer::Yes) {
        const std::optional<QString> extension = m_ctx.prompter.input(
            u"    当前文件列表中包含 "_s + QString::number(names.size())
                + u" 个文件,要全部转换则请输入转换后文件名的扩展名,默认为TXT"_s,
            u"批量改名"_s, u"TXT"_s);
        if (!extension || extension->isEmpty())
            return;
        plan = files::planExtensionRename(names, *extension);
        const files::RenameOutcome outcome = files::applyRenames(folder, plan);
        if (outcome.failedAt >= 0)
            status(u"批量改名在 "_s + plan.at(outcome.failedAt).from + u" 处停止"_s);
        m_pane.setPattern(u"*."_s + *extension);
        m_pane.refresh();
        return;
    }
    const QString pattern = m_pane.pattern();
    if (pattern.contains(u';')) {
        say(u"文件列表中包含多种文件格式,不能进行批量  \r\n改名,请先过滤文件列表为一种文件格式!   "_s, Prompter::Buttons::Ok,
            Prompter::Icon::Information, kTip);
        return;
    }
    m_pane.refresh();
    names = m_pane.entries();
    const std::optional<QString> answer = m_ctx.prompter.input(
        u"    当前文件列表中包含 "_s + QString::number(names.size())
            + u" 个文件，要全部转换则请输入转换后文件名的前缀，比如您希望转换后文件名为file001.txt，那你就输入file；"
              "或者你也可以输入A=B,将所有文件名中的A字符替换成B字符，如果B字符为空，则删除文件名中的A字符"_s,
        u"批量改名"_s, u"file"_s);
    if (!answer || answer->isEmpty())
        return;
    const qsizetype eq = answer->indexOf(u'=');
    plan = eq < 0 ? files::planNumberedRename(names, *answer, files::patternExtension(pattern))
                  : files::planSubstitution(names, answer->left(eq), answer->mid(eq + 1));
    const files::RenameOutcome outcome = files::applyRenames(folder, plan);
    if (outcome.failedAt >= 0) {
        const files::Rename &r = plan.at(outcome.failedAt);
        QString note = u"批量改名在 "_s + r.from + u" 处停止"_s;
        if (outcome.targetExisted)
            note += u"："_s + r.to + u" 已存在"_s;
        status(note);
    }
    m_pane.refresh();
}

void FileCommands::deleteCurrent()
{
    const QString path = m_doc.currentPath();
    if (path.isEmpty())
        return; // an untitled document has no file to delete
    if (say(u"   你真的要“直接删除”当前文件吗？请确认..."_s, Prompter::Buttons::YesNo, Prompter::Icon::Question, u"请确认"_s)
        != Answer::Yes)
        return;
    if (!QFile::remove(path))
        return;
    m_pane.refresh();
    m_doc.kfile();
    // The editor now holds the only copy of the text: closing must offer to save it.
    if (m_ctx.editor.textLength() > 0)
        m_doc.setModified(true);
}

void FileCommands::trashCurrent()
{
    const QString path = m_doc.currentPath();
    if (path.isEmpty())
        return;
    if (say(u"确实要把“"_s + QFileInfo(path).fileName() + u"”放入回收站吗？"_s, Prompter::Buttons::YesNo,
            Prompter::Icon::Question, u"确认文件删除"_s)
        != Answer::Yes)
        return;
    if (!QFile::moveToTrash(path))
        status(u"无法放入回收站："_s + path);
    m_pane.refresh();
}

void FileCommands::showProperties()
{
    const QString name = m_pane.selectedName();
    if (name.isEmpty())
        return;
    if (m_ctx.showWindowRule)
        m_ctx.showWindowRule();
    showFileProperties(m_pane.folderWithSeparator() + name, m_ctx.window);
}

void FileCommands::createFolder()
{
    m_pane.refresh();
    const std::optional<QString> name = m_ctx.prompter.input(
        u"   请输入新文件夹的名称，注意不可以包含 \\ / : * ? \" < > | 等字元,输入时不必输入当前的路径!"_s, u"建立新文件夹"_s, QString());
    if (!name || name->isEmpty() || name->contains(u'/'))
        return;
    const QString created = m_pane.folderWithSeparator() + *name;
    if (!QDir().mkdir(created))
        return;
    m_pane.setFolder(created);
}

void FileCommands::removeFolder()
{
    if (!m_pane.entries().isEmpty()) {
        say(u"  当前目录下有文件,不能删除!  "_s, Prompter::Buttons::Ok, Prompter::Icon::Warning, u"警告"_s);
        return;
    }
    if (say(u"  你真的要删除当前目录吗？请确认  "_s, Prompter::Buttons::YesNo, Prompter::Icon::Question, u"请确认"_s) != Answer::Yes)
        return;
    // rmdir removes only an empty folder; anything else stays where it is.
    const QString target = m_pane.highlightedFolder();
    if (!QDir().rmdir(target))
        return;
    if (target == m_pane.folder())
        m_pane.setFolder(QFileInfo(target).absolutePath());
    else
        m_pane.refresh();
}

void FileCommands::goToDefaultFolder()
{
    const QString folder = m_ctx.settings.read(keys::defaultDir);
    if (!folder.isEmpty())
        m_pane.setFolder(folder); // no default, or one that is gone: the pane stays
}

int FileCommands::writeEncrypted(const QString &path, const Encryption &how)
{
    if (!how.key) {
        QString text = m_ctx.editor.text();
        text.remove(QChar::ObjectReplacementCharacter);
        const files::EncryptOutcome e = files::encryptText(text, how.number);
        files::wipe(text);
        if (!e.unsupported.isEmpty()) {
            say(u"以下字符不能保存在加密文件中，请删除或替换后再保存：\r\n"_s + e.unsupported.left(40), Prompter::Buttons::Ok,
                Prompter::Icon::Information, kTip);
            return -1;
        }
        return document::atomicWrite(path, e.bytes);
    }
    using platform::EditorControl;
    if (!how.rtf) {
        // As Save would ask: a code page that cannot hold a character would write "?" for it.
        document::TextForm form = m_ctx.editor.textForm();
        QString text = m_ctx.editor.text();
        text.remove(QChar::ObjectReplacementCharacter);
        const QString lost = document::unwritableCharacters(text, form.encoding);
        files::wipe(text);
        if (!lost.isEmpty()) {
            const Answer a = say(u"%1 编码不能保存以下字符：%2\r\n改存为 UTF-8 还是 GB18030？"_s.arg(document::encodingName(form.encoding), lost.left(40)),
                                 Prompter::Buttons::Utf8Gb18030Cancel, Prompter::Icon::Warning, kTip);
            if (a != Answer::Yes && a != Answer::No)
                return -1;
            form.encoding = a == Answer::Yes ? document::Encoding::Utf8 : document::Encoding::Gb18030;
            m_ctx.editor.setTextForm(form);
            Q_EMIT m_doc.formChanged();
        }
    }
    QByteArray plain = m_ctx.editor.fileBytes(how.rtf ? EditorControl::RtfFile : EditorControl::PlainTextFile);
    const QByteArray file = files::seal(plain, *how.key);
    files::wipe(plain);
    return document::atomicWrite(path, file);
}

void FileCommands::saveEncrypted()
{
    const QString path = m_ctx.prompter.saveFile(u"加密保存文件"_s, kCryptFilter, m_pane.folderWithSeparator());
    if (path.isEmpty())
        return;
    // No proposed password: a default anyone can guess protects nothing.
    std::optional<Prompter::PasswordAnswer> answer = m_ctx.prompter.password(
        {.title = u"加密保存文件"_s, .prompt = u"  请输入加密文件的密码"_s, .twice = true, .offerLegacy = true});
    if (!answer || answer->password.isEmpty())
        return;
    Encryption how;
    if (answer->legacy) {
        const std::optional<qint32> number = files::parsePassword(answer->password);
        files::wipe(answer->password);
        if (!number) {
            say(u"旧版格式只能用数字密码。"_s, Prompter::Buttons::Ok, Prompter::Icon::Information, kTip);
            return;
        }
        how.number = *number;
    } else {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor); // the key takes about half a second
        how.key = files::SealKey::derive(answer->password);
        QGuiApplication::restoreOverrideCursor();
        files::wipe(answer->password);
        if (!how.key) {
            say(u"内存不足，无法加密。"_s, Prompter::Buttons::Ok, Prompter::Icon::Warning, kTip);
            return;
        }
        how.rtf = !m_doc.isPlainText();
    }
    const int err = writeEncrypted(path, how);
    if (err > 0)
        m_doc.saveerr(document::saveErrorNumber(err, readOnlyFile(path)));
    if (err != 0)
        return;
    m_doc.setCurrentPath(path);
    m_doc.hist(path);
    m_encryptedPath = path;
    m_doc.setSealed(true);
    m_encryption = std::move(how);
    m_pane.refresh();
}

void FileCommands::openEncrypted()
{
    // The decoded text replaces the document, so unsaved changes are offered for saving first.
    if (m_doc.askSave() == Answer::Cancel)
        return;
    const QString path = m_ctx.prompter.openFile(u"打开加密文件"_s, kCryptFilter, m_pane.folderWithSeparator());
    if (!path.isEmpty())
        openEncryptedFile(path);
}

bool FileCommands::openEncryptedFile(const QString &path)
{
    const document::FileBytes file = document::readFileBytes(path, kMaxEncryptedFile);
    if (!file.ok()) {
        say(u"无法打开“%1”：%2"_s.arg(path, document::readProblemText(file.problem, file.errorNumber)), Prompter::Buttons::Ok,
            Prompter::Icon::Warning, kTip);
        return false;
    }
    std::optional<Prompter::PasswordAnswer> answer =
        m_ctx.prompter.password({.title = u"打开加密文件"_s, .prompt = u"  请输入解密文件的密码"_s});
    if (!answer || answer->password.isEmpty())
        return false;
    if (files::isSealed(file.bytes)) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        std::optional<files::Unsealed> opened = files::unseal(file.bytes, answer->password);
        QGuiApplication::restoreOverrideCursor();
        files::wipe(answer->password);
        if (!opened) {
            say(kSealedRefused, Prompter::Buttons::Ok, Prompter::Icon::Information, kTip);
            return false;
        }
        if (!showSealed(opened->bytes.view(), path))
            return false;
        m_encryption = {.key = std::move(opened->key), .rtf = richtext::rtf::looksLikeRtf(opened->bytes.view())};
        m_encryptedPath = path;
        m_doc.setSealed(true);
        return true;
    }
    const std::optional<qint32> number = files::parsePassword(answer->password);
    files::wipe(answer->password);
    std::optional<QString> text;
    if (number)
        text = files::decryptBytes(file.bytes, *number);
    if (!text) {
        say(kLegacyRefused, Prompter::Buttons::Ok, Prompter::Icon::Information, kTip);
        return false;
    }
    m_ctx.editor.setText(*text);
    files::wipe(*text);
    m_doc.setCurrentPath(path);
    m_doc.hist(path);
    Q_EMIT m_doc.documentReplaced();
    m_encryptedPath = path;
    m_doc.setSealed(true);
    m_encryption = {.number = *number};
    m_doc.setModified(true);
    return true;
}

// The saved bytes of a sealed file become the document as opening them from a file of their own
// would make it: RTF, or text in its encoding and line ends, which Save writes back the same.
bool FileCommands::showSealed(QByteArrayView bytes, const QString &path)
{
    if (richtext::rtf::looksLikeRtf(bytes)) {
        if (!m_ctx.editor.loadRtf(bytes)) {
            say(u"无法打开“%1”：%2"_s.arg(path, richtext::brokenRtfProblem()), Prompter::Buttons::Ok, Prompter::Icon::Warning, kTip);
            return false;
        }
    } else {
        richtext::DocumentFile decoded = richtext::plainDocumentFromBytes(bytes);
        if (!decoded.ok()) {
            say(u"无法打开“%1”：%2"_s.arg(path, decoded.problem), Prompter::Buttons::Ok, Prompter::Icon::Warning, kTip);
            return false;
        }
        m_ctx.editor.setText(decoded.text);
        m_ctx.editor.setTextForm(decoded.form);
        files::wipe(decoded.text);
    }
    m_doc.setCurrentPath(path);
    m_doc.hist(path);
    m_showingSealed = true;
    Q_EMIT m_doc.documentReplaced(); // forgets the previous document's encryption
    m_showingSealed = false;
    Q_EMIT m_doc.formChanged();
    m_doc.setModified(false);
    return true;
}

// A sealed file opened as text (from the recent files, the Open dialog, or again in another
// encoding) shows its cipher, and a save would write that back over it for good: it is asked for its
// password instead, and without it the document is let go. The cipher read in any code page that
// keeps ASCII starts with the format's name; recovered text of such a file does not, and stays.
void FileCommands::sealedOpenedAsText()
{
    const QString path = m_doc.currentPath();
    if (path.isEmpty())
        return;
    QFile head(path);
    if (!head.open(QIODevice::ReadOnly) || !files::isSealed(head.read(files::kSealedHeaderBytes)))
        return;
    if (!files::isSealed(m_ctx.editor.text().left(files::kSealedHeaderBytes).toLatin1()))
        return;
    // What reading the cipher as text set up goes with it: its form, a question before saving.
    m_doc.kfile();
    if (openEncryptedFile(path))
        return;
    m_ctx.editor.setText(QString());
    m_doc.kfile();
    Q_EMIT m_doc.documentReplaced();
}

} // namespace

std::unique_ptr<Feature> makeFileCommands(CommandContext &ctx)
{
    return std::make_unique<FileCommands>(ctx);
}

} // namespace app
