// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/mtextutf.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

#include <cmath>
#include <optional>

// Rules of the main window that need no widgets: the table-line lock, the status-bar texts, the
// auto-save interval and the font list file.
namespace app {

// Widths follow GBK byte counts whatever the file code page: every non-ASCII character is wide (two
// columns of a text table), ASCII is narrow. A supplementary character is one wide character even
// though it takes two UTF-16 units.
bool isWideChar(char32_t ucs4);
inline bool isWideChar(QChar c) { return isWideChar(char32_t(c.unicode())); }

// "│", "┃" or "║".
bool isTableLine(char32_t ucs4);

// What the editor does with a key while the table-line lock is on. Positions and lengths are UTF-16
// offsets into the editor's text (paragraph breaks read as CR LF).
struct LockedKeyAction
{
    enum Kind {
        InsertNormally, // the lock has nothing to say: the editor handles the key as usual
        Undo,           // swallow the key and run Undo
        MoveCaret,      // swallow the key; caret := caret + caretMove
        LineDown,       // swallow the key; caret one display line down, as the Down key does
        Replace,        // replace [replaceStart, replaceStart + replaceLength) by replacement, caret at
                        // replaceStart, then let the editor insert the typed character there
        MoveToRowBelow, // swallow the key; caret := caret + caretMove, then Home, Down, Down
    };

    Kind kind = InsertNormally;
    int replaceStart = 0;
    int replaceLength = 0;
    QString replacement;
    int caretMove = 0;
    bool beep = false;

    // False when the editor still inserts the typed character (InsertNormally, Replace).
    bool swallowsKey() const { return kind != InsertNormally && kind != Replace; }
};

// key: the Qt::Key of the press (Backspace, Delete, Tab, Return/Enter and Space have meanings of their
// own); typed: the text the key types, one character (a surrogate pair counts as one; more than one
// character: the first decides). Control characters and an empty typed text are left to the editor.
//
// Caret steps ("4 to the right") are Right-key steps: a surrogate pair and a CR LF are one step each,
// and the move stops at the end of the text.
//
// A line break ends the row: nothing after it takes part in an overwrite, so typing never joins two
// rows. A narrow character before a line break is inserted as at the end of the text; a wide one with a
// single character left before the break or the end of the text replaces that character.
LockedKeyAction lockedKeyAction(const QString &text, int caret, int key, QStringView typed);

// The window was laid out in twips; the screen is taken as 96 dpi (15 twips a pixel).
inline int twipsToPixels(int twips) { return int(std::lround(twips / 15.0)); }
inline int pixelsToTwips(int pixels) { return pixels * 15; }

// A stored window placement (pixels) made to fit the available screen area: no larger than it and
// wholly inside it, so numbers a settings file was edited to hold cannot ask for a window no screen
// shows, nor one too large to draw.
QRect fitPlacement(const QRect &stored, const QRect &available);
// Where the main window opens when no placement is stored: four fifths of the available area each
// way, centred, so the tool bars show their buttons; never smaller than the window's own design size.
QRect firstPlacement(const QRect &available);

// Status panel 9: "☆★☆★" / "★☆★☆" on even / odd seconds at minutes 0 and 30, otherwise the time
// in the locale's long time format without its time zone.
QString clockText(const QTime &now, const QLocale &locale = QLocale::system());
// "行:12/40".
QString lineText(int line, int count);
// What panel 3 says while a long text is still being measured for its display lines.
QString lineCountingText();
// "列:7".
QString columnText(int column);
// "选定12字"; empty for an empty selection.
QString selectedCountText(qsizetype length);
// The date tip of status panel 9: "2024年3月05日" (month without, day with a leading zero).
QString dateTipText(const QDate &date);
// The font-size box: "12", "10.5".
QString fontSizeText(double points);

// The answer to the auto-save interval prompt as whole minutes 1..30, rounded half away from zero
// (2.5 gives 3). Blanks around the number and full-width digits are accepted. nullopt for anything
// that is not a number or rounds outside 1..30.
std::optional<int> parseSaveInterval(const QString &answer);

// Counts heartbeat ticks for automatic saving.
class AutoSaveCounter
{
public:
    // One heartbeat tick. While disabled nothing changes. While enabled the count goes up, and when
    // it reaches intervalMinutes × 60 it restarts at 0 and true is returned (time to save). An
    // interval of 0 or less never fires.
    bool tick(bool enabled, int intervalMinutes);
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// Font names in the order of the font-name box, which keeps its list sorted: empty and repeated names
// dropped, sorted as the GBK code page orders them (ASCII before Chinese, ASCII letters without regard
// to case, GB2312 characters by pinyin). Used for the file's lines and for the screen fonts alike.
QStringList sortedFontNames(QStringList names);

// The lines of "fontlist.ini" (split at CR LF, LF or CR) through sortedFontNames. A byte-order mark is
// honoured; bytes without one are read as UTF-8 when valid, as GB18030 otherwise.
QStringList readFontList(const QByteArray &fileBytes);

// The bytes of "fontlist.ini": every name followed by CR LF, and one more CR LF at the end.
QByteArray writeFontList(const QStringList &families, document::CodePage cp);

} // namespace app
