// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <array>

class QDate;
class QDateTime;
class QLabel;
class QStatusBar;

namespace platform {
class EditorControl;
}

namespace app {

// The nine panels StBar_1 … StBar_9 of the main window's status bar and what they show.
class StatusBar : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPanelCount = 9;

    // Fills bar with the panels, each with its design-time text and tip.
    explicit StatusBar(QStatusBar &bar);

    // number: 1 … 9.
    QLabel *panel(int number) const { return m_panels.at(size_t(number - 1)); }

    // Panel 8 belongs to the music player; a click on any other one shows or hides the file pane.
    static bool panelTogglesPane(int number) { return number != 8; }

    void showMessage(const QString &text);                         // panel 2
    void showLineAndColumn(const platform::EditorControl &editor); // panels 3 and 4, at the selection's end
    // While the display lines of a long text are still being measured in the background: panel 3
    // says so, panel 4 shows the column as ever.
    void showLinesPending(const platform::EditorControl &editor);
    void showOverwrite(bool overwrite);                            // panel 7
    void showClock(const QDateTime &now);                          // panel 9
    // Panels 5 and 6 where the platform tells the lock keys' state; hidden where it does not, as a
    // fixed text would mislead.
    void showLockKeys();
    void showDateTip(const QDate &today);                          // panel 9's tip
    // The document's encoding and line ends ("GB18030 · CRLF"), on a panel after the nine.
    void showForm(const QString &text);
    QLabel *formPanel() const { return m_form; }
    // A panel shown only while typing keeps to the lines of a text table.
    void showTableLock(bool on);

Q_SIGNALS:
    void paneToggleRequested();
    void formMenuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QLabel *, kPanelCount> m_panels{};
    QLabel *m_form = nullptr;
    QLabel *m_tableLock = nullptr;
};

} // namespace app
