// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/statusbar.h"

#include "app/shell/lockkeys.h"
#include "app/shell/windowrules.h"
#include "platform/editorcontrol.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>

namespace app {

// Builds the nine numbered panels from a fixed design table, plus an encoding panel and a hidden
// table-lock panel, and turns clicks on them into two signals. It does this through an event
// filter installed on the numbered panels and the encoding panel. The show methods address panels
// by 1-based number, so panel(n) reads m_panels[n - 1], and the constructor must fill that array
// before any of them runs. It ends by showing the lock keys once.
StatusBar::StatusBar(QStatusBar &bar) : QObject(&bar)
{
    // Widths in twips, as the window was designed; a panel may shrink to half of its width.
    static const struct {
        int width;
        const char *text;
        const char *tip;
    } kPanels[kPanelCount] = {
        {3741, "F1-帮助", "单击状态栏打开或隐藏文件目录树 F11"},
        {4454, "", "编辑状态:重要操作前请备份或全文复制以防不测"},
        {2383, "", "显示当前行与总行数"},
        {2383, "", "显示当前列"},
        {917, "CAPS", "Caps Lock键状态"},
        {794, "NUM", "小键盘Num Lock键状态"},
        {794, "插入", "插入状态"},
        {1481, "", "显示音乐播放状态,播放歌曲时单击此处插入时间标签"},
        {1589, "", ""},
    };
    bar.setObjectName(QStringLiteral("StBar"));
    for (int i = 0; i < kPanelCount; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kPanels[i].text), &bar);
        label->setObjectName(QStringLiteral("StBar_%1").arg(i + 1));
        // Example: the first panel's 3741 twips are converted to pixels and halved for its minimum
        // width, and the same twip value below serves as its stretch factor, so wider panels take
        // more of the spare room.
        label->setMinimumWidth(twipsToPixels(kPanels[i].width) / 2);
        label->setToolTip(QString::fromUtf8(kPanels[i].tip));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->installEventFilter(this);
        bar.addPermanentWidget(label, kPanels[i].width);
        m_panels[size_t(i)] = label;
    }
    m_form = new QLabel(&bar);
    m_form->setObjectName(QStringLiteral("StBar_form"));
    m_form->setToolTip(QStringLiteral("文件的编码与换行符：单击可换一种编码重新打开，或选择保存时的编码与换行符"));
    m_form->setFrameShape(QFrame::Panel);
    m_form->setFrameShadow(QFrame::Sunken);
    m_form->installEventFilter(this);
    bar.addPermanentWidget(m_form);
    m_tableLock = new QLabel(QStringLiteral("表格线锁定"), &bar);
    m_tableLock->setObjectName(QStringLiteral("StBar_lock"));
    m_tableLock->setToolTip(QStringLiteral("表格线已锁定：输入只改写表格内的文字（选项菜单中可解除）"));
    m_tableLock->setFrameShape(QFrame::Panel);
    m_tableLock->setFrameShadow(QFrame::Sunken);
    // It stays hidden until showTableLock(true). It has no event filter, so a click on it toggles
    // nothing.
    m_tableLock->hide();
    bar.addPermanentWidget(m_tableLock);
    showLockKeys();
}

void StatusBar::showTableLock(bool on)
{
    m_tableLock->setVisible(on);
}

void StatusBar::showForm(const QString &text)
{
    m_form->setText(text);
}

void StatusBar::showMessage(const QString &text)
{
    panel(2)->setText(text);
}

void StatusBar::showLineAndColumn(const platform::EditorControl &editor)
{
    // Line and column are measured at the selection's end: start 10 with length 5 gives position
    // 15. The line number is 0-based, hence the +1, and the column counts from 1 at the line's
    // first character.
    const int end = editor.selStart() + editor.selLength();
    const int line = editor.lineFromChar(end);
    panel(3)->setText(lineText(line + 1, editor.lineCount()));
    panel(4)->setText(columnText(end - editor.lineIndex(line) + 1));
}

void StatusBar::showLinesPending(const platform::EditorControl &editor)
{
    const int end = editor.selStart() + editor.selLength();
    panel(3)->setText(lineCountingText());
    // The column comes from lineStart of the end position, without asking for the line number.
    panel(4)->setText(columnText(end - editor.lineStart(end) + 1));
}

void StatusBar::showOverwrite(bool overwrite)
{
    panel(7)->setText(overwrite ? QStringLiteral("改写") : QStringLiteral("插入"));
}

void StatusBar::showLockKeys()
{
    const std::optional<LockKeys> keys = lockKeys();
    // Both panels are hidden or shown together, by whether lockKeys returns a value.
    panel(5)->setVisible(keys.has_value());
    panel(6)->setVisible(keys.has_value());
    if (keys) {
        // The name stays; it is greyed while its lock is off.
        panel(5)->setEnabled(keys->capsLock);
        panel(6)->setEnabled(keys->numLock);
    }
}

void StatusBar::showClock(const QDateTime &now)
{
    // The clock is formatted in the panel's own locale.
    panel(9)->setText(clockText(now.time(), panel(9)->locale()));
}

void StatusBar::showDateTip(const QDate &today)
{
    panel(9)->setToolTip(dateTipText(today));
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the encoding panel emits its top-left corner in global coordinates, so a menu can
    // open there, and the click is consumed.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_form) {
        Q_EMIT formMenuRequested(m_form->mapToGlobal(QPoint(0, 0)));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Panel 8 falls through to the base filter, as do all events other than a button release.
        for (int number = 1; number <= kPanelCount; ++number) {
            if (watched == panel(number) && panelTogglesPane(number)) {
                Q_EMIT paneToggleRequested();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
