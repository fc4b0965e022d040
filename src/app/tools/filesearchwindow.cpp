// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/filesearchwindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/files/propertieswindow.h"
#include "app/session/documentlifecycle.h"
#include "files/patterns.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

namespace {

using platform::Prompter;

// Callers test for an empty folder before calling, because an empty text would become "/". "C:/a"
// gives "C:/a/", and an existing slash is not doubled.
QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Long enough that a search of a large tree spends its time scanning, short enough that the window
// answers the stop button at once.
constexpr int kSliceMs = 40;

} // namespace

// An empty folder text, or a path that is not a folder, leaves nothing pending, so atEnd is true
// at once and advance finds nothing.
FolderScan::FolderScan(const QString &folder, const QString &patternList)
    : m_patterns(files::splitPatterns(patternList))
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        m_pending.append(withSlash(folder));
}

// The deadline is checked only after a whole folder is done. A very large folder can therefore
// overrun a slice, but every call scans at least one folder, so the walk always moves on.
QStringList FolderScan::advance(const QDeadlineTimer &deadline)
{
    QStringList found;
    do {
        if (m_pending.isEmpty())
            break;
        // m_pending is used as a stack: the folder pushed last is scanned next, which makes the
        // walk depth-first.
        const QString folder = m_pending.takeLast();
        m_current = folder;
        QStringList matches, subfolders;
        // Hidden and System are included so that dot files and system files can match. The "." and
        // ".." entries are left out.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const bool isFolder = info.isDir();
            // Entries that are neither file nor folder, such as pipes or devices, are skipped
            // before any matching.
            if (!isFolder && !info.isFile())
                continue;
            const QString name = info.fileName();
            // Folders are tested against the patterns too, so a folder with a matching name is
            // listed like a file.
            if (files::matchesAny(name, m_patterns))
                matches.append(name);
            // Only real, non-dot folders are queued for descent, so links to folders and dot
            // folders are never entered.
            if (isFolder && !info.isSymLink() && !name.startsWith(u'.'))
                subfolders.append(name);
        }
        files::sortNames(matches);
        files::sortNames(subfolders);
        for (const QString &name : std::as_const(matches))
            found.append(folder + name);
        // Subfolders are pushed in reverse name order so that takeLast pops the first name next.
        // For a, b, c the pushes are c, b, a, and a is scanned next.
        for (auto s = subfolders.crbegin(); s != subfolders.crend(); ++s)
            m_pending.append(folder + *s + u'/');
    } while (!deadline.hasExpired());
    return found;
}

