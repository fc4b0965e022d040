// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The arithmetic of the full-screen reader. Lengths are in twips; the reader's text is a control
// taller than the window whose top edge (negative once reading has started) is the reading position.
namespace reading {

inline constexpr int kDefaultScrollStep = 20;
// A step of 0 would never move the text, so starting from it picks a speed one can see.
inline constexpr int kStartingStep = 100;
inline constexpr int kStepChange = 2;

// The saved "readspeed": anything but a positive whole number gives the default step.
int scrollStepFromSetting(const QString &value);
// Starting or pausing with step 0 first sets a visible speed.
inline int stepForStart(int step)
{
    return step == 0 ? kStartingStep : step;
}

// Height of a reader line from the height of "TT" in the reader's font and its size in points:
// textHeight × points / 8, ties to even. Never below 1, so the line count can always divide by it.
int lineHeight(int textHeight, double points);

// The "当前行为" line number at a top offset: the whole lines above the window.
int lineAtTop(double top, int lineHeight);
QString readingCaption(double top, int lineHeight, int totalLines);

struct ScrollTick {
    double top = 0;
    bool atEnd = false; // the text went back to the top; without loop play the reader stops
};
// One tick of the scroll timer: up by step, then the end rule. The end is reached when the bottom
// of the control has come up to the bottom of the window, or, moving down, when the top has passed
// half the window.
ScrollTick scrollTick(double top, int step, int windowHeight, double controlHeight);

// Font size commands, whole points.
inline int biggerFontSize(int points)
{
    return points * 2;
}
inline int smallerFontSize(int points)
{
    return points / 2;
}

// Stepping through the main window's file list from the reader. direction: +1 (前一文件) or −1
// (后一文件). Either the new index or the message that ends the step.
struct FileStep {
    int index = -1;
    QString message; // non-empty: nothing changes
};
FileStep stepFileIndex(int index, int direction, int count);

QString endOfTextMessage();
QString readerHelpTitle();
QString readerHelpText();

} // namespace reading
