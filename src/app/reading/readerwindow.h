// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reading/chapternav.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

class FilePane;
class SettingsStore;

// Runs a callback on every animation frame, so scrolling keeps step with the screen where the
// platform drives animations by its refresh, and with a fine timer elsewhere.
class FrameClock : public QAbstractAnimation
{
public:
    explicit FrameClock(std::function<void(int ms)> frame, QObject *parent = nullptr)
        : QAbstractAnimation(parent), m_frame(std::move(frame))
    {}
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int ms) override { m_frame(ms); }

private:
    std::function<void(int)> m_frame;
};

// The full-screen reader Frmread: a plain copy of the document in Rtfread that moves up smoothly
// like a teleprompter, with its pop-up menu rcontron. Positions and heights are kept in twips, as
// the saved "top" and "readspeed" are; the view shows the text at that position.
class Frmread : public QWidget
{
    Q_OBJECT

public:
    struct Source {
        QString text; // the document's Text
        QString path; // the document's file, empty when untitled
    };

    Frmread(SettingsStore &settings, platform::Prompter &prompter, FilePane &pane, const Source &source,
            QWidget *mainWindow);
    ~Frmread() override;

    platform::EditorControl &textControl() const { return *m_text; }
    QMenu *menu() const { return m_menu; }

    double top() const { return m_top; }
    int step() const { return m_step; }
    bool loops() const;
    bool isScrolling() const;
    int lineHeight() const { return m_lineHeight; }
    int totalLines() const { return m_lines; }
    double controlHeight() const { return m_controlHeight; }
    int fileIndex() const { return m_fileIndex; }
    // The window's height in twips, which the end of the text is measured against.
    int windowHeight() const;

    // One tick of the scroll timer (the clock runs them at 64 a second, as the reader always did).
    void tick();
    // Start or pause, as a left click or the key 0 does.
    void startOrPause();
    // The line height, line count and control height, after any change of text, font or size.
    void measure();

    // The headings of the text shown, by paragraph.
    const QList<reading::ChapterMark> &chapters();
    // The paragraph at the top of the window.
    int topLine() const;
    // Moves the text so that paragraph line stands at the top of the window.
    void goToLine(int line);
    // Ctrl+PageDown and Ctrl+PageUp: +1 the next chapter, −1 back to the start of this one or the one
    // before. False when there is none that way.
    bool stepChapter(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildMenu();
    QAction *addItem(const QString &name, const QString &caption, void (Frmread::*slot)());
    void frame(int ms);
    void showTop();
    void setBackground(const QColor &color);
    void changeStep(int by);
    void toggleLoop();
    void chooseFont();
    void applyFontSize(int points);
    void biggerFont();
    void smallerFont();
    void chooseTextColor();
    void chooseBackColor();
    void toggleCentred();
    void stepFile(int direction);
    bool loadInto(const QString &path);
    void remember();
    void goToRememberedLine();
    void fillChapterMenu();
    void loadRemembered();
    void lengthen();
    void showHelp();
    void leave();

    SettingsStore &m_settings;
    platform::Prompter &m_prompter;
    FilePane &m_pane;
    QPointer<QWidget> m_main;
    std::unique_ptr<platform::EditorControl> m_text;
    FrameClock *m_clock = nullptr;
    QTimer m_remeasure;
    QTimer m_measureRetry;
    int m_measureWaits = 0;
    QMenu *m_menu = nullptr;
    QAction *m_start = nullptr;
    QAction *m_loop = nullptr;
    QMenu *m_chapterMenu = nullptr;
    QList<reading::ChapterMark> m_chapters;
    QList<bool> m_chapterIsVolume;
    bool m_chaptersStale = true;

    double m_top = 0;     // twips; negative once the text has moved up
    int m_step = 20;      // twips per tick
    int m_lineHeight = 1; // twips
    int m_lines = 0;
    double m_controlHeight = 0; // twips
    int m_lastFrameMs = 0;
    double m_pendingTicks = 0;
    QString m_folder;
    int m_fileIndex = -1;
    QString m_shownPath;
};

} // namespace app
