// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QFlags>
#include <QFont>
#include <QObject>
#include <QRectF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/mtextutf.h"
#include "document/textfile.h"
#include "document/undohistory.h"
#include "format/styles.h"

class QImage;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QWidget;

namespace platform {

class EditorWidget;

// The one adapter between the commands and the document shown in a QTextEdit.
//
// Positions are offsets into text(), in which every paragraph break reads as CR LF. CR, LF and CR LF
// written through setText/setSelText all make a paragraph break; a line separator (U+2028) reads and
// writes as "\v", pictures as U+FFFC, and U+00A0 stays as it is. A position in the middle of a CR LF
// means the end of its paragraph. Mapping a position takes binary searches over the paragraphs, never
// a scan of the text.
//
// Display lines are the layout lines of the widget: while word wrap is on, every soft wrap starts a
// new one. They are counted once per layout (after a change of text, width or font) and then looked
// up in O(log n), so walking every display line of a large document stays linear.
class EditorControl : public QObject
{
    Q_OBJECT

    class WriteScope;
    class FormatScope;
    class LayoutPause;

public:
    enum FindOption {
        NoFindOption = 0,
        WholeWord = 0x2,
        MatchCase = 0x4,
        Reverse = 0x10, // the last match in the range instead of the first
    };
    Q_DECLARE_FLAGS(FindOptions, FindOption)

    enum FileType { RtfFile = 0, PlainTextFile = 1 };

    // Right margins with a meaning of their own; any other value is a fixed wrapping width in twips.
    static constexpr int WrapAtWindowEdge = 0;
    static constexpr int NoWrap = 65535;

    // The widget is created with parentWidget as its parent and belongs to this object: deleting
    // the control deletes the widget.
    explicit EditorControl(QWidget *parentWidget = nullptr);
    ~EditorControl() override;

    QTextEdit *widget() const;

    // Text and selection.
    QString text() const;
    // Replaces the whole document as plain text in the control's font; the caret goes to 0.
    void setText(const QString &text);
    int textLength() const; // text().size() without building the text
    int selStart() const;
    void setSelStart(int pos); // collapses the selection, like the rich-text control
    int selLength() const;
    void setSelLength(int length); // extends from selStart
    QString selText() const;
    // Replaces the selection and leaves the caret after the new text. False, and nothing changes,
    // when the selection holds protected text or the caret stands inside a protected run.
    bool setSelText(const QString &text);
    // Selects [start, start + length) in one move (one selChanged) and brings the caret into view.
    // The caret stands at the end of the selection, except in a selection of a large part of a long
    // document, where it stands at the start.
    void select(int start, int length);
    // Selects the whole text with the caret at its start, where the view goes.
    void selectAll();

    // Where the user is: the caret's paragraph and column, and the paragraph at the top of the view
    // with how many pixels of it are scrolled away. A paragraph is also known by how many paragraphs
    // with text come before it, so it is found again when blank paragraphs came or went.
    struct Place {
        int paragraphs = 0;
        int caretParagraph = 0;
        int caretFilledBefore = 0;
        int caretColumn = 0;
        int topParagraph = 0;
        int topFilledBefore = 0;
        int topOffset = 0;
    };
    Place place() const;
    // Puts the caret and the view back in the same paragraphs, clamped to the text as it is now; the
    // selection collapses to the caret.
    void restorePlace(const Place &place);
    // Replaces [start, start + length) as one change, like select and setSelText, but leaves the caret
    // and the view where the user was (restorePlace): a command that rewrites the whole text must not
    // carry the reader to where its last difference happened to be. The step it reports is marked
    // so, and undo and redo of it keep the place too.
    bool replaceKeepingPlace(int start, int length, const QString &text);
    // Many replacements as that one change, given as an undo step holds them: each at a position in
    // the text the ones before it left, each wholly after or wholly before the one before it. The
    // document only changes where they are, so a command that drops every blank paragraph of a
    // novel removes those paragraphs rather than rewriting the novel. False, and nothing changes,
    // when the text is not what they replace or protected text refuses one of them.
    bool replaceManyKeepingPlace(const QList<document::TextEdit> &edits);

    int toDocumentPosition(int modelPos) const;
    int toModelPosition(int documentPos) const;

