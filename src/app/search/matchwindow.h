// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// The matching-find window: finds the stretches from an opening symbol to the next closing one,
// colours them, and can replace them whole or only what lies between the symbols.
class Frmpipei : public QDialog
{
    Q_OBJECT

public:
    Frmpipei(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *owner);

    // What each opening does: the symbol boxes take the first and last character of the selection.
    void prepareOpening();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkClicked();
    void chooseColour();
    // From the start with a fresh count (Find) or on from where the last search stopped (Continue).
    void findStretches(bool fromStart);

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    std::array<QCheckBox *, 4> m_checks{}; // highlight, replace, automatic, keep symbols
    QLabel *m_colourLabel = nullptr;
    QLabel *m_keyCode = nullptr;
    QPlainTextEdit *m_replacement = nullptr;
    std::array<QLineEdit *, 2> m_symbols{};
    QColor m_colour{255, 0, 0};

    qsizetype m_next = 0; // where the next search for an opening symbol starts
    int m_count = 0;
    bool m_busy = false;
};

} // namespace app
