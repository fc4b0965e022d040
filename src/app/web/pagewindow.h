// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/textpage.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// The text-to-page window: turns a text file of the browsed folder into a simple web page with the
// title, colours, margins, font, line height, link and effects block chosen here, or every file from
// the chosen one on when batch conversion is on. The folder and its files are those the pane showed
// when the window opened, so the pages a batch writes are never taken for sources themselves.
class Frmhtml : public QDialog
{
    Q_OBJECT

public:
    struct Start {
        QString folder;      // with a trailing "/"
        QStringList files;   // the pane's list
        int index = -1;      // the pane's selected file, -1 for none
        QColor background;   // the editor's
        QColor text;         // the editor's current text colour
        QString effectsText; // the contents of the effects file, each line ending in CR LF
    };

    Frmhtml(const Start &start, platform::Prompter &prompter, QWidget *owner);

    // The page written last, for the preview.
    QString lastPage() const { return m_lastPage; }
    web::PageOptions pageOptions() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFile(int index);
    bool stepFile(int delta);
    void convert();
    void pickColour(int which);
    void showSwatch(int which, const QColor &colour);
    void linkSwitched();
    void effectsSwitched();

    platform::Prompter &m_prompter;
    QString m_folder;
    QStringList m_files;
    int m_index = -1;
    QString m_lastPage;
    std::array<QLineEdit *, 11> m_text{};
    QPlainTextEdit *m_effects = nullptr; // Text(11)
    std::array<QComboBox *, 2> m_combo{};
    std::array<QLabel *, 2> m_swatch{};
    std::array<QColor, 2> m_colour{};
    std::array<QPushButton *, 3> m_check{};
    std::array<QPushButton *, 3> m_ok{};
};

} // namespace app
