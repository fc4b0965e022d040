// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "format/effecttext.h"

#include <QDialog>
#include <QImage>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QPushButton;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// Draws a text as a picture (plain, gradient or picture background, shadow, light edge), saves every
// preview as the picture file and inserts the last saved picture into the document.
class Frm3dtxt : public QDialog
{
    Q_OBJECT

public:
    // picturePath: where previews are saved and Insert reads from.
    Frm3dtxt(platform::EditorControl &editor, platform::Prompter &prompter, QString picturePath, QWidget *owner);

    // What the controls describe, as the drawing takes it.
    format::EffectText effect() const;
    const QImage &preview() const { return m_preview; }

    void drawPreview(); // the Preview button
    bool insert();    // the Insert button; false when there is no picture to insert

private:
    void chooseFont();
    void chooseSwatch(int index);
    void chooseBackground();
    void browsePicture();
    void loadPicture(const QString &path);
    void shadowMoved();
    QSize textTwips() const;

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    QString m_picturePath;

    QLineEdit *m_text = nullptr;
    QLabel *m_holder = nullptr; // carries the effect text's font and colour (Labyl)
    QColor m_textColor = Qt::black;
    std::array<QCheckBox *, 2> m_check{};
    std::array<QScrollBar *, 2> m_shadowBars{};
    std::array<QRadioButton *, 3> m_background{};
    std::array<QRadioButton *, 2> m_direction{};
    std::array<QLabel *, 3> m_swatch{};
    std::array<QColor, 3> m_swatchColor{QColor(Qt::white), QColor(Qt::white), QColor(Qt::white)};
    std::array<QLineEdit *, 3> m_sizeOrPath{}; // width, height (twips), picture path
    QPushButton *m_open = nullptr;
    QLabel *m_surface = nullptr; // PbText
    QScrollArea *m_frame = nullptr;
    QScrollBar *m_scroll = nullptr; // HScroll2
    QImage m_picture;
    QImage m_preview;
};

} // namespace app
