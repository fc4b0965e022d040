// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace format {

// The change of one colour channel per pixel of a gradient: the difference divided by 256 and
// rounded to even, so -1, 0 or +1, and 0 unless the two ends differ by more than 128.
int gradientStep(int from, int to);

// The colours of the first count pixel lines of a gradient. Every line adds the steps (times
// factor: 1 across, 2 down) to the channels, clamped to 0..255: a channel keeps moving until it
// reaches 0 or 255, past the end colour.
QList<QColor> gradientColors(const QColor &from, const QColor &to, int count, int factor = 1);

struct EffectText {
    QString text;
    QFont font = QFont(QStringLiteral("宋体"), 10);
    QColor color = Qt::black;

    enum class Background { Plain, Gradient, Picture };
    Background background = Background::Plain;
    QColor plain = Qt::white;
    QColor gradientFrom = Qt::white;
    QColor gradientTo = Qt::white;
    bool vertical = false;
    QImage picture;

    bool shadow = true;
    int shadowX = 2; // pixels, -5 .. 5
    int shadowY = 2;
    bool lightEdge = true;

    int widthTwips = 0;
    int heightTwips = 0;
};

// The picture of an effect text: background, shadow in light grey, the light edge along the top and
// left (which makes the picture 10 twips larger each way) and the text at (2, 2). A picture without
// a size still has one white pixel, so there is always something to save.
QImage drawEffectText(const EffectText &e, double dpi = 96.0);

// The width and height boxes of the window, in twips, from the measured text: after a font is
// chosen, and after a shadow bar moves (with room for the shadow).
QSize sizeForFont(const QSize &textTwips);
QSize sizeForShadow(const QSize &textTwips, int shadowX, int shadowY);

// The text's extent in twips in a font.
QSize measuredTwips(const QString &text, const QFont &font, double dpi = 96.0);

} // namespace format