    // Selection formatting: nullopt means the selection holds several values. With nothing selected
    // the getters read, and the setters change, the format the next typed text gets; the paragraph
    // ones always work on the paragraphs the selection touches.
    std::optional<QString> selFontName() const;
    void setSelFontName(const QString &family);
    std::optional<double> selFontSize() const; // points
    void setSelFontSize(double points);
    // Gives every run of the selection the size step() makes of its own size (nullopt: leave that run),
    // as one change; raised text stays as high as it was.
    void stepSelFontSizes(const std::function<std::optional<double>(double)> &step);
    std::optional<QColor> selColor() const;
    void setSelColor(const QColor &color);
    // Colours many ranges (start, length) as one change; the last range ends selected.
    void colorRanges(const QList<std::pair<int, int>> &ranges, const QColor &color);
    std::optional<bool> selBold() const;
    void setSelBold(bool on);
    std::optional<bool> selItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> selUnderline() const;
    void setSelUnderline(bool on);
    std::optional<bool> selStrikeThru() const;
    void setSelStrikeThru(bool on);
    // Twips above (positive) or below the baseline; the glyphs keep their size. Kept as
    // QTextCharFormat::baselineOffset, a percentage of the run's font size, as RTF is read and written.
    std::optional<int> selCharOffset() const;
    void setSelCharOffset(int twips);
    // Paragraph indents in twips: selIndent is where the first line starts, selHangingIndent how far
    // the other lines start right of it (negative: left of it), selRightIndent the right margin.
    std::optional<int> selIndent() const;
    void setSelIndent(int twips);
    std::optional<int> selHangingIndent() const;
    void setSelHangingIndent(int twips);
    std::optional<int> selRightIndent() const;
    void setSelRightIndent(int twips);
    std::optional<int> selAlignment() const; // 0 left, 1 right, 2 centre, 3 justified
    void setSelAlignment(int alignment);
    std::optional<bool> selBullet() const;
    void setSelBullet(bool on);
    std::optional<bool> selProtected() const;
    void setSelProtected(bool on);

    // The whole character or paragraph format of the selection in one call: a field without a
    // value is mixed when read and left as it is when applied. Each apply is one change, and every
    // format setter's change is one step of the history (edited() carries it as step.formats).
    format::CharStyle selCharStyle() const;
    void setSelCharStyle(const format::CharStyle &style);
    format::ParaStyle selParaStyle() const;
    void setSelParaStyle(const format::ParaStyle &style);
    // Raises (or with 0 puts back on the baseline) every character of the document, as one change.
    void setTextCharOffset(int twips);
    // Format setters called while a batch lives make one change and one history step together;
    // the step covers the selection as it is when the batch starts.
    class FormatBatch
    {
    public:
        explicit FormatBatch(EditorControl &editor);
        ~FormatBatch();
        FormatBatch(const FormatBatch &) = delete;
        FormatBatch &operator=(const FormatBatch &) = delete;

    private:
        std::unique_ptr<WriteScope> m_write;
        std::unique_ptr<FormatScope> m_format;
    };
    // Puts a recorded format change back to its state before (undo) or after (redo) it.
    void restoreFormats(const document::FormatChange &change, bool before);

    // The look text set as plain text takes (setText, loading plain text): its characters' colour
    // and the paragraphs' left indent in twips. It is set once for the whole text, so a novel loads
    // as fast as without it. An invalid colour and 0 mean none.
    void setPlainTextLook(const QColor &color, int indentTwips);

    // Who handles drops: nobody, the program (text dropped replaces the selection, copied with
    // Ctrl held and moved without; files are opened), or the widget itself.
    enum DropMode { NoDrop = 0, ManualDrop = 1, AutomaticDrop = 2 };
    int dropMode() const { return m_dropMode; }
    void setDropMode(int mode) { m_dropMode = mode; }

    // A file embedded at the caret, shown as an icon with the file's name; it is kept with its
    // bytes in RTF saves. False when the file cannot be read or the place is protected.
    bool insertObject(const QString &path);
    // The name and bytes of the embedded file at a document position, if there is one.
    struct EmbeddedFile {
        QString name;
        QByteArray bytes;
    };
    std::optional<EmbeddedFile> objectAt(int modelPos) const;

    // The control as a whole.
    QFont font() const;
    void setFont(const QFont &font);
    QColor backColor() const;
    void setBackColor(const QColor &color);
    int rightMargin() const;
    void setRightMargin(int twips); // WrapAtWindowEdge, NoWrap or a width in twips
    bool locked() const;
    void setLocked(bool locked);

    // Files: type 0 RTF, 1 plain text. A failed load leaves the document as it was; a save replaces
    // the target only once the whole file is written. Plain text is read in the file code page and
    // written in the document's text form (its encoding and line ends); setting the code page makes
    // the form that of a new document.
    document::CodePage fileCodePage() const;
    void setFileCodePage(document::CodePage cp);
    document::TextForm textForm() const { return m_form; }
    void setTextForm(const document::TextForm &form) { m_form = form; }
    bool loadFile(const QString &path, int type = RtfFile);
    // RTF bytes as the document; false (the document untouched) when they are not RTF.
    bool loadRtf(QByteArrayView bytes);
    // What the RTF read by the last loadRtf held that the document could not keep (headers,
    // footnotes …), named for the user.
    QStringList lostOnLoad() const { return m_lostOnLoad; }
    bool saveFile(const QString &path, int type = RtfFile) const;
    // The same save, reporting 0 or the errno of the failure.
    int saveFileError(const QString &path, int type = RtfFile) const;
    // What saveFile writes: RTF, or the text in the file code page.
    QByteArray fileBytes(int type) const;