Frmlist::Frmlist(platform::EditorControl &editor, platform::Prompter &prompter, DocumentLifecycle &document,
                 const QString &folder, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor), m_prompter(prompter), m_document(document)
{
    setObjectName(QStringLiteral("Frmlist"));
    setWindowTitle(QStringLiteral(" 文件扫描"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *frame = new QGroupBox(QStringLiteral("搜索选项"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *options = new QGridLayout(frame);
    auto *folderLabel = new QLabel(QStringLiteral("查找路径:"), frame);
    folderLabel->setObjectName(QStringLiteral("Lbltotal_0"));
    // A given folder is shown with its trailing slash, the form the focus-out filter also
    // produces.
    m_folderBox = new QLineEdit(folder.isEmpty() ? QString() : withSlash(folder), frame);
    m_folderBox->setObjectName(QStringLiteral("Text1"));
    // The filter adds the trailing slash when the folder box loses focus.
    m_folderBox->installEventFilter(this);
    auto *patternLabel = new QLabel(QStringLiteral("文件类型或文件名(支持通配符?*):"), frame);
    patternLabel->setObjectName(QStringLiteral("Lbltotal_1"));
    m_patternBox = new QComboBox(frame);
    m_patternBox->setObjectName(QStringLiteral("Combo1"));
    m_patternBox->setEditable(true);
    m_patternBox->addItems({QStringLiteral("*.txt"), QStringLiteral("*.rtf"), QStringLiteral("*.ini"),
                            QStringLiteral("*.htm"), QStringLiteral("*.mp3"), QStringLiteral("*.exe"),
                            QStringLiteral("*.zip"), QStringLiteral("*.rar")});
    m_patternBox->setCurrentIndex(0);
    options->addWidget(folderLabel, 0, 0);
    options->addWidget(m_folderBox, 0, 1);
    options->addWidget(patternLabel, 1, 0);
    options->addWidget(m_patternBox, 1, 1);

    m_searchButton = new QPushButton(QStringLiteral("搜索(&F)"), this);
    m_searchButton->setObjectName(QStringLiteral("Cmdfind_0"));
    m_searchButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("取消(&Q)"), this);
    cancelButton->setObjectName(QStringLiteral("Cmdfind_1"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_searchButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();

    m_model = new QStringListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setModel(m_model);
    // Tens of thousands of rows lay out at once only when the view may take every row as high as
    // the first.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_searchingLabel = new QLabel(QStringLiteral("正在查找文件，请稍候...."), this);
    m_searchingLabel->setObjectName(QStringLiteral("Lbltotal_2"));
    m_searchingLabel->setStyleSheet(QStringLiteral("color: red"));
    m_searchingLabel->setAlignment(Qt::AlignCenter);
    m_searchingLabel->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_searchingLabel, 1);
    resize(560, 420);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("czwj"));
    // A null caption becomes a separator. Each index is passed to runMenuItem and ends the
    // action's object name "mnuczwj_N", which the aboutToShow handler uses to tell export and
    // clear (8, 9) from the rest.
    const std::pair<int, const char *> items[] = {
        {0, "打开(&O)"}, {1, "用本软件打开(&T)"}, {2, nullptr},         {3, "复制(&C)"},          {4, "删除(&D)"},
        {5, "改名(&R)"}, {6, "属性(&A)"},         {7, nullptr},         {8, "导出列表(&B)"}, {9, "清空列表(&K)"},
    };
    for (const auto &[index, caption] : items) {
        if (!caption) {
            m_menu->addSeparator();
            continue;
        }
        QAction *a = m_menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QStringLiteral("mnuczwj_%1").arg(index));
        connect(a, &QAction::triggered, this, [this, i = index] { runMenuItem(i); });
    }
    // Entries that act on one file are enabled only while a row is current. Export and clear stay
    // enabled even on an empty list.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const bool onEntry = !currentPath().isEmpty();
        for (QAction *a : m_menu->actions()) {
            if (!a->isSeparator() && a->objectName() != u"mnuczwj_8" && a->objectName() != u"mnuczwj_9")
                a->setEnabled(onEntry);
        }
    });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right-click on a row makes it current, so the menu acts on that row. A click on empty
        // space keeps the earlier current row.
        if (const QModelIndex index = m_list->indexAt(pos); index.isValid())
            m_list->setCurrentIndex(index);
        m_menu->popup(m_list->viewport()->mapToGlobal(pos));
    });

    m_clickDelay.setSingleShot(true);
    // The delay equals the platform's double-click interval. A double-click stops the timer first,
    // so it opens the file without also inserting its path.
    m_clickDelay.setInterval(QApplication::doubleClickInterval());
    connect(&m_clickDelay, &QTimer::timeout, this, [this] { insertPath(m_clickedPath); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The path is taken at click time, so the delayed insert uses the clicked row even if the
        // current row changes before the timer fires.
        m_clickedPath = index.data().toString();
        m_clickDelay.start();
    });
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        m_clickDelay.stop();
        openAsDocument(index.data().toString());
    });

    m_slice.setSingleShot(true);
    // A zero-interval single shot runs each slice on a later turn of the event loop, so clicks
    // such as Stop are handled between slices.
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &Frmlist::scanSlice);
    connect(m_searchButton, &QPushButton::clicked, this, &Frmlist::searchOrStop);
    connect(cancelButton, &QPushButton::clicked, this, &Frmlist::close);
    // A closed window scans no further, even before it is gone.
    connect(this, &QDialog::finished, this, [this] {
        m_slice.stop();
        m_clickDelay.stop();
        m_scan.reset();
    });
}

// While a search runs this is empty: the model was cleared, and the results wait in m_found until
// finishSearch.
QStringList Frmlist::paths() const
{
    return m_model->stringList();
}

// The event is always passed on after the fix-up, so the line edit still gets its own focus-out
// handling.
bool Frmlist::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_folderBox && event->type() == QEvent::FocusOut) {
        const QString folder = m_folderBox->text().trimmed();
        if (!folder.isEmpty())
            m_folderBox->setText(withSlash(folder));
    }
    return QDialog::eventFilter(watched, event);
}

// A single button both starts and stops a search; a non-null m_scan means a search is running. The
// list is cleared in both cases.
void Frmlist::searchOrStop()
{
    m_clickDelay.stop();
    m_model->setStringList({});
    if (m_scan) {
        m_scan.reset();
        // A stopped search discards its partial results: m_found is emptied before finishSearch,
        // which then reports 0 found.
        m_found.clear();
        m_slice.stop();
        finishSearch();
        return;
    }
    const QString pattern = m_patternBox->currentText();
    // A blank pattern starts no search.
    if (pattern.trimmed().isEmpty())
        return;
    // The pattern is kept for the final title, since the combo box text may change while the scan
    // runs.
    m_pattern = pattern;
    m_list->hide();
    m_searchingLabel->show();
    setCursor(Qt::BusyCursor);
    m_searchButton->setText(QStringLiteral("停止(&T)"));
    // A folder that cannot be listed gives a walk that is over at once: 0 found.
    m_scan = std::make_unique<FolderScan>(m_folderBox->text().trimmed(), pattern);
    // The first slice runs on the next turn of the event loop, so the button can stop even that.
    m_slice.start();
}

