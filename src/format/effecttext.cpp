// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/effecttext.h"

#include "format/rules.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace format {

// Worked examples: from 0 to 200 gives 200 / 256 = 0.78, so the step is +1; from 255 to 0 gives
// -0.996, so -1.
int gradientStep(int from, int to)
{
    // std::nearbyint rounds half to even in the default rounding mode.
    return int(std::nearbyint((to - from) / 256.0));
}

QList<QColor> gradientColors(const QColor &from, const QColor &to, int count, int factor)
{
    const int dr = gradientStep(from.red(), to.red()) * factor;
    const int dg = gradientStep(from.green(), to.green()) * factor;
    const int db = gradientStep(from.blue(), to.blue()) * factor;
    int r = from.red();
    int g = from.green();
    int b = from.blue();
    QList<QColor> colors;
    colors.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        r = std::clamp(r + dr, 0, 255);
        g = std::clamp(g + dg, 0, 255);
        b = std::clamp(b + db, 0, 255);
        colors.append(QColor(r, g, b));
    }
    return colors;
}

QImage drawEffectText(const EffectText &e, double dpi)
{
    // The light edge is 10 twips: at 96 dpi that is 10 * 96 / 1440 = 0.67, which rounds to 1
    // pixel.
    const int edge = e.lightEdge ? int(std::lround(pixelsFromTwips(10, dpi))) : 0;
    // A negative size counts as 0, and the max keeps at least one pixel. For example, 1500 twips
    // at 96 dpi is 100 px, plus the 1-pixel edge, giving 101.
    const int w = std::max(1, int(std::lround(pixelsFromTwips(std::max(e.widthTwips, 0), dpi))) + edge);
    const int h = std::max(1, int(std::lround(pixelsFromTwips(std::max(e.heightTwips, 0), dpi))) + edge);
    QImage image(w, h, QImage::Format_RGB32);
    // Carries the resolution into the image: 96 / 0.0254 = 3779.5, which rounds to 3780 dots per
    // metre.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // The white fill is what remains wherever a picture background is null or smaller than the
    // image.
    image.fill(Qt::white);
    QPainter p(&image);

    switch (e.background) {
    case EffectText::Background::Plain:
        p.fillRect(image.rect(), e.plain);
        break;
    case EffectText::Background::Gradient: {
        p.fillRect(image.rect(), Qt::black); // what shows where no line is drawn
        // One colour per pixel row when vertical, one per column otherwise, so every pixel gets
        // one line.
        const int lines = e.vertical ? h : w;
        const QList<QColor> colors = gradientColors(e.gradientFrom, e.gradientTo, lines, e.vertical ? 2 : 1);
        for (int i = 0; i < lines; ++i) {
            if (e.vertical)
                p.fillRect(0, i, w, 1, colors[i]);
            else
                p.fillRect(i, 0, 1, h, colors[i]);
        }
        break;
    }
    case EffectText::Background::Picture:
        // The picture is drawn at its own size from the top-left corner, without scaling.
        if (!e.picture.isNull())
            p.drawImage(0, 0, e.picture);
        break;
    }

    p.setFont(e.font);
    // The rectangle only anchors the text's top-left corner. Its large size and TextDontClip keep
    // the painter from cutting the text to it; the image's own bounds cut whatever falls outside.
    const auto print = [&](int x, int y, const QColor &c) {
        p.setPen(c);
        p.drawText(QRect(x, y, w * 4 + 1000, h * 4 + 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, e.text);
    };
    // The shadow is drawn first so the main text paints over it. Its offsets are its own position
    // in pixels, not added to (2, 2).
    if (e.shadow)
        print(e.shadowX, e.shadowY, QColor(200, 200, 200));
    if (e.lightEdge) {
        // Both edge lines are one pixel wide and are drawn over the background and shadow but
        // under the text.
        p.fillRect(0, 0, w, 1, QColor(240, 255, 255));
        p.fillRect(0, 0, 1, h, QColor(240, 255, 255));
    }
    print(2, 2, e.color);
    // Ends painting before the image is returned, so no painter is still active on it.
    p.end();
    return image;
}

QSize sizeForFont(const QSize &t)
{
    return QSize(t.width() + 100, t.height() + 80);
}

QSize sizeForShadow(const QSize &t, int shadowX, int shadowY)
{
    // Example: a text of 1000 × 300 twips with shadow (-3, 2) gives 1000 + 6 + 200 = 1206 by 300 +
    // 4 + 160 = 464.
    return QSize(t.width() + 2 * std::abs(shadowX) + 200, t.height() + 2 * std::abs(shadowY) + 160);
}

QSize measuredTwips(const QString &text, const QFont &font, double dpi)
{
    // The 1×1 probe carries the given dpi, so the metrics follow that resolution rather than the
    // screen's.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    probe.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    const QFontMetricsF m(font, &probe);
    // No wrap flag is passed, so only the text's own line breaks split it. 100 px at 96 dpi comes
    // back as 1500 twips.
    const QRectF r = m.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text);
    return QSize(twipsFromPixels(r.width(), dpi), twipsFromPixels(r.height(), dpi));
}

} // namespace format
