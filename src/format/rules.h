// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "format/styles.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace format {

// Units. Twips are the editor's unit for offsets and indents; the commands speak millimetres.
inline constexpr double kTwipsPerPoint = 20.0;
inline constexpr double kTwipsPerMm = 1440.0 / 25.4;
int twipsFromMm(double mm);
double mmFromTwips(int twips);
// Pixels at the logical DPI of the screen (96 dpi: 15 twips to the pixel).
double pixelsFromTwips(double twips, double dpi = 96.0);
int twipsFromPixels(double pixels, double dpi = 96.0);

// Size steps of one run of text: 2 points up or down. Shrinking stops above 2 points: nullopt means
// leave the size as it is. A selection of several sizes steps each run by its own size, so a heading
// stays larger than the text after it.
double enlargedSize(double size);
std::optional<double> shrunkSize(double size);

enum class Script { Super, Sub, Normal };
struct ScriptFormat {
    double size = 0;    // points
    int offset = 0;     // twips
};
// The raise is a third of the whole points of the selection's size up, a fifth down; the size is the
// editor's base size less the raise, so normal puts the base size back. A mixed size (nullopt) ends
// the command: nothing is returned.
std::optional<ScriptFormat> scriptFormat(Script script, std::optional<double> selSize, double baseSize);

// The first-line indent switch, in millimetres. Applied with the switch now on it indents the first
// line by 8 mm and hangs the others back by twice the new indent; with it now off it takes the 8 mm
// back and moves the others by half the new indent.
struct Indents {
    double indent = 0;
    double hanging = 0;
    bool operator==(const Indents &) const = default;
};
Indents firstLineIndent(Indents current, bool nowOn);

// Bold, italic and underline buttons: off becomes on, on or mixed becomes off.
bool toggledAttribute(std::optional<bool> current);
// Bullets: on becomes off, off or mixed becomes on.
bool toggledBullet(std::optional<bool> current);

// The answer of the margin input boxes: a whole number of millimetres; nullopt for anything else
// (cancel, empty, text, a fraction), which ends the command.
std::optional<int> marginAnswer(const std::optional<QString> &answer);

// What "clear formatting" gives a selection, from the editor's base font: name, size, bold,
// italic, underline and strike-out of the base font and black; offsets stay as they are.
CharStyle clearedStyle(const QString &baseName, double baseSize, bool bold, bool italic, bool underline, bool strikeOut);

// The raise every character gets for the wider line spacing (3 points), and none for normal.
inline constexpr int kWideLineRaise = 60;

// A font name of the font demo: padded with spaces, or cut, to exactly 30 characters.
QString demoName(const QString &family, int width = 30);

// The colour number of the settings and the painter: red in the low byte.
qint64 colorNumber(const QColor &c);
QColor colorFromNumber(qint64 n);

} // namespace format