void Frmlist::scanSlice()
{
    // The slice timer can already be due when a stop or close resets the scan, so a missing scan
    // ends the slice at once.
    if (!m_scan)
        return;
    // Results collect in m_found, not the model, so the list is not reset after every slice of
    // about 40 ms.
    m_found += m_scan->advance(QDeadlineTimer(kSliceMs));
    if (!m_scan->currentFolder().isEmpty())
        setWindowTitle(QStringLiteral("正在查找： ") + m_scan->currentFolder());
    if (!m_scan->atEnd()) {
        m_slice.start();
        return;
    }
    m_scan.reset();
    finishSearch();
}

void Frmlist::finishSearch()
{
    // The count is read before std::exchange empties m_found.
    const auto count = m_found.size();
    // One reset for the whole result: the list stays fast for tens of thousands of paths.
    m_model->setStringList(std::exchange(m_found, {}));
    m_searchingLabel->hide();
    m_list->show();
    // Scrolling to the bottom brings the last path found into view.
    m_list->scrollToBottom();
    m_searchButton->setText(QStringLiteral("搜索(&F)"));
    unsetCursor();
    setWindowTitle(QStringLiteral("共找到符合类型为： \"%1\" 的文件： %2 个").arg(m_pattern).arg(count));
    QApplication::beep();
    Q_EMIT searchFinished(int(count));
}

QString Frmlist::currentPath() const
{
    const QModelIndex index = m_list->currentIndex();
    return index.isValid() ? index.data().toString() : QString();
}

// The selected text is passed on first, followed by the path and CR LF. With "x" selected, the
// text handed to writeBackSelection is "x", then the path, then CR LF.
void Frmlist::insertPath(const QString &path)
{
    writeBackSelection(m_editor, m_editor.selText() + path + QStringLiteral("\r\n"));
}

void Frmlist::openAsDocument(const QString &path)
{
    // A found file becomes the document the one proper way, so a later Save writes it to its own
    // file and never over the document that was open before.
    if (m_document.askSave() == Prompter::Answer::Cancel)
        return;
    // The earlier path is restored if the open fails, so the document that stays open keeps its
    // own file name.
    const QString previous = m_document.currentPath();
    m_document.setCurrentPath(path);
    if (!m_document.openDocument(path))
        m_document.setCurrentPath(previous);
}

void Frmlist::runMenuItem(int index)
{
    const QString path = currentPath();
    const QModelIndex row = m_list->currentIndex();
    // Only export (8) and clear (9) run without a current row.
    if (path.isEmpty() && index != 8 && index != 9)
        return;
    switch (index) {
    case 0:
        // Opens the file in the desktop's associated program.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        break;
    case 1:
        openAsDocument(path);
        break;
    case 3: {
        // The prompt starts at the file's own folder. If the answer names a folder, the file name
        // is appended: "D:/bak" and "a.txt" give "D:/bak/a.txt". QFile::copy does not overwrite an
        // existing target.
        const std::optional<QString> target = m_prompter.input(QStringLiteral("请输入保存文件的目标位置及文件名"),
                                                               QStringLiteral("提示"), QFileInfo(path).absolutePath() + u'/');
        if (!target || target->trimmed().isEmpty())
            break;
        QString to = target->trimmed();
        if (QFileInfo(to).isDir())
            to = QDir(to).filePath(QFileInfo(path).fileName());
        QFile::copy(path, to);
        break;
    }
    case 4: {
        const auto answer = m_prompter.message(QStringLiteral("确实要删除文件“%1”吗？").arg(path), Prompter::Buttons::YesNo,
                                               Prompter::Icon::Question, QStringLiteral("请确认"));
        // The row goes only when the user confirmed and the file was actually removed.
        if (answer == Prompter::Answer::Yes && QFile::remove(path))
            m_model->removeRow(row.row());
        break;
    }
    case 5: {
        // The prompt is prefilled with the full path. Cancel, an empty answer, an unchanged path
        // or a failed rename change nothing. Renaming "/a/x.txt" to "/a/y.txt" updates the row,
        // while moving it to "/b/x.txt" drops the row, because the list holds only files under the
        // searched folder.
        const std::optional<QString> answer = m_prompter.input(QStringLiteral("请输入新文件名"), QStringLiteral("提示"), path);
        if (!answer || answer->isEmpty() || *answer == path || !QFile::rename(path, *answer))
            break;
        if (QFileInfo(*answer).absolutePath() == QFileInfo(path).absolutePath())
            m_model->setData(row, *answer);
        else
            m_model->removeRow(row.row());
        break;
    }
    case 6:
        showFileProperties(path, this);
        break;
    case 8: {
        // The selection comes first, then CR LF, then each path with its own CR LF. With "s"
        // selected and paths p1, p2 the text is "s", CR LF, "p1", CR LF, "p2", CR LF.
        QString text = m_editor.selText() + QStringLiteral("\r\n");
        for (const QString &p : m_model->stringList()) {
            text += p;
            text += QStringLiteral("\r\n");
        }
        writeBackSelection(m_editor, text);
        break;
    }
    case 9:
        m_model->setStringList({});
        break;
    // Indexes 2 and 7 are separators and have no action.
    default:
        break;
    }
}

} // namespace app
