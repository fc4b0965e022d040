// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/rules.h"

#include <cmath>
#include <cstdlib>

namespace format {

int twipsFromMm(double mm)
{
    // Example: 10 mm is 566.93 twips, which rounds to 567.
    return int(std::lround(mm * kTwipsPerMm));
}

double mmFromTwips(int twips)
{
    // The result is not rounded: 567 twips gives 20.003 mm.
    return twips / kTwipsPerMm;
}

double pixelsFromTwips(double twips, double dpi)
{
    return twips * dpi / 1440.0;
}

int twipsFromPixels(double pixels, double dpi)
{
    return int(std::lround(pixels * 1440.0 / dpi));
}

double enlargedSize(double size)
{
    return size + 2.0;
}

std::optional<double> shrunkSize(double size)
{
    // A size of exactly 2 or less cannot shrink; 3 becomes 1.
    if (size > 2.0)
        return size - 2.0;
    return std::nullopt;
}

std::optional<ScriptFormat> scriptFormat(Script script, std::optional<double> selSize, double baseSize)
{
    if (!selSize)
        return std::nullopt;
    // int() truncates toward zero, which is the same as floor for positive sizes.
    const int whole = int(*selSize); // integer division of the size, so 10.5 points counts as 10
    int raise = 0;
    switch (script) {
    // Worked with a selection size of 12 and a base of 10: super raises 12 / 3 = 4, so size 6 and
    // offset 80 twips; sub raises -(12 / 5) = -2, so size 8 and offset -40.
    case Script::Super: raise = whole / 3; break;
    case Script::Sub: raise = -(whole / 5); break;
    case Script::Normal: raise = 0; break;
    }
    ScriptFormat f;
    // Taking the absolute value makes a lowered script shrink just as a raised one does.
    f.size = baseSize - std::abs(raise);
    f.offset = int(raise * kTwipsPerPoint);
    // A base font smaller than the raise would give no size at all; the smallest size keeps the
    // characters visible instead.
    if (f.size < 1)
        f.size = 1;
    return f;
}

Indents firstLineIndent(Indents current, bool nowOn)
{
    Indents r = current;
    if (nowOn) {
        // The indent is updated first, and the hanging amount uses the new value. Example: {0, 0}
        // with the switch on becomes {8, -16}.
        r.indent += 8;
        r.hanging -= 2 * r.indent;
    } else {
        r.indent -= 8;
        // This is floating-point division, so an indent of 5 adds 2.5.
        r.hanging += r.indent / 2;
    }
    return r;
}

bool toggledAttribute(std::optional<bool> current)
{
    return current && !*current;
}

bool toggledBullet(std::optional<bool> current)
{
    return !(current && *current);
}

std::optional<int> marginAnswer(const std::optional<QString> &answer)
{
    if (!answer)
        return std::nullopt;
    bool ok = false;
    // Trimming accepts " 20 ". toInt takes "-5" as -5 but refuses "2.5".
    const int n = answer->trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

CharStyle clearedStyle(const QString &baseName, double baseSize, bool bold, bool italic, bool underline, bool strikeOut)
{
    CharStyle s;
    s.fontName = baseName;
    s.fontSize = baseSize;
    s.color = QColor(0, 0, 0);
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    s.strikeOut = strikeOut;
    return s;
}

QString demoName(const QString &family, int width)
{
    // The name is cut first, then padded: "Arial" at width 8 becomes "Arial" followed by three
    // spaces.
    return family.left(width).leftJustified(width, u' ');
}

qint64 colorNumber(const QColor &c)
{
    // Example: pure blue (0, 0, 255) becomes 0xFF0000, which is 16711680.
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

QColor colorFromNumber(qint64 n)
{
    // Bits above the low 24 are ignored.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

} // namespace format