    // Searches text() in [start, end) (end -1: to the end). The match becomes the selection; -1 when
    // there is none, and then the selection stays. Case-insensitive unless MatchCase. A whole word
    // is not preceded or followed by a letter, digit or '_'; Han and kana stand as words of their own.
    int find(const QString &what, int start = 0, int end = -1, FindOptions options = NoFindOption);

    // Extends the selection forward (its end) or backward (its start) over the characters in chars,
    // or with negate up to, not including, the first character in chars.
    void span(const QString &chars, bool forward = true, bool negate = false);
    // Moves the caret forward from the selection's end or backward from its start up to, not
    // including, the first character in chars; with negate up to the first one not in chars.
    void upTo(const QString &chars, bool forward = true, bool negate = false);

    // Display lines. lineIndex: position of the line's first character, -1 out of range. lineLength:
    // length of the line holding pos, without its break. lineFromChar(-1): the line of selStart.
    int lineCount() const;
    // Whether the widget has laid the whole document out. After a large change it does so in steps
    // in the background; asking for display lines before then lays the rest out at once.
    bool layoutComplete() const;
    // Whether the layout catches up on its own without holding the window, however long the text:
    // true for a long plain text, whose paragraphs are measured in idle slices.
    bool layoutCatchesUp() const;
    // Texts set as plain text from this many characters on are laid out only where they are looked
    // at (ViewLayout). For tests that want that layout on a short text.
    static void setViewLayoutFrom(qsizetype characters);
    int lineIndex(int line) const;
    int lineLength(int pos) const;
    QString line(int line) const; // without its break; empty out of range
    int lineFromChar(int pos) const;
    // The position where the display line holding pos starts, laying out only its paragraph.
    int lineStart(int pos) const;
    // The caret's rectangle in the viewport, also inside a long paragraph, where
    // QTextEdit::cursorRect does not know the lines.
    QRect caretRect() const;
    int getLineFromChar(int pos) const;
    int firstVisibleLine() const;
    // Whether the view shows the top of the last display line, whatever the view's height.
    bool lastLineVisible() const;
    void hideSelection(bool hide);
    void scrollToBottom();
    void lineScroll(int lines);

    // Clipboard; cut and paste refuse to change protected text (false).
    bool cut();
    void copy();
    bool paste();
    bool insertPicture(const QImage &image);

Q_SIGNALS:
    // Exactly one per write: per setText, setSelText, loadFile, cut, paste, picture, format setter
    // that changes the document, and per edit of the user (keystroke, paste, cut, drop).
    void changed();
    // Just before each changed(): what the write replaced, in model positions and texts, so a
    // history can keep the edits instead of copies of the text.
    void edited(const document::UndoStep &step);
    // At most one per caret or selection move.
    void selChanged();
    // Emitted before the widget handles the key, with the event ignored; a receiver that accepts it
    // keeps the widget from handling it.
    void keyPressed(QKeyEvent *event);
    void keyReleased(QKeyEvent *event);
    void mouseReleased(QMouseEvent *event);
    void doubleClicked(QMouseEvent *event);
    void focusIn();
    // Local files dropped on the editor, in the order given.
    void filesDropped(const QStringList &paths);
    void focusOut();
    // A double click on an embedded file.
    void objectActivated(int modelPos);

private Q_SLOTS:
    // The text control's requests to show and repaint the caret, which it places from the
    // paragraph's own layout: a long paragraph under the view layout has none.
    void onControlVisibility(const QRectF &rect);
    void onControlUpdate(const QRectF &rect);

private:
    friend class EditorWidget;
    struct FormatRecord;

    // The caret's rectangle in document pixels.
    QRectF caretDocRect() const;
    // In a long paragraph under the view layout the paragraph's own layout stays empty, and every
    // caret move, key and blink the text control makes would lay the whole paragraph out again
    // (a fifth of a second for 20 MB); these do that work from the view layout's pieces instead.
    bool caretInLong() const;
    // Caret moves by line, page and character. True when the key was handled.
    bool moveInLongParagraph(QKeyEvent *e);
    // Typing, Backspace and Delete. True when the key was handled.
    bool typeInLongParagraph(QKeyEvent *e);
    bool inputInLongParagraph(QInputMethodEvent *e);
    QVariant longInputMethodQuery(Qt::InputMethodQuery query) const;
    void repaintLongCaret(bool moved);
    void showLongCaret();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:

    QTextDocument *doc() const;
    class ViewLayout *viewLayout() const;
    void leaveViewLayout();
    void onViewMoved();
    // text, when given, is what the document was made from as plain text: taken as the model text
    // when it reads back the same, instead of reading a novel's worth back out of the document.
    void attachDocument(QTextDocument *d, const QString *text = nullptr);
    void adoptDocument(QTextDocument *fresh, const QString *text = nullptr);
    void replacePlainText(const QString &text);
    // Shows a document made from a plain text, under the view layout when view is set.
    void adoptPlainDocument(std::unique_ptr<QTextDocument> fresh, const QString &text, bool view);
    bool rebuildKeepingPlace(const QList<document::TextEdit> &patch);
    void onContentsChange(int pos, int removed, int added);
    void invalidateLayoutCaches();
    void flushEdits();
    void onContentsChanged();
    void onCursorMoved();
    void notifySelection();
    void setDocSelection(int anchor, int position);

    // Protection, in document positions: may [from, to) be replaced (an insertion when from == to)?
    bool editAllowed(int from, int to) const;
    bool protectedAt(int docPos) const;
    bool hasProtectedFormats() const;
    // Typed or pasted text must not inherit protection from the character before the caret.
    void dropProtectionFromInsertion();

    template<typename T, typename Get>
    std::optional<T> charValue(Get get) const;
    template<typename T, typename Get>
    std::optional<T> blockValue(Get get) const;
    void mergeChar(const QTextCharFormat &fmt);
    template<typename Change>
    void changeBlocks(Change change);
    QFont effectiveFont(const QTextCharFormat &fmt) const;
    QTextCharFormat offsetFormat(const QTextCharFormat &current, int twips) const;
    void applyCharOffset(int from, int to, int twips);

    struct LinePlace;
    struct Line;
    Line lineOfPosition(const QTextBlock &block, int docPos) const;
    Line lineOfIndex(const QTextBlock &block, int index) const;
    void ensureLineMap() const;
    int blockLineCount(const QTextBlock &block) const;
    LinePlace placeOfLine(int line) const; // line must be in range
    LinePlace placeOfPosition(int docPos) const;
    int lineTextLength(const LinePlace &place) const;
    int lineTop(int line) const;
    // The position of the paragraph at the top of the view, and how many pixels of it are scrolled
    // away.
    struct ViewTop {
        int position = 0;
        int offset = 0;
    };
    ViewTop viewTop() const;
    void refreshScrollRange() const;
    void syncScrollRange() const;
    void applyPalette();

    QPointer<EditorWidget> m_edit;
    int m_writeDepth = 0;
    // While a batch of replacements writes, it keeps the model text itself in one pass.
    bool m_batchWrite = false;
    bool m_leavingViewLayout = false;
    bool m_touched = false;
    int m_lastAnchor = 0;
    int m_lastPosition = 0;

    // The text in the model's spelling, kept in step with every change of the document, so text()
    // costs nothing and each edit is known by what it replaced.
    QString m_shadow;
    QStringList m_lostOnLoad;
    QList<document::TextEdit> m_pendingEdits;
    bool m_pendingKeepsPlace = false;

    // Display lines before each block, and the total at the end.
    struct LineMap {
        std::vector<int> firstLine;
        bool valid = false;
        const QTextDocument *doc = nullptr;
        qreal textWidth = 0;
        QFont font;
    };
    mutable LineMap m_lines;
    mutable struct {
        int number = -1;
        QString text;
    } m_blockText;

    document::CodePage m_codePage = document::CodePage::Utf8;
    document::TextForm m_form;
    int m_rightMargin = WrapAtWindowEdge;
    QColor m_backColor;
    bool m_selectionHidden = false;
    // Up and Down keep the caret's x; the position it was kept for.
    qreal m_longX = -1;
    int m_longXAt = -1;
    QRectF m_longCaret;
    bool m_longCaretOn = true;
    bool m_longSelection = false;
    QBasicTimer m_blink;
    QElapsedTimer m_doubleClicked;
    QPointer<QObject> m_textControl;

    int m_formatDepth = 0;
    std::shared_ptr<const document::FormatChange> m_pendingFormats;
    int m_dropMode = AutomaticDrop;
    QColor m_plainColor;
    int m_plainIndent = 0;
    // The document replacePlainText made, while it still has only the formats it was made with.
    QPointer<QTextDocument> m_plainDoc;
    qsizetype m_plainFormats = 0;
};

} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::EditorControl::FindOptions)
