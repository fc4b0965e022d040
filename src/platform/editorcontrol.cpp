// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/editorcontrol.h"

#include "textcore/chars.h"

#include "document/atomicwrite.h"
#include "document/paragraphdiff.h"
#include "platform/viewlayout.h"
#include "richtext/documenttext.h"

#include "richtext/richtext.h"
#include "richtext/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QScrollBar>
#include <QTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

namespace platform {

namespace {

// 96 dpi: a pixel is 15 twips, a point 20.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kTwipsPerPoint = 20.0;

int twipsFromPixels(qreal px) { return int(std::lround(px * kTwipsPerPixel)); }
qreal pixelsFromTwips(int twips) { return twips / kTwipsPerPixel; }

// QTextCursor::insertText already turns CR, LF and CR LF into paragraph breaks; only "\v" needs
// spelling as the line separator the layout understands.
QString rawFromModel(const QString &model)
{
    if (!model.contains(u'\v'))
        return model;
    QString raw = model;
    raw.replace(u'\v', QChar::LineSeparator);
    return raw;
}

// The positions one character after and before p, a surrogate pair counting as one character. A
// cursor would find them from the paragraph's layout, which a long paragraph leaves empty.
int nextCharPosition(const QTextDocument *d, int p)
{
    return p + (d->characterAt(p).isHighSurrogate() && d->characterAt(p + 1).isLowSurrogate() ? 2 : 1);
}

int previousCharPosition(const QTextDocument *d, int p)
{
    return p - (p >= 2 && d->characterAt(p - 1).isLowSurrogate() && d->characterAt(p - 2).isHighSurrogate() ? 2 : 1);
}

// How many paragraphs inserting the text starts: CR LF, CR, LF and U+2029 each start one.
int paragraphBreaks(QStringView text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        n += c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
    }
    return n;
}

// Han and kana are written without spaces, so each of them is a word of its own.
bool isWordChar(char32_t c)
{
    if (c == U'_')
        return true;
    if (!QChar::isLetterOrNumber(c))
        return false;
    const QChar::Script s = QChar::script(c);
    return s != QChar::Script_Han && s != QChar::Script_Hiragana && s != QChar::Script_Katakana;
}

bool isWholeWord(QStringView text, qsizetype pos, qsizetype len)
{
    const auto joins = [](char32_t outside, char32_t inside) {
        return outside && isWordChar(outside) && isWordChar(inside);
    };
    return !joins(textcore::codePointBefore(text, pos), textcore::codePointAt(text, pos))
        && !joins(textcore::codePointAt(text, pos + len), textcore::codePointBefore(text, pos + len));
}

bool hasProtection(const QTextFormat &fmt)
{
    return fmt.boolProperty(richtext::ProtectedProperty);
}

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (data && data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        }
    }
    return files;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The widget: forwards its events as signals and refuses edits of protected text at every door the
// user has (keys, input method, paste, drop, context menu).

class EditorWidget final : public QTextEdit
{
public:
    EditorWidget(EditorControl *control, QWidget *parent)
        : QTextEdit(parent)
        , m_control(control)
    {
    }
    void detach() { m_control = nullptr; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override
    {
        if (m_control)
            Q_EMIT m_control->keyReleased(e);
        QTextEdit::keyReleaseEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent *e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (m_control) {
            if (QVariant v = m_control->longInputMethodQuery(query); v.isValid())
                return v;
        }
        return QTextEdit::inputMethodQuery(query);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Ctrl+click follows a link; a plain click edits the text as anywhere else.
        const QString href = (e->modifiers() & Qt::ControlModifier) && e->button() == Qt::LeftButton
                                 ? anchorAt(e->position().toPoint())
                                 : QString();
        QTextEdit::mouseReleaseEvent(e);
        if (!href.isEmpty() && richtext::isOpenableLink(href))
            QDesktopServices::openUrl(QUrl(href.trimmed()));
        if (m_control)
            Q_EMIT m_control->mouseReleased(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        QTextEdit::mouseMoveEvent(e);
        const bool link = (e->modifiers() & Qt::ControlModifier) && !anchorAt(e->position().toPoint()).isEmpty();
        viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (m_control) {
            // An embedded file opens instead of selecting a word.
            const QPointF at = e->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
            const int pos = document()->documentLayout()->hitTest(at, Qt::ExactHit);
            if (pos >= 0) {
                QTextCursor c(document());
                c.setPosition(pos);
                c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
                if (c.charFormat().hasProperty(richtext::EmbeddedDataProperty)) {
                    Q_EMIT m_control->objectActivated(m_control->toModelPosition(pos));
                    e->accept();
                    return;
                }
            }
        }
        if (m_control)
            m_control->m_doubleClicked.start();
        QTextEdit::mouseDoubleClickEvent(e);
        if (m_control)
            Q_EMIT m_control->doubleClicked(e);
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QTextEdit::focusInEvent(e);
        if (m_control) {
            m_control->repaintLongCaret(true);
            Q_EMIT m_control->focusIn();
        }
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QTextEdit::focusOutEvent(e);
        if (m_control) {
            m_control->repaintLongCaret(true);
            Q_EMIT m_control->focusOut();
        }
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (takeDrag(e))
            return;
        QTextEdit::dragEnterEvent(e);
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (takeDrag(e))
            return;
        QTextEdit::dragMoveEvent(e);
        if (refusesDrop(e))
            e->ignore();
    }
    void dropEvent(QDropEvent *e) override
    {
        const int mode = m_control ? m_control->dropMode() : EditorControl::AutomaticDrop;
        if (mode == EditorControl::NoDrop) {
            e->ignore();
            return;
        }
        // Dropped files are opened as documents, not pasted as their paths.
        if (const QStringList files = localFiles(e->mimeData()); !files.isEmpty()) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
            if (m_control)
                Q_EMIT m_control->filesDropped(files);
            return;
        }
        if (mode == EditorControl::ManualDrop) {
            // The program's own handling: the dropped text takes the place of the selection.
            if (!e->mimeData()->hasText() || !m_control) {
                e->ignore();
                return;
            }
            e->setDropAction(e->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
            if (m_control->setSelText(e->mimeData()->text()))
                e->accept();
            else
                e->ignore();
            return;
        }
        if (refusesDrop(e)) {
            e->ignore();
            return;
        }
        QTextEdit::dropEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool selectionEditable() const
    {
        const QTextCursor c = textCursor();
        return !m_control || m_control->editAllowed(c.selectionStart(), c.selectionEnd());
    }
    bool refusesDrop(QDropEvent *e) const;
    // Drags the program answers itself (files always, text in manual mode); false leaves the drag
    // to the widget.
    bool takeDrag(QDropEvent *e)
    {
        const int mode = m_control ? m_control->dropMode() : EditorControl::AutomaticDrop;
        const QMimeData *data = e->mimeData();
        if (mode == EditorControl::NoDrop) {
            e->ignore();
            return true;
        }
        if (!localFiles(data).isEmpty()) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        if (mode != EditorControl::ManualDrop)
            return false;
        if (data->hasText()) {
            e->setDropAction(e->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    // The document range a key would change; empty optional for keys that change nothing.
    std::optional<std::pair<int, int>> keyEditRange(QKeyEvent *e) const;

    EditorControl *m_control;
};

std::optional<std::pair<int, int>> EditorWidget::keyEditRange(QKeyEvent *e) const
{
    QTextCursor c = textCursor();
    const std::pair<int, int> selection{c.selectionStart(), c.selectionEnd()};
    if (e == QKeySequence::Cut)
        return c.hasSelection() ? std::optional(selection) : std::nullopt;

    const auto deleting = [&](QTextCursor::MoveOperation before, QTextCursor::MoveOperation op) {
        if (c.hasSelection())
            return std::optional(selection);
        if (before != QTextCursor::NoMove)
            c.movePosition(before);
        c.movePosition(op, QTextCursor::KeepAnchor);
        return std::optional(std::pair{c.selectionStart(), c.selectionEnd()});
    };
    // The word and line deletions first: Ctrl+Backspace is a Backspace too.
    if (e == QKeySequence::DeleteStartOfWord)
        return deleting(QTextCursor::NoMove, QTextCursor::PreviousWord);
    if (e == QKeySequence::DeleteEndOfWord)
        return deleting(QTextCursor::NoMove, QTextCursor::NextWord);
    if (e == QKeySequence::DeleteEndOfLine)
        return deleting(QTextCursor::NoMove, QTextCursor::EndOfBlock);
    if (e == QKeySequence::DeleteCompleteLine)
        return deleting(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
    if ((e == QKeySequence::Delete || e->key() == Qt::Key_Backspace) && !c.hasSelection() && m_control->caretInLong()) {
        const QTextDocument *d = document();
        const int p = c.position();
        if (e->key() == Qt::Key_Backspace)
            return std::pair{std::max(previousCharPosition(d, p), 0), p};
        return std::pair{p, std::min(nextCharPosition(d, p), d->characterCount() - 1)};
    }
    if (e == QKeySequence::Delete)
        return deleting(QTextCursor::NoMove, QTextCursor::NextCharacter);
    if (e->key() == Qt::Key_Backspace)
        return deleting(QTextCursor::NoMove, QTextCursor::PreviousCharacter);

    const QString text = e->text();
    if (e == QKeySequence::InsertParagraphSeparator || e == QKeySequence::InsertLineSeparator
        || (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t')))
        return selection;
    return std::nullopt;
}

void EditorWidget::keyPressEvent(QKeyEvent *e)
{
    if (!m_control) {
        QTextEdit::keyPressEvent(e);
        return;
    }
    e->ignore();
    Q_EMIT m_control->keyPressed(e);
    if (e->isAccepted())
        return;
    e->accept();
    if (m_control->moveInLongParagraph(e))
        return;

    if (!isReadOnly()) {
        if (const auto range = keyEditRange(e)) {
            if (!m_control->editAllowed(range->first, range->second))
                return; // swallowed: protected text stays as it is
            m_control->dropProtectionFromInsertion();
        }
    }
    if (m_control->typeInLongParagraph(e))
        return;
    QTextEdit::keyPressEvent(e);
}

void EditorWidget::inputMethodEvent(QInputMethodEvent *e)
{
    if (m_control && !isReadOnly()
        && (!e->commitString().isEmpty() || !e->preeditString().isEmpty() || e->replacementLength())) {
        const QTextCursor c = textCursor();
        int from = c.selectionStart();
        int to = c.selectionEnd();
        if (e->replacementLength()) {
            from = std::min(from, c.position() + e->replacementStart());
            to = std::max(to, c.position() + e->replacementStart() + e->replacementLength());
        }
        if (!m_control->editAllowed(from, to)) {
            e->accept();
            return;
        }
        m_control->dropProtectionFromInsertion();
    }
    if (m_control && m_control->inputInLongParagraph(e))
        return;
    QTextEdit::inputMethodEvent(e);
}

bool EditorWidget::refusesDrop(QDropEvent *e) const
{
    if (!m_control || isReadOnly())
        return false;
    const int at = cursorForPosition(e->position().toPoint()).position();
    if (!m_control->editAllowed(at, at))
        return true;
    // Moving text out of this widget deletes the dragged selection.
    const bool fromHere = e->source() == this || e->source() == viewport();
    return fromHere && e->dropAction() == Qt::MoveAction && !selectionEditable();
}

void EditorWidget::contextMenuEvent(QContextMenuEvent *e)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(e->pos()));
    if (!selectionEditable()) {
        for (QAction *a : menu->actions()) {
            const QString name = a->objectName();
            if (name == u"edit-cut" || name == u"edit-paste" || name == u"edit-delete")
                a->setEnabled(false);
        }
    }
    menu->exec(e->globalPos());
}

void EditorWidget::insertFromMimeData(const QMimeData *source)
{
    if (!m_control) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    if (!selectionEditable())
        return;
    const bool hasText = source->hasText() || source->hasHtml()
        || source->hasFormat(QStringLiteral("application/vnd.oasis.opendocument.text"));
    // A middle click pastes the X selection, which nobody may own: Qt fails on such empty data
    // instead of inserting nothing.
    if (!hasText && !source->hasImage() && !source->hasUrls() && source->formats().isEmpty())
        return;
    m_control->dropProtectionFromInsertion();
    if (hasText || !source->hasImage()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // A bare picture (a screenshot): keep its original bytes when the clipboard has them, so a save
    // writes them back without re-encoding.
    const QImage image = qvariant_cast<QImage>(source->imageData());
    if (image.isNull())
        return;
    QByteArray encoded;
    QString format;
    if (source->hasFormat(QStringLiteral("image/png"))) {
        encoded = source->data(QStringLiteral("image/png"));
        format = QStringLiteral("png");
    } else if (source->hasFormat(QStringLiteral("image/jpeg"))) {
        encoded = source->data(QStringLiteral("image/jpeg"));
        format = QStringLiteral("jpeg");
    }
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    richtext::insertPicture(c, image, encoded, format);
    c.endEditBlock();
    setTextCursor(c);
}

// ---------------------------------------------------------------------------------------------------
// Programmatic writes raise one changed() however many document edits they take, and at most one
// selChanged().

class EditorControl::WriteScope
{
public:
    explicit WriteScope(EditorControl &c, bool alwaysChanged = false)
        : m_c(c)
        , m_always(alwaysChanged)
    {
        ++m_c.m_writeDepth;
    }
    ~WriteScope()
    {
        if (--m_c.m_writeDepth > 0)
            return;
        const bool touched = m_c.m_touched || m_always;
        m_c.m_touched = false;
        if (touched) {
            m_c.flushEdits();
            Q_EMIT m_c.changed();
        }
        m_c.notifySelection();
    }
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;

private:
    EditorControl &m_c;
    bool m_always;
};

// Qt lays out the whole stretch a format change covers before the change returns, and past a few
// megabytes that work grows much faster than the text (minutes for a 20 MB novel); selecting a long
// stretch measures where it ends, which lays out everything before it. While the page size is zero
// the document only drops the layout of what changes and measures nothing; giving the size back
// starts the widget's layout over in steps, as after opening a file, and only the text above the
// view (or above the caret, when the caret is to be shown) is laid out at once. Short stretches keep
// the widget's own handling.
class EditorControl::LayoutPause
{
public:
    // After the pause: the view back on the paragraph it showed, the caret brought into view, or
    // neither, for a caller that places the view itself.
    enum Afterwards { KeepView, ShowCaret, LeaveView };

    // Whether a change or a selection of span characters is long enough to pause for.
    static bool worth(const QTextDocument &d, qsizetype span)
    {
        return span >= kMinimumSpan && span * 20 >= d.characterCount();
    }

    LayoutPause(EditorControl &c, bool pause, Afterwards afterwards = KeepView)
        : m_c(c)
        , m_afterwards(afterwards)
    {
        if (!pause)
            return;
        QTextDocument *d = m_c.doc();
        m_doc = d;
        if (m_afterwards == KeepView)
            m_top = m_c.viewTop();
        // The view layout never lays out what nobody looks at, so it has nothing to pause; the
        // view is kept or the caret shown all the same.
        m_paused = !m_c.viewLayout();
        m_pageSize = d->pageSize();
        if (m_paused)
            d->setPageSize(QSizeF(0, 0));
    }
    ~LayoutPause()
    {
        if (!m_doc || m_doc != m_c.doc())
            return;
        const int horizontal = m_c.m_edit->horizontalScrollBar()->value();
        if (m_paused)
            m_doc->setPageSize(m_pageSize);
        if (m_afterwards == ShowCaret)
            m_c.m_edit->ensureCursorVisible();
        if (m_afterwards != KeepView)
            return;
        const QTextBlock top = m_doc->findBlock(std::min(m_top.position, m_doc->characterCount() - 1));
        const qreal y = m_doc->documentLayout()->blockBoundingRect(top).top();
        m_c.refreshScrollRange();
        m_c.m_edit->verticalScrollBar()->setValue(int(y) + m_top.offset);
        m_c.m_edit->horizontalScrollBar()->setValue(horizontal);
    }
    bool active() const { return m_doc; }
    LayoutPause(const LayoutPause &) = delete;
    LayoutPause &operator=(const LayoutPause &) = delete;

private:
    static constexpr qsizetype kMinimumSpan = 256 * 1024;
    EditorControl &m_c;
    Afterwards m_afterwards;
    QPointer<QTextDocument> m_doc;
    bool m_paused = false;
    QSizeF m_pageSize;
    ViewTop m_top;
};

EditorControl::EditorControl(QWidget *parentWidget)
    : m_edit(new EditorWidget(this, parentWidget))
    , m_codePage(document::fileCodePage(QString()))
    , m_form(document::newDocumentForm(m_codePage))
{
    m_edit->setUndoRedoEnabled(false);
    m_edit->setAcceptRichText(true);
    // A scroll bar that comes and goes would change the wrapping width, and with it the display
    // lines, in the middle of a command that walks them.
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_backColor = m_edit->palette().color(QPalette::Base);
    attachDocument(m_edit->document());
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &EditorControl::onCursorMoved);
    connect(m_edit, &QTextEdit::selectionChanged, this, &EditorControl::onCursorMoved);
    connect(m_edit->verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorControl::onViewMoved);
    // The text control scrolls to and repaints the caret from the paragraph's own layout, which a
    // long paragraph under the view layout leaves empty: those requests pass through here.
    for (QObject *child : m_edit->children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") != 0)
            continue;
        if (QObject::disconnect(child, SIGNAL(visibilityRequest(QRectF)), m_edit, SLOT(_q_ensureVisible(QRectF))))
            connect(child, SIGNAL(visibilityRequest(QRectF)), this, SLOT(onControlVisibility(QRectF)));
        connect(child, SIGNAL(updateRequest(QRectF)), this, SLOT(onControlUpdate(QRectF)));
        m_textControl = child;
        child->installEventFilter(this);
    }
}

bool EditorControl::eventFilter(QObject *watched, QEvent *event)
{
    // The control's timers blink its caret and time a triple click; the caret in a long paragraph
    // blinks from here. A triple click still ends in time.
    if (watched == m_textControl && event->type() == QEvent::Timer && caretInLong()
        && (!m_doubleClicked.isValid() || m_doubleClicked.elapsed() > QApplication::doubleClickInterval() + 200))
        return true;
    return QObject::eventFilter(watched, event);
}

void EditorControl::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blink.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_longCaretOn = !m_longCaretOn;
    repaintLongCaret(false);
}

bool EditorControl::caretInLong() const
{
    const ViewLayout *layout = viewLayout();
    return layout && layout->isLong(m_edit->textCursor().blockNumber());
}

QRectF EditorControl::caretDocRect() const
{
    if (const ViewLayout *layout = viewLayout()) {
        const QRectF rect = layout->caretRect(m_edit->textCursor().position());
        if (!rect.isNull())
            return rect;
    }
    return QRectF(m_edit->cursorRect())
        .translated(m_edit->horizontalScrollBar()->value(), m_edit->verticalScrollBar()->value());
}

QRect EditorControl::caretRect() const
{
    return caretDocRect()
        .translated(-m_edit->horizontalScrollBar()->value(), -m_edit->verticalScrollBar()->value())
        .toAlignedRect();
}

void EditorControl::onControlVisibility(const QRectF &rect)
{
    QRectF shown = rect;
    if (const ViewLayout *layout = viewLayout()) {
        const QRectF caret = layout->caretRect(m_edit->textCursor().position());
        if (!caret.isNull())
            shown = caret.adjusted(-5, 0, 5, 0);
    }
    QMetaObject::invokeMethod(m_edit, "_q_ensureVisible", Qt::DirectConnection, Q_ARG(QRectF, shown));
}

void EditorControl::onControlUpdate(const QRectF &)
{
    if (viewLayout())
        repaintLongCaret(false);
}

void EditorControl::repaintLongCaret(bool moved)
{
    ViewLayout *layout = viewLayout();
    const int position = m_edit->textCursor().position();
    const bool inLong = layout && layout->isLong(doc()->findBlock(position).blockNumber());
    if (moved)
        m_longCaretOn = true;
    const bool shown = m_edit->hasFocus()
                       && (m_edit->textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard));
    if (layout)
        layout->setCaret(inLong ? position : -2, m_longCaretOn && shown);
    const int flash = QApplication::cursorFlashTime();
    if (inLong && shown && flash >= 2) {
        if (moved || !m_blink.isActive())
            m_blink.start(flash / 2, this);
    } else {
        m_blink.stop();
    }
    // The control repaints a selection from the paragraph's own lines, which a long paragraph has
    // not: the view is repainted while a selection there changes.
    const bool selecting = inLong && m_edit->textCursor().hasSelection();
    if (selecting || m_longSelection)
        m_edit->viewport()->update();
    m_longSelection = selecting;
    // Where the caret was drawn and where it is now, as the control would for a short paragraph.
    const QRectF caret = inLong ? layout->caretRect(position) : QRectF();
    const QPoint offset(m_edit->horizontalScrollBar()->value(), m_edit->verticalScrollBar()->value());
    for (const QRectF &r : {m_longCaret, caret}) {
        if (!r.isNull())
            m_edit->viewport()->update(r.adjusted(-4, 0, 4, 0).toAlignedRect().translated(-offset));
    }
    m_longCaret = caret;
}

void EditorControl::showLongCaret()
{
    onControlVisibility(caretDocRect().adjusted(-5, 0, 5, 0));
    repaintLongCaret(true);
}

bool EditorControl::typeInLongParagraph(QKeyEvent *e)
{
    if (!(m_edit->textInteractionFlags() & Qt::TextEditable) || !caretInLong())
        return false;
    const QString text = e->text();
    const bool backspace = e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier);
    const bool forward = e->matches(QKeySequence::Delete);
    const bool typed = !backspace && !forward && !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t');
    if (!backspace && !forward && !typed)
        return false;
    const QTextDocument *d = doc();
    QTextCursor c = m_edit->textCursor();
    const int position = c.position();
    const int end = d->characterCount() - 1;
    // Inside an edit block the cursor does not look for its line, which would lay out the paragraph.
    c.beginEditBlock();
    if (!c.hasSelection()) {
        if (backspace && position > 0)
            c.setPosition(previousCharPosition(d, position), QTextCursor::KeepAnchor);
        else if ((forward || (typed && m_edit->overwriteMode())) && position < end
                 && position < c.block().position() + c.block().length() - 1)
            c.setPosition(nextCharPosition(d, position), QTextCursor::KeepAnchor);
        else if (forward && position < end)
            c.setPosition(position + 1, QTextCursor::KeepAnchor);
    }
    if (typed)
        c.insertText(text);
    else
        c.removeSelectedText();
    c.endEditBlock();
    showLongCaret();
    return true;
}

bool EditorControl::inputInLongParagraph(QInputMethodEvent *e)
{
    ViewLayout *layout = viewLayout();
    if (!layout || !(m_edit->textInteractionFlags() & Qt::TextEditable) || !caretInLong())
        return false;
    QTextCursor c = m_edit->textCursor();
    if (!e->commitString().isEmpty() || e->replacementLength()) {
        c.beginEditBlock();
        if (e->replacementLength()) {
            const int at = std::clamp(c.position() + e->replacementStart(), 0, doc()->characterCount() - 1);
            c.setPosition(at);
            c.setPosition(std::min(at + e->replacementLength(), doc()->characterCount() - 1), QTextCursor::KeepAnchor);
        }
        c.insertText(e->commitString());
        c.endEditBlock();
    }
    // The text being composed is drawn by the view layout, not kept in the paragraph's layout.
    const QString preedit = e->preeditString();
    int cursor = int(preedit.size());
    QList<QTextLayout::FormatRange> formats;
    for (const QInputMethodEvent::Attribute &a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            cursor = a.start;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            QTextCharFormat f = m_edit->textCursor().charFormat();
            f.merge(qvariant_cast<QTextFormat>(a.value).toCharFormat());
            if (f.isValid())
                formats.append({a.start, a.length, f});
        }
    }
    layout->setPreedit(m_edit->textCursor().position(), preedit, cursor, formats);
    e->accept();
    showLongCaret();
    return true;
}

QVariant EditorControl::longInputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!caretInLong())
        return {};
    // The control answers these from the whole paragraph; the input method needs a little of it.
    constexpr int kAround = 256;
    const QTextCursor c = m_edit->textCursor();
    const QTextBlock block = c.block();
    const int at = c.position() - block.position();
    const int from = std::max(at - kAround, 0);
    const int to = std::min(at + kAround, block.length() - 1);
    const auto slice = [&](int a, int b) { return ViewLayout::textOf(doc(), block.position() + a, block.position() + b); };
    const QPoint viewport = m_edit->viewport()->pos();
    switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        return QRectF(caretRect().translated(viewport));
    case Qt::ImSurroundingText:
        return slice(from, to);
    case Qt::ImCursorPosition:
        return at - from;
    case Qt::ImAnchorPosition:
        return std::clamp(c.anchor() - block.position(), from, to) - from;
    case Qt::ImTextBeforeCursor:
        return slice(from, at);
    case Qt::ImTextAfterCursor:
        return slice(at, to);
    default:
        return {};
    }
}

bool EditorControl::moveInLongParagraph(QKeyEvent *e)
{
    ViewLayout *layout = viewLayout();
    if (!layout)
        return false;
    QTextCursor c = m_edit->textCursor();
    const QTextBlock block = c.block();
    const bool inLong = layout->isLong(block.blockNumber());
    const bool nextToLong = layout->isLong(block.blockNumber() - 1) || layout->isLong(block.blockNumber() + 1);
    if (!inLong && !nextToLong)
        return false;
    enum Move { Up, Down, PageUp, PageDown, Home, End, Left, Right };
    struct Key {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Move what;
    };
    static const Key keys[] = {
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Down},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, PageDown},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Home},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, End},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Left},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Right},
    };
    const Key *key = std::find_if(std::begin(keys), std::end(keys), [e](const Key &k) {
        return e->matches(k.move) || (k.select != QKeySequence::UnknownKey && e->matches(k.select));
    });
    if (key == std::end(keys))
        return false;
    const bool vertical = key->what == Up || key->what == Down || key->what == PageUp || key->what == PageDown;
    // Next to a long paragraph only a move into it by line needs this.
    if (!inLong && !vertical)
        return false;
    const bool select = key->select != QKeySequence::UnknownKey && e->matches(key->select);
    const QTextDocument *d = doc();
    const int position = c.position();
    const int end = d->characterCount() - 1;
    int target = position;
    switch (key->what) {
    case Left:
        target = c.hasSelection() && !select ? c.selectionStart() : std::max(previousCharPosition(d, position), 0);
        break;
    case Right:
        target = c.hasSelection() && !select ? c.selectionEnd() : std::min(nextCharPosition(d, position), end);
        break;
    case Home:
    case End: {
        const ViewLayout::Line line = layout->longLineAt(block, position - block.position());
        if (!line.valid)
            return false;
        target = block.position() + line.start;
        if (key->what == End) {
            target += line.length;
            // A wrapped line that ends in a space breaks there: the caret stays before it.
            if (target < block.position() + block.length() - 1 && d->characterAt(target - 1).isSpace())
                --target;
        }
        break;
    }
    default: {
        const QRectF caret = caretDocRect();
        if (m_longXAt != position)
            m_longX = caret.x();
        const bool page = key->what == PageUp || key->what == PageDown;
        const qreal step = page ? m_edit->viewport()->height() : caret.height();
        const bool up = key->what == Up || key->what == PageUp;
        const qreal y = caret.center().y() + (up ? -step : step);
        target = layout->hitTest(QPointF(m_longX, std::max<qreal>(y, 0)), Qt::FuzzyHit);
        if (target < 0)
            return false;
        if (page) {
            QScrollBar *bar = m_edit->verticalScrollBar();
            bar->setValue(bar->value() + int(up ? -step : step));
        }
        break;
    }
    }
    c.setPosition(std::clamp(target, 0, end), select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    m_edit->setTextCursor(c);
    if (vertical) {
        m_longXAt = c.position();
    } else {
        m_longX = -1;
        m_longXAt = -1;
    }
    return true;
}

EditorControl::~EditorControl()
{
    if (m_edit) {
        m_edit->detach();
        m_edit->disconnect(this);
        m_edit->document()->disconnect(this);
        delete m_edit.data();
    }
}

QTextEdit *EditorControl::widget() const
{
    return m_edit;
}

QTextDocument *EditorControl::doc() const
{
    return m_edit->document();
}

namespace {

qsizetype viewLayoutFrom = qsizetype(512) * 1024;

} // namespace

void EditorControl::setViewLayoutFrom(qsizetype characters)
{
    viewLayoutFrom = characters;
}

ViewLayout *EditorControl::viewLayout() const
{
    return qobject_cast<ViewLayout *>(doc()->documentLayout());
}

void EditorControl::onViewMoved()
{
    if (ViewLayout *layout = viewLayout())
        layout->setViewTop(m_edit->verticalScrollBar()->value(), m_edit->viewport()->height());
}

void EditorControl::leaveViewLayout()
{
    QTextDocument *d = doc();
    if (!viewLayout())
        return;
    // Qt's layout takes over once the text holds what only it draws (a table, a list, a picture).
    // Setting a layout reports the whole text as changed, which changed nothing.
    const int top = m_edit->verticalScrollBar()->value();
    m_leavingViewLayout = true;
    d->setDocumentLayout(nullptr);
    d->documentLayout();
    m_leavingViewLayout = false;
    refreshScrollRange();
    m_edit->verticalScrollBar()->setValue(top);
    m_edit->viewport()->update();
}

void EditorControl::attachDocument(QTextDocument *d, const QString *text)
{
    d->setUndoRedoEnabled(false);
    connect(d, &QTextDocument::contentsChange, this, &EditorControl::onContentsChange);
    connect(d, &QTextDocument::contentsChanged, this, &EditorControl::onContentsChanged);
    if (ViewLayout *layout = viewLayout()) {
        // Paragraphs measured above the view: the view moves with its paragraph, so the text stays put.
        connect(layout, &ViewLayout::anchorMoved, this, [this](int top) {
            m_edit->verticalScrollBar()->setValue(top);
            m_edit->viewport()->update();
        });
        onViewMoved();
    }
    invalidateLayoutCaches();
    // Shared, not copied: an opened novel is held once by the model rather than twice.
    QString fresh = text && richtext::readsBackAsIs(*text) ? *text : richtext::documentText(*d);
    if (fresh != m_shadow)
        m_pendingEdits.append(document::TextEdit{0, m_shadow, fresh});
    m_shadow = std::move(fresh);
}

void EditorControl::adoptDocument(QTextDocument *fresh, const QString *text)
{
    QTextDocument *old = doc();
    old->disconnect(this);
    // The widget's own document is a child of its internal control, which deletes it when another
    // document is set; the new one takes the same place so the next swap deletes it in turn.
    fresh->setParent(old->parent());
    fresh->setDocumentMargin(old->documentMargin());
    QPointer<QTextDocument> oldGuard(old);
    // The widget lays a new document out for its viewport as it is now, which for a window not yet
    // shown is a sliver; the wrapping width stays the one the text was laid out for, and a width
    // never set for a real viewport means no wrapping until the widget is sized.
    const qreal width = old->textWidth();
    m_edit->setDocument(fresh);
    fresh->setTextWidth(width > 0 ? width : -1);
    if (oldGuard)
        delete oldGuard.data();
    fresh->setDefaultFont(m_edit->font());
    attachDocument(fresh, text);
    m_touched = true;
}

void EditorControl::invalidateLayoutCaches()
{
    m_lines.valid = false;
    m_blockText.number = -1;
}

void EditorControl::onContentsChange(int pos, int removed, int added)
{
    invalidateLayoutCaches();
    if (m_batchWrite || m_leavingViewLayout)
        return;
    const QTextDocument *d = doc();
    // Qt counts the document's final implicit separator in some reports (clearing, setting the
    // whole text); it is in neither the old nor the new model text.
    const int docLength = d->characterCount() - 1;
    pos = std::clamp(pos, 0, docLength);
    added = std::clamp(added, 0, docLength - pos);
    removed = std::max(removed, 0);
    // Blocks before pos are untouched by the change, so the new document maps pos as the old did.
    const int modelPos = std::min<int>(pos + d->findBlock(pos).blockNumber(), m_shadow.size());
    qsizetype end = modelPos;
    for (int k = 0; k < removed && end < m_shadow.size(); ++k)
        end += (m_shadow.at(end) == u'\r' && end + 1 < m_shadow.size() && m_shadow.at(end + 1) == u'\n') ? 2 : 1;
    QTextCursor c(const_cast<QTextDocument *>(d));
    c.setPosition(pos);
    c.setPosition(pos + added, QTextCursor::KeepAnchor);
    QString inserted = richtext::modelFromRaw(c.selectedText());
    const QStringView removedText = QStringView(m_shadow).sliced(modelPos, end - modelPos);
    if (viewLayout()) {
        // Only Qt's layout draws tables, lists and pictures; it takes over once the change is done.
        bool list = false;
        for (QTextBlock b = d->findBlock(pos); b.isValid() && b.position() <= pos + added && !list; b = b.next())
            list = b.textList() != nullptr;
        if (list || inserted.contains(QChar::ObjectReplacementCharacter) || !d->rootFrame()->childFrames().isEmpty())
            QTimer::singleShot(0, this, &EditorControl::leaveViewLayout);
    }
    if (removedText == inserted)
        return; // a change of formatting only
    m_pendingEdits.append(document::TextEdit{modelPos, removedText.toString(), inserted});
    m_shadow.replace(modelPos, end - modelPos, inserted);
}

void EditorControl::flushEdits()
{
    if (m_pendingEdits.isEmpty() && !m_pendingFormats)
        return;
    document::UndoStep step{std::move(m_pendingEdits), m_pendingKeepsPlace};
    step.formats = std::move(m_pendingFormats);
    m_pendingFormats.reset();
    m_pendingEdits.clear();
    m_pendingKeepsPlace = false;
    Q_EMIT edited(step);
}

void EditorControl::onContentsChanged()
{
    if (m_writeDepth > 0) {
        m_touched = true;
    } else {
        flushEdits();
        Q_EMIT changed();
    }
}

void EditorControl::onCursorMoved()
{
    if (ViewLayout *layout = viewLayout()) {
        // Text being composed stays where it was begun: a caret moved away ends it.
        layout->setPreedit(-1, QString(), 0, {});
        repaintLongCaret(true);
    }
    if (m_writeDepth == 0)
        notifySelection();
}

void EditorControl::notifySelection()
{
    const QTextCursor c = m_edit->textCursor();
    if (c.anchor() == m_lastAnchor && c.position() == m_lastPosition)
        return;
    m_lastAnchor = c.anchor();
    m_lastPosition = c.position();
    Q_EMIT selChanged();
}

// ---------------------------------------------------------------------------------------------------
// Positions

int EditorControl::textLength() const
{
    const QTextDocument *d = doc();
    return d->characterCount() - 1 + d->blockCount() - 1;
}

int EditorControl::toModelPosition(int documentPos) const
{
    const QTextDocument *d = doc();
    documentPos = std::clamp(documentPos, 0, d->characterCount() - 1);
    return documentPos + d->findBlock(documentPos).blockNumber();
}

int EditorControl::toDocumentPosition(int modelPos) const
{
    const QTextDocument *d = doc();
    modelPos = std::clamp(modelPos, 0, textLength());
    // Block b starts at model position position(b) + b: each earlier break is one character longer
    // in the model. Find the last block starting at or before modelPos.
    int lo = 0;
    int hi = d->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (d->findBlockByNumber(mid).position() + mid <= modelPos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = d->findBlockByNumber(lo);
    const int offset = modelPos - (block.position() + lo);
    return block.position() + std::min(offset, block.length() - 1);
}

QString EditorControl::text() const
{
    return m_shadow;
}

namespace {

// A plain text as the editor shows one. It touches nothing shared, so a worker may make it for a
// document that is shown only once it is done.
std::unique_ptr<QTextDocument> plainDocument(const QString &text, const QFont &font, const QTextOption &option,
                                             const QColor &color, int indentTwips)
{
    auto fresh = std::make_unique<QTextDocument>();
    fresh->setUndoRedoEnabled(false);
    fresh->setDefaultFont(font);
    fresh->setDefaultTextOption(option);
    if (color.isValid() || indentTwips != 0) {
        // Every paragraph shares the one block and character format the cursor starts with.
        QTextCursor c(fresh.get());
        QTextBlockFormat block;
        if (indentTwips != 0)
            block.setLeftMargin(pixelsFromTwips(indentTwips));
        QTextCharFormat chars;
        if (color.isValid())
            chars.setForeground(color);
        c.beginEditBlock();
        c.setBlockFormat(block);
        c.setBlockCharFormat(chars);
        c.insertText(rawFromModel(text), chars);
        c.endEditBlock();
    } else {
        fresh->setPlainText(rawFromModel(text));
    }
    return fresh;
}

} // namespace

void EditorControl::replacePlainText(const QString &text)
{
    // A document of its own, adopted whole: the widget then starts at the top with the caret at 0
    // and lays the text out in steps. Replacing the text in place would carry the caret to the end,
    // and putting it back would make the widget lay out the whole document at once.
    std::unique_ptr<QTextDocument> fresh =
        plainDocument(text, m_edit->font(), doc()->defaultTextOption(), m_plainColor, m_plainIndent);
    const bool view = text.size() >= viewLayoutFrom && ViewLayout::suits(*fresh, text);
    adoptPlainDocument(std::move(fresh), text, view);
    m_edit->horizontalScrollBar()->setValue(0);
    m_edit->verticalScrollBar()->setValue(0);
}

void EditorControl::adoptPlainDocument(std::unique_ptr<QTextDocument> fresh, const QString &text, bool view)
{
    const QTextDocument *old = doc();
    if (view) {
        fresh->setTextWidth(old->textWidth());
        fresh->setDocumentMargin(old->documentMargin());
        fresh->setDocumentLayout(new ViewLayout(fresh.get()));
    }
    const qsizetype formats = fresh->allFormats().size();
    adoptDocument(fresh.release(), &text);
    // Until a format is added, this text can be made again from its characters alone.
    m_plainDoc = view ? doc() : nullptr;
    m_plainFormats = formats;
}

bool EditorControl::rebuildKeepingPlace(const QList<document::TextEdit> &patch)
{
    // A plain text most of which changes is made again on a worker, from its characters and the
    // formats every paragraph shares, while the window paints; making the changes one by one in the
    // shown document would hold the window for as long.
    QTextDocument *old = doc();
    const QString before = m_shadow;
    const QFont font = m_edit->font();
    const QTextOption option = old->defaultTextOption();
    const QColor color = m_plainColor;
    const int indent = m_plainIndent;
    QString rebuilt;
    std::unique_ptr<QTextDocument> fresh;
    bool asIs = false;
    QThread *home = QThread::currentThread();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        rebuilt = document::appliedAscending(before, patch);
        // Breaks other than CR LF read back from the document as CR LF: the model would then
        // differ from the replacements the history records, so such a text changes in place.
        asIs = richtext::readsBackAsIs(rebuilt);
        if (!asIs)
            return;
        fresh = plainDocument(rebuilt, font, option, color, indent);
        fresh->moveToThread(home);
    }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    // Text that arrived meanwhile from outside (a clipboard capture) is not what the patch was for.
    if (!asIs || doc() != old || !m_shadow.isSharedWith(before))
        return false;
    const Place place0 = place();
    WriteScope scope(*this, true);
    m_pendingKeepsPlace = true;
    // The model holds the new text already, so adopting the document records no change of its own.
    m_shadow = rebuilt;
    adoptPlainDocument(std::move(fresh), rebuilt, true);
    for (qsizetype k = patch.size() - 1; k >= 0; --k)
        m_pendingEdits.append(patch[k]);
    m_touched = true;
    restorePlace(place0);
    return true;
}

void EditorControl::setText(const QString &text)
{
    WriteScope scope(*this, true);
    replacePlainText(text);
}

int EditorControl::selStart() const
{
    return toModelPosition(m_edit->textCursor().selectionStart());
}

int EditorControl::selLength() const
{
    const QTextCursor c = m_edit->textCursor();
    return toModelPosition(c.selectionEnd()) - toModelPosition(c.selectionStart());
}

void EditorControl::setDocSelection(int anchor, int position)
{
    QTextCursor c = m_edit->textCursor();
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
}

void EditorControl::setSelStart(int pos)
{
    WriteScope scope(*this);
    const int at = toDocumentPosition(pos);
    setDocSelection(at, at);
}

void EditorControl::setSelLength(int length)
{
    WriteScope scope(*this);
    const int start = m_edit->textCursor().selectionStart();
    const int end = toDocumentPosition(toModelPosition(start) + std::max(length, 0));
    setDocSelection(start, end);
}

void EditorControl::select(int start, int length)
{
    WriteScope scope(*this);
    const int from = toDocumentPosition(start);
    const int to = toDocumentPosition(toModelPosition(from) + std::max(length, 0));
    const LayoutPause pause(*this, LayoutPause::worth(*doc(), to - from), LayoutPause::ShowCaret);
    // The caret of a long selection stands at its start: at its end, showing the caret (and its
    // every blink) would lay out all the text before it.
    if (pause.active())
        setDocSelection(to, from);
    else
        setDocSelection(from, to);
}

void EditorControl::selectAll()
{
    WriteScope scope(*this);
    // The caret at the start whatever the length, so select all behaves alike on every text.
    const int end = doc()->characterCount() - 1;
    const LayoutPause pause(*this, LayoutPause::worth(*doc(), end), LayoutPause::ShowCaret);
    setDocSelection(end, 0);
}

QString EditorControl::selText() const
{
    return richtext::modelFromRaw(m_edit->textCursor().selectedText());
}

bool EditorControl::setSelText(const QString &text)
{
    QTextCursor c = m_edit->textCursor();
    if (!editAllowed(c.selectionStart(), c.selectionEnd()))
        return false;
    WriteScope scope(*this, true);
    QTextCharFormat fmt = c.charFormat();
    fmt.clearProperty(richtext::ProtectedProperty);
    c.beginEditBlock();
    c.removeSelectedText();
    c.insertText(rawFromModel(text), fmt);
    c.endEditBlock();
    m_edit->setTextCursor(c);
    return true;
}

namespace {

bool isBlankParagraph(QStringView p)
{
    return std::all_of(p.begin(), p.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\v'; });
}

// Calls f(number, text) for each paragraph of a model text until f returns false.
template<typename F>
void forEachParagraph(QStringView text, F f)
{
    qsizetype start = 0;
    for (int n = 0;; ++n) {
        const qsizetype end = text.indexOf(u"\r\n", start);
        if (!f(n, text.sliced(start, (end < 0 ? text.size() : end) - start)) || end < 0)
            return;
        start = end + 2;
    }
}

int filledBefore(QStringView text, int paragraph)
{
    int filled = 0;
    forEachParagraph(text, [&](int n, QStringView p) {
        if (n >= paragraph)
            return false;
        filled += !isBlankParagraph(p);
        return true;
    });
    return filled;
}

// The paragraph that has `filled` paragraphs with text before it and text of its own; the last
// paragraph when there are not that many.
int paragraphAfterFilled(QStringView text, int filled)
{
    int found = 0;
    forEachParagraph(text, [&](int n, QStringView p) {
        found = n;
        return isBlankParagraph(p) || filled-- > 0;
    });
    return found;
}

} // namespace

EditorControl::ViewTop EditorControl::viewTop() const
{
    // The view's top is already laid out, so finding its paragraph costs no layout.
    const QTextDocument *d = doc();
    QAbstractTextDocumentLayout *layout = d->documentLayout();
    const int y = m_edit->verticalScrollBar()->value();
    // Inside the document's margin, not on it: a fuzzy hit in the top margin may answer with a
    // paragraph far down the text.
    const qreal margin = d->documentMargin();
    const int position = std::max(layout->hitTest(QPointF(margin + 1, std::max<qreal>(y, margin) + 1), Qt::FuzzyHit), 0);
    return {position, y - int(layout->blockBoundingRect(d->findBlock(position)).top())};
}

EditorControl::Place EditorControl::place() const
{
    Place p;
    const QTextDocument *d = doc();
    p.paragraphs = d->blockCount();
    const QTextCursor c = m_edit->textCursor();
    const QTextBlock caretBlock = c.block();
    p.caretParagraph = caretBlock.blockNumber();
    p.caretColumn = c.position() - caretBlock.position();
    const ViewTop top = viewTop();
    p.topParagraph = d->findBlock(top.position).blockNumber();
    p.topOffset = top.offset; // below zero: the view starts in the margin above the paragraph
    p.caretFilledBefore = filledBefore(m_shadow, p.caretParagraph);
    p.topFilledBefore = filledBefore(m_shadow, p.topParagraph);
    return p;
}

void EditorControl::restorePlace(const Place &p)
{
    WriteScope scope(*this);
    QTextDocument *d = doc();
    // The same number of paragraphs: the same paragraphs, changed in place. Otherwise blank ones came
    // or went, and the paragraph is the one with as many paragraphs of text before it.
    const bool sameParagraphs = p.paragraphs == d->blockCount();
    const auto paragraph = [&](int number, int filled) {
        return d->findBlockByNumber(sameParagraphs ? std::clamp(number, 0, d->blockCount() - 1)
                                                   : paragraphAfterFilled(m_shadow, filled));
    };
    const QTextBlock caretBlock = paragraph(p.caretParagraph, p.caretFilledBefore);
    int column = std::clamp(p.caretColumn, 0, caretBlock.length() - 1);
    if (column > 0 && d->characterAt(caretBlock.position() + column).isLowSurrogate())
        --column;
    const int caret = caretBlock.position() + column;
    setDocSelection(caret, caret);
    // Only the text above the view's top is laid out to find where it is now; the rest follows in
    // the layout's own steps.
    QAbstractTextDocumentLayout *layout = d->documentLayout();
    const QTextBlock top = paragraph(p.topParagraph, p.topFilledBefore);
    const QRectF rect = layout->blockBoundingRect(top);
    const int y = std::max(0, int(std::ceil(rect.top())) + std::min(p.topOffset, std::max(int(rect.height()) - 1, 0)));
    refreshScrollRange();
    m_edit->verticalScrollBar()->setValue(y);
}

bool EditorControl::replaceKeepingPlace(int start, int length, const QString &text)
{
    const Place before = place();
    const int from = toDocumentPosition(start);
    const int to = toDocumentPosition(toModelPosition(from) + std::max(length, 0));
    if (!editAllowed(from, to))
        return false;
    WriteScope scope(*this, true);
    m_pendingKeepsPlace = true;
    QTextDocument *d = doc();
    QTextCursor c(d);
    // Inside the edit block the cursor does not ask the layout where its end is, which for a change
    // of the whole text would lay out all of it.
    c.beginEditBlock();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat fmt = c.charFormat();
    fmt.clearProperty(richtext::ProtectedProperty);
    {
        // A large change would be laid out whole before the edit returns; restorePlace then lays out
        // just what lies above the view.
        const bool large = qint64(std::max(to - from, int(text.size()))) * 20 > d->characterCount();
        const LayoutPause pause(*this, large, LayoutPause::LeaveView);
        c.removeSelectedText();
        c.insertText(rawFromModel(text), fmt);
        c.endEditBlock();
        // The widget's caret was carried to the end of the new text; moving it from there once the
        // layout runs again would lay out everything up to there. The top costs nothing.
        if (pause.active())
            setDocSelection(0, 0);
    }
    restorePlace(before);
    return true;
}

bool EditorControl::replaceManyKeepingPlace(const QList<document::TextEdit> &edits)
{
    const std::optional<QList<document::TextEdit>> patch = document::ascendingPatch(edits);
    if (!patch)
        return false;
    for (const document::TextEdit &e : *patch) {
        if (e.pos < 0 || e.pos + e.removed.size() > m_shadow.size()
            || QStringView(m_shadow).sliced(e.pos, e.removed.size()) != e.removed)
            return false;
    }
    if (patch->isEmpty())
        return true;
    if (patch->size() == 1)
        return replaceKeepingPlace(patch->front().pos, int(patch->front().removed.size()), patch->front().inserted);
    qsizetype changed = 0;
    for (const document::TextEdit &e : *patch)
        changed += e.removed.size() + e.inserted.size();
    if (changed * 4 >= m_shadow.size() && m_plainDoc && m_plainDoc == doc() && viewLayout()
        && doc()->allFormats().size() == m_plainFormats && rebuildKeepingPlace(*patch))
        return true;
    struct Span {
        int from;
        int to;
    };
    std::vector<Span> spans;
    spans.reserve(patch->size());
    qsizetype inserted = 0;
    // Each paragraph break before a position is one character shorter in the document than its
    // CR LF in the model, so one walk over the text maps the ascending replacements.
    const auto splitsBreak = [this](qsizetype pos) {
        return pos > 0 && pos < m_shadow.size() && m_shadow.at(pos - 1) == u'\r' && m_shadow.at(pos) == u'\n';
    };
    qsizetype scanned = 0;
    int breaks = 0;
    // Most texts never had protected text; asking each of many small replacements would cost more
    // than making them.
    const bool guarded = hasProtectedFormats();
    for (const document::TextEdit &e : *patch) {
        breaks += int(QStringView(m_shadow).sliced(scanned, e.pos - scanned).count(u'\n'));
        scanned = e.pos;
        int from = e.pos - breaks;
        int to = from + int(e.removed.size() - e.removed.count(u'\n'));
        if (splitsBreak(e.pos) || splitsBreak(e.pos + e.removed.size())) {
            from = toDocumentPosition(e.pos);
            to = toDocumentPosition(toModelPosition(from) + int(e.removed.size()));
        }
        if (guarded && !editAllowed(from, to))
            return false;
        spans.push_back({from, to});
        inserted += e.inserted.size();
    }
    const Place before = place();
    WriteScope scope(*this, true);
    m_pendingKeepsPlace = true;
    QTextDocument *d = doc();
    // A replacement of much text (a sorted novel is one) is made in parts cut at paragraph breaks,
    // so the view layout can paint between them; each part replaces a stretch of the old text with
    // a stretch of the new, and together they make the replacement.
    struct Part {
        int from;
        int to;
        QString raw;
        qsizetype edit; // the replacement it belongs to
    };
    ViewLayout *layout = viewLayout();
    std::vector<Part> parts;
    parts.reserve(patch->size());
    constexpr qsizetype kPart = 64 * 1024;
    for (qsizetype k = 0; k < patch->size(); ++k) {
        const QString raw = rawFromModel((*patch)[k].inserted);
        const auto [from, to] = spans[size_t(k)];
        const qsizetype n = std::max((raw.size() + kPart - 1) / kPart, qsizetype(to - from + kPart - 1) / kPart);
        if (n <= 1 || !layout) {
            parts.push_back({from, to, raw, k});
            continue;
        }
        int at = from;
        qsizetype taken = 0;
        for (qsizetype i = 1; i <= n; ++i) {
            int cut = to;
            qsizetype rawCut = raw.size();
            if (i < n) {
                // At a paragraph start in the old text, after a line end in the new.
                cut = std::max(d->findBlock(from + int((to - from) * i / n)).position(), at);
                const qsizetype lf = raw.indexOf(u'\n', std::max(taken, raw.size() * i / n));
                rawCut = lf < 0 ? raw.size() : lf + 1;
            }
            parts.push_back({at, cut, raw.mid(taken, rawCut - taken), k});
            at = cut;
            taken = rawCut;
        }
    }
    // Which paragraphs each replacement of a batch takes and how many it leaves, taken from the last
    // to the first just before it is made, so the layout keeps the measured heights of all the others.
    std::vector<ViewLayout::Span> taken;
    std::vector<int> grows;
    const auto take = [&](const Part &part) {
        const int first = d->findBlock(part.from).blockNumber();
        const int last = d->findBlock(part.to).blockNumber();
        taken.push_back({first, last, 0});
        grows.push_back(paragraphBreaks(part.raw) - (last - first));
    };
    const auto expect = [&] {
        std::vector<ViewLayout::Span> blocks;
        std::vector<int> grown;
        for (size_t i = taken.size(); i-- > 0;) {
            if (!blocks.empty() && taken[i].first <= blocks.back().last) {
                blocks.back().last = std::max(blocks.back().last, taken[i].last);
                grown.back() += grows[i];
            } else {
                blocks.push_back(taken[i]);
                grown.push_back(grows[i]);
            }
        }
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i].count = blocks[i].last - blocks[i].first + 1 + grown[i];
        layout->expectSpans(std::move(blocks));
        taken.clear();
        grows.clear();
    };
    // The model text is rebuilt on a worker while the document changes; neither changes what the
    // other reads.
    QString rebuilt;
    std::optional<std::jthread> rebuilding;
    rebuilding.emplace([&rebuilt, &patch, this] { rebuilt = document::appliedAscending(m_shadow, *patch); });
    QTextCursor c(d);
    c.beginEditBlock();
    {
        const qint64 span = std::max<qint64>(spans.back().to - spans.front().from, inserted);
        const LayoutPause pause(*this, span * 20 > d->characterCount(), LayoutPause::LeaveView);
        // From the last to the first, so the document positions of the ones still to come hold. The
        // view layout takes them in batches of a few dozen milliseconds and the view is painted
        // between them, so the window never stands still for long; Qt's layout takes them at once.
        constexpr qint64 kBatchMs = 40;
        QElapsedTimer clock;
        clock.start();
        qint64 batchStart = 0;
        m_batchWrite = true;
        QTextCharFormat fmt;
        for (size_t k = parts.size(); k-- > 0;) {
            const Part &part = parts[k];
            if (layout)
                take(part);
            if (k + 1 == parts.size() || parts[k + 1].edit != part.edit) {
                // The whole replacement takes the format its old text ends in, as if made at once.
                const auto [from, to] = spans[size_t(part.edit)];
                c.setPosition(from);
                c.setPosition(to, QTextCursor::KeepAnchor);
                fmt = c.charFormat();
                fmt.clearProperty(richtext::ProtectedProperty);
            }
            c.setPosition(part.from);
            c.setPosition(part.to, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            if (!part.raw.isEmpty())
                c.insertText(part.raw, fmt);
            if (layout && k > 0 && clock.elapsed() - batchStart >= kBatchMs) {
                expect();
                c.endEditBlock();
                m_edit->viewport()->repaint();
                batchStart = clock.elapsed();
                c.beginEditBlock();
            }
        }
        if (layout)
            expect();
        c.endEditBlock();
        m_batchWrite = false;
        if (pause.active())
            setDocSelection(0, 0);
    }
    rebuilding.reset();
    m_shadow = std::move(rebuilt);
    for (qsizetype k = patch->size() - 1; k >= 0; --k)
        m_pendingEdits.append((*patch)[k]);
    m_touched = true;
    restorePlace(before);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Protection

bool EditorControl::protectedAt(int docPos) const
{
    const QTextDocument *d = doc();
    if (docPos < 0 || docPos >= d->characterCount() - 1)
        return false;
    const QTextBlock block = d->findBlock(docPos);
    if (docPos == block.position() + block.length() - 1) {
        // A paragraph break carries the character format of the paragraph after it.
        const QTextBlock next = block.next();
        return next.isValid() && hasProtection(next.charFormat());
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (docPos < f.position() + f.length())
            return hasProtection(f.charFormat());
    }
    return false;
}

bool EditorControl::hasProtectedFormats() const
{
    const QList<QTextFormat> formats = doc()->allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) { return hasProtection(f); });
}

bool EditorControl::editAllowed(int from, int to) const
{
    if (from > to)
        std::swap(from, to);
    // Most documents never had protected text; walking every run of a whole novel to learn that
    // would cost more than the edit.
    if (to - from > 4096 && !hasProtectedFormats())
        return true;
    // Inserting is refused only inside a run; at its edges the new text just stands beside it (and
    // does not take its protection, see dropProtectionFromInsertion).
    if (from == to)
        return !(protectedAt(from - 1) && protectedAt(from));
    const QTextDocument *d = doc();
    for (QTextBlock block = d->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() >= to)
                break;
            if (f.position() + f.length() > from && hasProtection(f.charFormat()))
                return false;
        }
        const int separator = block.position() + block.length() - 1;
        if (separator >= from && separator < to && protectedAt(separator))
            return false;
    }
    return true;
}

void EditorControl::dropProtectionFromInsertion()
{
    if (m_edit->textCursor().hasSelection())
        return;
    QTextCharFormat fmt = m_edit->currentCharFormat();
    if (hasProtection(fmt)) {
        fmt.clearProperty(richtext::ProtectedProperty);
        m_edit->setCurrentCharFormat(fmt);
    }
}

// ---------------------------------------------------------------------------------------------------
// Formatting

QFont EditorControl::effectiveFont(const QTextCharFormat &fmt) const
{
    return fmt.font().resolve(doc()->defaultFont());
}

// ---------------------------------------------------------------------------------------------------
// Format changes as history steps. A format setter records the character runs and the paragraph
// formats of the stretch it works on, before and after; runs of one format are kept as one, so
// restyling a whole novel keeps a handful of runs, not one per paragraph.

namespace {

struct CharRun {
    int from = 0; // document positions
    int to = 0;
    int index = -1; // format index, to join runs cheaply while recording
    QTextCharFormat format;
};

struct BlockState {
    int number = 0;
    int index = -1;
    QTextBlockFormat format;
    bool bullet = false;
    // The format an empty paragraph shows its caret and next typing in.
    int charIndex = -1;
    QTextCharFormat charFormat;
};

bool isBulleted(const QTextBlock &b)
{
    const QTextList *list = b.textList();
    return list && list->format().style() == QTextListFormat::ListDisc;
}

QList<CharRun> charRuns(const QTextDocument &doc, int from, int to)
{
    QList<CharRun> runs;
    for (QTextBlock block = doc.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int a = std::max(from, f.position());
            const int b = std::min(to, f.position() + f.length());
            if (a >= b)
                continue;
            // A paragraph break between two runs of one format goes with them.
            if (!runs.isEmpty() && runs.last().index == f.charFormatIndex() && a - runs.last().to <= 1) {
                runs.last().to = b;
                continue;
            }
            runs.append(CharRun{a, b, f.charFormatIndex(), f.charFormat()});
        }
    }
    return runs;
}

QList<BlockState> blockStates(const QTextDocument &doc, int from, int to)
{
    QList<BlockState> states;
    const QTextBlock last = doc.findBlock(to);
    for (QTextBlock b = doc.findBlock(from); b.isValid(); b = b.next()) {
        states.append(BlockState{b.blockNumber(), b.blockFormatIndex(), b.blockFormat(), isBulleted(b), b.charFormatIndex(),
                                 b.charFormat()});
        if (b == last)
            break;
    }
    return states;
}

bool sameRuns(const QList<CharRun> &a, const QList<CharRun> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].from != b[i].from || a[i].to != b[i].to || a[i].index != b[i].index)
            return false;
    }
    return true;
}

} // namespace

struct EditorControl::FormatRecord : document::FormatChange {
    QList<CharRun> runsBefore;
    QList<CharRun> runsAfter;
    QList<BlockState> blocksBefore; // only the paragraphs whose format changed
    QList<BlockState> blocksAfter;
};

// Records the format change of the writes inside it as one step; nested scopes join the outermost.
class EditorControl::FormatScope
{
public:
    // The stretch [from, to) in document positions; by default the selection.
    explicit FormatScope(EditorControl &c, int from = -1, int to = -1)
        : m_c(c)
    {
        if (m_c.m_formatDepth++ > 0)
            return;
        const QTextCursor sel = m_c.m_edit->textCursor();
        m_from = from >= 0 ? from : sel.selectionStart();
        m_to = to >= 0 ? to : sel.selectionEnd();
        m_record = std::make_shared<FormatRecord>();
        m_record->start = m_c.toModelPosition(m_from);
        m_record->length = m_c.toModelPosition(m_to) - m_record->start;
        m_record->runsBefore = charRuns(*m_c.doc(), m_from, m_to);
        m_record->blocksBefore = blockStates(*m_c.doc(), m_from, m_to);
        m_pause.emplace(m_c, LayoutPause::worth(*m_c.doc(), m_to - m_from));
    }
    ~FormatScope()
    {
        if (--m_c.m_formatDepth > 0 || !m_record)
            return;
        FormatRecord &r = *m_record;
        r.runsAfter = charRuns(*m_c.doc(), m_from, m_to);
        QList<BlockState> after = blockStates(*m_c.doc(), m_from, m_to);
        QList<BlockState> before;
        QList<BlockState> changed;
        for (qsizetype i = 0; i < after.size() && i < r.blocksBefore.size(); ++i) {
            const BlockState &b = r.blocksBefore[i];
            const BlockState &a = after[i];
            if (b.index != a.index || b.bullet != a.bullet || b.charIndex != a.charIndex) {
                before.append(b);
                changed.append(a);
            }
        }
        r.blocksBefore = std::move(before);
        r.blocksAfter = std::move(changed);
        if (sameRuns(r.runsBefore, r.runsAfter) && r.blocksAfter.isEmpty())
            return; // nothing the history needs to know
        m_c.m_pendingFormats = std::move(m_record);
    }
    FormatScope(const FormatScope &) = delete;
    FormatScope &operator=(const FormatScope &) = delete;

private:
    EditorControl &m_c;
    int m_from = 0;
    int m_to = 0;
    std::shared_ptr<FormatRecord> m_record;
    std::optional<LayoutPause> m_pause; // given back after the record is taken
};

EditorControl::FormatBatch::FormatBatch(EditorControl &editor)
    : m_write(std::make_unique<WriteScope>(editor))
    , m_format(std::make_unique<FormatScope>(editor))
{
}

EditorControl::FormatBatch::~FormatBatch()
{
    m_format.reset(); // records the step before the write scope hands it on
    m_write.reset();
}

void EditorControl::restoreFormats(const document::FormatChange &change, bool before)
{
    const auto *r = dynamic_cast<const FormatRecord *>(&change);
    if (!r)
        return;
    WriteScope scope(*this);
    const int end = doc()->characterCount() - 1;
    const int from = toDocumentPosition(r->start);
    const LayoutPause pause(*this, LayoutPause::worth(*doc(), toDocumentPosition(r->start + r->length) - from));
    QTextCursor c(doc());
    c.beginEditBlock();
    for (const CharRun &run : before ? r->runsBefore : r->runsAfter) {
        const int a = std::clamp(run.from, 0, end);
        const int b = std::clamp(run.to, 0, end);
        if (a >= b)
            continue;
        c.setPosition(a);
        c.setPosition(b, QTextCursor::KeepAnchor);
        c.setCharFormat(run.format);
    }
    for (const BlockState &state : before ? r->blocksBefore : r->blocksAfter) {
        QTextBlock block = doc()->findBlockByNumber(state.number);
        if (!block.isValid())
            continue;
        QTextCursor bc(block);
        bc.setBlockFormat(state.format);
        bc.setBlockCharFormat(state.charFormat);
        if (state.bullet && !isBulleted(block)) {
            bc.createList(QTextListFormat::ListDisc);
        } else if (!state.bullet && block.textList()) {
            block.textList()->remove(block);
            QTextBlockFormat f = state.format;
            f.setIndent(0);
            bc.setBlockFormat(f);
        }
    }
    c.endEditBlock();
}

// ---------------------------------------------------------------------------------------------------
// Whole formats

format::CharStyle EditorControl::selCharStyle() const
{
    const QColor text = m_edit->palette().color(QPalette::Text);
    const auto styleOf = [&](const QTextCharFormat &f) {
        const QFont font = effectiveFont(f);
        format::CharStyle s;
        s.fontName = font.family();
        s.fontSize = font.pointSizeF();
        s.color = f.foreground().style() == Qt::NoBrush ? text : f.foreground().color();
        s.bold = font.bold();
        s.italic = font.italic();
        s.underline = font.underline();
        s.strikeOut = font.strikeOut();
        double percent = f.baselineOffset();
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            percent = f.superScriptBaseline();
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            percent = -f.subScriptBaseline();
        s.charOffset = int(std::lround(percent / 100.0 * font.pointSizeF() * kTwipsPerPoint));
        return s;
    };
    const QTextCursor c = m_edit->textCursor();
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    std::optional<format::CharStyle> style;
    int lastIndex = -1;
    for (QTextBlock block = doc()->findBlock(from); from < to && block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() >= to)
                break;
            if (f.position() + f.length() <= from || f.charFormatIndex() == lastIndex)
                continue;
            lastIndex = f.charFormatIndex();
            const format::CharStyle s = styleOf(f.charFormat());
            style = style ? format::merged(*style, s) : s;
        }
    }
    if (!style) // nothing selected, or only paragraph breaks
        style = styleOf(m_edit->currentCharFormat());
    return *style;
}

void EditorControl::setSelCharStyle(const format::CharStyle &s)
{
    WriteScope scope(*this);
    FormatScope record(*this);
    QTextCharFormat fmt;
    if (s.fontName)
        fmt.setFontFamilies({*s.fontName});
    if (s.fontSize && *s.fontSize > 0)
        fmt.setFontPointSize(*s.fontSize);
    if (s.color)
        fmt.setForeground(*s.color);
    if (s.bold)
        fmt.setFontWeight(*s.bold ? QFont::Bold : QFont::Normal);
    if (s.italic)
        fmt.setFontItalic(*s.italic);
    if (s.underline)
        fmt.setFontUnderline(*s.underline);
    if (s.strikeOut)
        fmt.setFontStrikeOut(*s.strikeOut);
    // Offsets are kept relative to the size; a new size must not move raised text.
    QList<std::pair<CharRun, int>> raised;
    const QTextCursor sel = m_edit->textCursor();
    if (s.fontSize && !s.charOffset && sel.hasSelection()) {
        for (const CharRun &run : charRuns(*doc(), sel.selectionStart(), sel.selectionEnd())) {
            if (run.format.baselineOffset() != 0) {
                const double points = run.format.baselineOffset() / 100.0 * effectiveFont(run.format).pointSizeF();
                raised.append({run, int(std::lround(points * kTwipsPerPoint))});
            }
        }
    }
    if (!fmt.properties().isEmpty())
        mergeChar(fmt);
    for (const auto &[run, twips] : raised)
        applyCharOffset(run.from, run.to, twips);
    if (s.charOffset)
        setSelCharOffset(*s.charOffset);
}

format::ParaStyle EditorControl::selParaStyle() const
{
    return format::ParaStyle{selIndent(), selHangingIndent(), selRightIndent(), selAlignment(), selBullet()};
}

void EditorControl::setSelParaStyle(const format::ParaStyle &s)
{
    WriteScope scope(*this);
    FormatScope record(*this);
    if (s.indent)
        setSelIndent(*s.indent);
    if (s.hangingIndent)
        setSelHangingIndent(*s.hangingIndent);
    if (s.rightIndent)
        setSelRightIndent(*s.rightIndent);
    if (s.alignment)
        setSelAlignment(*s.alignment);
    if (s.bullet)
        setSelBullet(*s.bullet);
}

void EditorControl::setPlainTextLook(const QColor &color, int indentTwips)
{
    m_plainColor = color;
    m_plainIndent = indentTwips;
}


// The one value get() gives every character of the selection, nullopt when they differ; with
// nothing selected, the value of the format typing would use.
template<typename T, typename Get>
std::optional<T> EditorControl::charValue(Get get) const
{
    const QTextCursor c = m_edit->textCursor();
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    std::optional<T> value;
    if (from < to) {
        for (QTextBlock block = doc()->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.position() >= to)
                    break;
                if (f.position() + f.length() <= from)
                    continue;
                const T v = get(f.charFormat());
                if (!value)
                    value = v;
                else if (!(*value == v))
                    return std::nullopt;
            }
        }
    }
    if (!value) // nothing selected, or only paragraph breaks
        value = get(m_edit->currentCharFormat());
    return value;
}

template<typename T, typename Get>
std::optional<T> EditorControl::blockValue(Get get) const
{
    const QTextCursor c = m_edit->textCursor();
    const QTextBlock last = doc()->findBlock(c.selectionEnd());
    std::optional<T> value;
    for (QTextBlock block = doc()->findBlock(c.selectionStart()); block.isValid(); block = block.next()) {
        const T v = get(block);
        if (!value)
            value = v;
        else if (!(*value == v))
            return std::nullopt;
        if (block == last)
            break;
    }
    return value;
}

void EditorControl::mergeChar(const QTextCharFormat &fmt)
{
    WriteScope scope(*this);
    FormatScope record(*this);
    QTextCursor c = m_edit->textCursor();
    if (c.hasSelection())
        c.mergeCharFormat(fmt);
    else
        m_edit->mergeCurrentCharFormat(fmt);
}

template<typename Change>
void EditorControl::changeBlocks(Change change)
{
    WriteScope scope(*this);
    FormatScope record(*this);
    const QTextCursor sel = m_edit->textCursor();
    const QTextBlock last = doc()->findBlock(sel.selectionEnd());
    QTextCursor c(doc());
    c.beginEditBlock();
    for (QTextBlock block = doc()->findBlock(sel.selectionStart()); block.isValid(); block = block.next()) {
        QTextBlockFormat fmt = block.blockFormat();
        change(fmt);
        c.setPosition(block.position());
        c.setBlockFormat(fmt);
        if (block == last)
            break;
    }
    c.endEditBlock();
}

std::optional<QString> EditorControl::selFontName() const
{
    return charValue<QString>([this](const QTextCharFormat &f) { return effectiveFont(f).family(); });
}

void EditorControl::setSelFontName(const QString &family)
{
    QTextCharFormat fmt;
    fmt.setFontFamilies({family});
    mergeChar(fmt);
}

std::optional<double> EditorControl::selFontSize() const
{
    return charValue<double>([this](const QTextCharFormat &f) { return effectiveFont(f).pointSizeF(); });
}

void EditorControl::setSelFontSize(double points)
{
    if (points <= 0)
        return;
    format::CharStyle s;
    s.fontSize = points;
    setSelCharStyle(s); // keeps raised text where it was
}

void EditorControl::stepSelFontSizes(const std::function<std::optional<double>(double)> &step)
{
    WriteScope scope(*this);
    FormatScope record(*this);
    const QTextCursor sel = m_edit->textCursor();
    const auto resized = [&](const QTextCharFormat &current) -> std::optional<QTextCharFormat> {
        const double size = effectiveFont(current).pointSizeF();
        const std::optional<double> points = size > 0 ? step(size) : std::nullopt;
        if (!points || *points <= 0)
            return std::nullopt;
        QTextCharFormat fmt;
        fmt.setFontPointSize(*points);
        // The offset is a percentage of the size; the same raise in points needs a new percentage.
        if (current.baselineOffset() != 0)
            fmt.setBaselineOffset(current.baselineOffset() * size / *points);
        return fmt;
    };
    if (!sel.hasSelection()) {
        if (const auto fmt = resized(m_edit->currentCharFormat()))
            m_edit->mergeCurrentCharFormat(*fmt);
        return;
    }
    const QList<CharRun> runs = charRuns(*doc(), sel.selectionStart(), sel.selectionEnd());
    QTextCursor c(doc());
    c.beginEditBlock();
    for (const CharRun &run : runs) {
        const auto fmt = resized(run.format);
        if (!fmt)
            continue;
        c.setPosition(run.from);
        c.setPosition(run.to, QTextCursor::KeepAnchor);
        c.mergeCharFormat(*fmt);
    }
    // An empty paragraph has no run; its caret format is what typing there gets.
    for (QTextBlock block = doc()->findBlock(sel.selectionStart()); block.isValid() && block.position() <= sel.selectionEnd();
         block = block.next()) {
        if (block.length() > 1)
            continue;
        if (const auto fmt = resized(block.charFormat())) {
            c.setPosition(block.position());
            c.mergeBlockCharFormat(*fmt);
        }
    }
    c.endEditBlock();
}

std::optional<QColor> EditorControl::selColor() const
{
    const QColor text = m_edit->palette().color(QPalette::Text);
    return charValue<QColor>([text](const QTextCharFormat &f) {
        return f.foreground().style() == Qt::NoBrush ? text : f.foreground().color();
    });
}

void EditorControl::setSelColor(const QColor &color)
{
    QTextCharFormat fmt;
    fmt.setForeground(color);
    mergeChar(fmt);
}

void EditorControl::colorRanges(const QList<std::pair<int, int>> &ranges, const QColor &color)
{
    if (ranges.isEmpty())
        return;
    WriteScope scope(*this);
    QTextCharFormat fmt;
    fmt.setForeground(color);
    // One edit block: the layout is redone once for all ranges, not once per range.
    QTextCursor c(doc());
    c.beginEditBlock();
    for (const auto &[start, length] : ranges) {
        c.setPosition(toDocumentPosition(start));
        c.setPosition(toDocumentPosition(start + length), QTextCursor::KeepAnchor);
        c.mergeCharFormat(fmt);
    }
    c.endEditBlock();
    const auto &[lastStart, lastLength] = ranges.last();
    select(lastStart, lastLength);
}

std::optional<bool> EditorControl::selBold() const
{
    return charValue<bool>([this](const QTextCharFormat &f) { return effectiveFont(f).bold(); });
}

void EditorControl::setSelBold(bool on)
{
    QTextCharFormat fmt;
    fmt.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeChar(fmt);
}

std::optional<bool> EditorControl::selItalic() const
{
    return charValue<bool>([this](const QTextCharFormat &f) { return effectiveFont(f).italic(); });
}

void EditorControl::setSelItalic(bool on)
{
    QTextCharFormat fmt;
    fmt.setFontItalic(on);
    mergeChar(fmt);
}

std::optional<bool> EditorControl::selUnderline() const
{
    return charValue<bool>([this](const QTextCharFormat &f) { return effectiveFont(f).underline(); });
}

void EditorControl::setSelUnderline(bool on)
{
    QTextCharFormat fmt;
    fmt.setFontUnderline(on);
    mergeChar(fmt);
}

std::optional<bool> EditorControl::selStrikeThru() const
{
    return charValue<bool>([this](const QTextCharFormat &f) { return effectiveFont(f).strikeOut(); });
}

void EditorControl::setSelStrikeThru(bool on)
{
    QTextCharFormat fmt;
    fmt.setFontStrikeOut(on);
    mergeChar(fmt);
}

// baselineOffset is a percentage of the font size; kept as a double, it gives the twips back exactly.
// Qt's superscript and subscript alignments would shrink the glyphs too, which a character offset
// does not.
std::optional<int> EditorControl::selCharOffset() const
{
    return charValue<int>([this](const QTextCharFormat &f) {
        double percent = f.baselineOffset();
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            percent = f.superScriptBaseline();
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            percent = -f.subScriptBaseline();
        const double points = percent / 100.0 * effectiveFont(f).pointSizeF();
        return int(std::lround(points * kTwipsPerPoint));
    });
}

void EditorControl::setSelCharOffset(int twips)
{
    WriteScope scope(*this);
    const QTextCursor sel = m_edit->textCursor();
    if (!sel.hasSelection()) {
        m_edit->mergeCurrentCharFormat(offsetFormat(m_edit->currentCharFormat(), twips));
        return;
    }
    applyCharOffset(sel.selectionStart(), sel.selectionEnd(), twips);
}

void EditorControl::setTextCharOffset(int twips)
{
    WriteScope scope(*this);
    const int end = doc()->characterCount() - 1;
    FormatScope record(*this, 0, end);
    applyCharOffset(0, end, twips);
    // Qt's layout does not make a line taller for raised characters, as the rich-text control
    // did; the same height goes between the lines instead, so the raise still widens the spacing.
    QTextCursor c(doc());
    c.beginEditBlock();
    for (QTextBlock block = doc()->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat fmt = block.blockFormat();
        if (twips > 0)
            fmt.setLineHeight(pixelsFromTwips(twips), QTextBlockFormat::LineDistanceHeight);
        else
            fmt.setLineHeight(0, QTextBlockFormat::SingleHeight);
        if (fmt == block.blockFormat())
            continue;
        c.setPosition(block.position());
        c.setBlockFormat(fmt);
    }
    c.endEditBlock();
}

QTextCharFormat EditorControl::offsetFormat(const QTextCharFormat &current, int twips) const
{
    QTextCharFormat fmt;
    const double size = effectiveFont(current).pointSizeF();
    fmt.setVerticalAlignment(QTextCharFormat::AlignNormal);
    fmt.setBaselineOffset(size > 0 ? twips / kTwipsPerPoint / size * 100.0 : 0.0);
    return fmt;
}

void EditorControl::applyCharOffset(int from, int to, int twips)
{
    FormatScope record(*this, from, to);
    // Runs of different sizes need different percentages for the same raise; runs of one format
    // (a whole plain novel) take one merge.
    const QList<CharRun> runs = charRuns(*doc(), from, to);
    QTextCursor c(doc());
    c.beginEditBlock();
    for (const CharRun &run : runs) {
        c.setPosition(run.from);
        c.setPosition(run.to, QTextCursor::KeepAnchor);
        c.mergeCharFormat(offsetFormat(run.format, twips));
    }
    c.endEditBlock();
}

// Qt places the first line at leftMargin + textIndent and the others at leftMargin; the control's
// indent is where the first line starts and its hanging indent how far right of that the others do.
std::optional<int> EditorControl::selIndent() const
{
    return blockValue<int>([](const QTextBlock &b) {
        const QTextBlockFormat f = b.blockFormat();
        return twipsFromPixels(f.leftMargin() + f.textIndent());
    });
}

void EditorControl::setSelIndent(int twips)
{
    changeBlocks([twips](QTextBlockFormat &f) {
        const qreal hanging = -f.textIndent();
        f.setLeftMargin(pixelsFromTwips(twips) + hanging);
    });
}

std::optional<int> EditorControl::selHangingIndent() const
{
    return blockValue<int>([](const QTextBlock &b) { return twipsFromPixels(-b.blockFormat().textIndent()); });
}

void EditorControl::setSelHangingIndent(int twips)
{
    changeBlocks([twips](QTextBlockFormat &f) {
        const qreal indent = f.leftMargin() + f.textIndent();
        const qreal hanging = pixelsFromTwips(twips);
        f.setTextIndent(-hanging);
        f.setLeftMargin(indent + hanging);
    });
}

std::optional<int> EditorControl::selRightIndent() const
{
    return blockValue<int>([](const QTextBlock &b) { return twipsFromPixels(b.blockFormat().rightMargin()); });
}

void EditorControl::setSelRightIndent(int twips)
{
    changeBlocks([twips](QTextBlockFormat &f) { f.setRightMargin(pixelsFromTwips(twips)); });
}

std::optional<int> EditorControl::selAlignment() const
{
    return blockValue<int>([](const QTextBlock &b) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignJustify)
            return 3;
        if (a & Qt::AlignHCenter)
            return 2;
        if (a & (Qt::AlignRight | Qt::AlignTrailing))
            return 1;
        return 0;
    });
}

void EditorControl::setSelAlignment(int alignment)
{
    Qt::Alignment a = Qt::AlignLeft;
    switch (alignment) {
    case 1: a = Qt::AlignRight; break;
    case 2: a = Qt::AlignHCenter; break;
    case 3: a = Qt::AlignJustify; break;
    default: break;
    }
    changeBlocks([a](QTextBlockFormat &f) { f.setAlignment(a); });
}

std::optional<bool> EditorControl::selBullet() const
{
    return blockValue<bool>([](const QTextBlock &b) {
        const QTextList *list = b.textList();
        return list && list->format().style() == QTextListFormat::ListDisc;
    });
}

void EditorControl::setSelBullet(bool on)
{
    WriteScope scope(*this);
    FormatScope record(*this);
    const QTextCursor sel = m_edit->textCursor();
    QTextCursor c(doc());
    c.setPosition(sel.selectionStart());
    c.setPosition(sel.selectionEnd(), QTextCursor::KeepAnchor);
    c.beginEditBlock();
    if (on) {
        c.createList(QTextListFormat::ListDisc);
    } else {
        const QTextBlock last = doc()->findBlock(sel.selectionEnd());
        for (QTextBlock block = doc()->findBlock(sel.selectionStart()); block.isValid(); block = block.next()) {
            if (QTextList *list = block.textList()) {
                list->remove(block);
                QTextCursor bc(block);
                QTextBlockFormat fmt = block.blockFormat();
                fmt.setIndent(0);
                bc.setBlockFormat(fmt);
            }
            if (block == last)
                break;
        }
    }
    c.endEditBlock();
}

std::optional<bool> EditorControl::selProtected() const
{
    return charValue<bool>([](const QTextCharFormat &f) { return hasProtection(f); });
}

void EditorControl::setSelProtected(bool on)
{
    QTextCharFormat fmt;
    fmt.setProperty(richtext::ProtectedProperty, on);
    mergeChar(fmt);
}

// ---------------------------------------------------------------------------------------------------
// The control as a whole

QFont EditorControl::font() const
{
    return m_edit->font();
}

void EditorControl::setFont(const QFont &font)
{
    m_edit->setFont(font); // the widget hands it on as the document's default font
    m_lines.valid = false;
}

QColor EditorControl::backColor() const
{
    return m_backColor;
}

void EditorControl::setBackColor(const QColor &color)
{
    m_backColor = color;
    applyPalette();
}

void EditorControl::applyPalette()
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, m_backColor);
    if (m_selectionHidden) {
        p.setColor(QPalette::Highlight, m_backColor);
        p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
    } else {
        const QPalette standard = QApplication::palette(m_edit);
        p.setColor(QPalette::Highlight, standard.color(QPalette::Highlight));
        p.setColor(QPalette::HighlightedText, standard.color(QPalette::HighlightedText));
    }
    m_edit->setPalette(p);
}

int EditorControl::rightMargin() const
{
    return m_rightMargin;
}

void EditorControl::setRightMargin(int twips)
{
    m_rightMargin = std::max(twips, 0);
    if (m_rightMargin == WrapAtWindowEdge) {
        m_edit->setLineWrapMode(QTextEdit::WidgetWidth);
    } else if (m_rightMargin >= NoWrap) {
        m_edit->setLineWrapMode(QTextEdit::NoWrap);
    } else {
        m_edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
        m_edit->setLineWrapColumnOrWidth(std::max(1, int(std::lround(pixelsFromTwips(m_rightMargin)))));
    }
    m_lines.valid = false;
}

bool EditorControl::locked() const
{
    return m_edit->isReadOnly();
}

void EditorControl::setLocked(bool locked)
{
    m_edit->setReadOnly(locked);
    // A locked control still shows the caret and lets the keyboard select, as the rich-text one does.
    if (locked)
        m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// ---------------------------------------------------------------------------------------------------
// Files

document::CodePage EditorControl::fileCodePage() const
{
    return m_codePage;
}

void EditorControl::setFileCodePage(document::CodePage cp)
{
    m_codePage = cp;
    m_form = document::newDocumentForm(cp);
}

bool EditorControl::loadFile(const QString &path, int type)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    if (type == PlainTextFile) {
        const QString text = document::decode(bytes, m_codePage);
        WriteScope scope(*this, true);
        replacePlainText(text);
        return true;
    }
    return loadRtf(bytes);
}

bool EditorControl::loadRtf(QByteArrayView bytes)
{
    if (!richtext::rtf::looksLikeRtf(bytes))
        return false;
    // Read into a document of its own, so that a file that turns out unreadable leaves ours alone.
    auto fresh = std::make_unique<QTextDocument>();
    fresh->setUndoRedoEnabled(false);
    fresh->setDefaultFont(m_edit->font());
    QStringList lost;
    if (!richtext::rtf::read(bytes, *fresh, &lost))
        return false;
    WriteScope scope(*this, true);
    adoptDocument(fresh.release());
    m_lostOnLoad = lost;
    return true;
}

QByteArray EditorControl::fileBytes(int type) const
{
    if (type == PlainTextFile) {
        // Plain text keeps no pictures or objects: their placeholder characters are dropped. A table
        // is written a row to a line, its cells separated by tabs.
        QString plain = doc()->rootFrame()->childFrames().isEmpty() ? text() : richtext::plainDocumentText(*doc());
        plain.remove(QChar::ObjectReplacementCharacter);
        return document::encodeText(plain, m_form);
    }
    return richtext::rtf::write(*doc());
}

int EditorControl::saveFileError(const QString &path, int type) const
{
    return document::atomicWrite(path, fileBytes(type));
}

bool EditorControl::saveFile(const QString &path, int type) const
{
    return saveFileError(path, type) == 0;
}

// ---------------------------------------------------------------------------------------------------
// Searching and spans

int EditorControl::find(const QString &what, int start, int end, FindOptions options)
{
    const QString all = text();
    const int length = int(all.size());
    start = std::max(start, 0);
    if (end < 0 || end > length)
        end = length;
    if (what.isEmpty() || start >= end || what.size() > end - start)
        return -1;

    const QStringView range = QStringView(all).mid(start, end - start);
    const Qt::CaseSensitivity cs = options.testFlag(MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool reverse = options.testFlag(Reverse);
    qsizetype from = reverse ? range.size() - what.size() : 0;
    for (;;) {
        const qsizetype i = reverse ? range.lastIndexOf(what, from, cs) : range.indexOf(what, from, cs);
        if (i < 0)
            return -1;
        if (!options.testFlag(WholeWord) || isWholeWord(all, start + i, what.size())) {
            select(start + int(i), int(what.size()));
            return start + int(i);
        }
        from = reverse ? i - 1 : i + 1;
        if (from < 0)
            return -1;
    }
}

namespace {

struct CharSet {
    explicit CharSet(const QString &chars)
    {
        for (QChar c : chars)
            bits.set(c.unicode());
    }
    bool contains(QChar c) const { return bits.test(c.unicode()); }
    std::bitset<0x10000> bits;
};

} // namespace

void EditorControl::span(const QString &chars, bool forward, bool negate)
{
    const QString all = text();
    const auto set = std::make_unique<CharSet>(chars);
    const int start = selStart();
    const int end = start + selLength();
    // negate false: run over the members; negate true: run over everything else.
    const auto runs = [&](QChar c) { return set->contains(c) != negate; };
    WriteScope scope(*this);
    if (forward) {
        int p = end;
        while (p < all.size() && runs(all[p]))
            ++p;
        setDocSelection(toDocumentPosition(start), toDocumentPosition(p));
    } else {
        int p = start;
        while (p > 0 && runs(all[p - 1]))
            --p;
        setDocSelection(toDocumentPosition(end), toDocumentPosition(p));
    }
}

void EditorControl::upTo(const QString &chars, bool forward, bool negate)
{
    const QString all = text();
    const auto set = std::make_unique<CharSet>(chars);
    const int start = selStart();
    const int end = start + selLength();
    const auto stops = [&](QChar c) { return set->contains(c) != negate; };
    int p = forward ? end : start;
    if (forward) {
        while (p < all.size() && !stops(all[p]))
            ++p;
    } else {
        while (p > 0 && !stops(all[p - 1]))
            --p;
    }
    WriteScope scope(*this);
    const int at = toDocumentPosition(p);
    setDocSelection(at, at);
}

// ---------------------------------------------------------------------------------------------------
// Display lines

int EditorControl::blockLineCount(const QTextBlock &block) const
{
    if (const ViewLayout *view = viewLayout(); view && view->isLong(block.blockNumber()))
        return view->lineCount(block.blockNumber());
    const QTextLayout *layout = block.layout();
    int n = layout ? layout->lineCount() : 0;
    if (n == 0) {
        // Not reached by the layout yet: asking for the block's rectangle lays it out.
        doc()->documentLayout()->blockBoundingRect(block);
        n = layout ? layout->lineCount() : 0;
    }
    return std::max(n, 1);
}

void EditorControl::ensureLineMap() const
{
    QTextDocument *d = doc();
    if (m_lines.valid && m_lines.doc == d && m_lines.textWidth == d->textWidth()
        && m_lines.font == d->defaultFont())
        return;
    std::vector<int> &first = m_lines.firstLine;
    first.assign(size_t(d->blockCount()) + 1, 0);
    int total = 0;
    size_t b = 0;
    if (ViewLayout *layout = viewLayout()) {
        // Measuring keeps no lines, so this costs no more memory than the view itself.
        layout->measureAll();
        for (; b + 1 < first.size(); ++b) {
            first[b] = total;
            total += layout->lineCount(int(b));
        }
    } else {
        // After a large edit QTextEdit lays the document out in steps from a timer; asking for the
        // size finishes that at once.
        d->documentLayout()->documentSize();
        for (QTextBlock block = d->begin(); block.isValid(); block = block.next(), ++b) {
            first[b] = total;
            total += blockLineCount(block);
        }
    }
    first[b] = total;
    m_lines.valid = true;
    m_lines.doc = d;
    m_lines.textWidth = d->textWidth();
    m_lines.font = d->defaultFont();
}

bool EditorControl::layoutCatchesUp() const
{
    return viewLayout() != nullptr;
}

bool EditorControl::layoutComplete() const
{
    // The paragraphs just edited are measured as soon as they are drawn; a few of them cost nothing
    // to measure now, so the display lines count as known.
    if (const ViewLayout *layout = viewLayout())
        return layout->unmeasured() <= 256;
    const QTextBlock last = doc()->lastBlock();
    return last.isValid() && last.layout() && last.layout()->lineCount() > 0;
}

int EditorControl::lineCount() const
{
    ensureLineMap();
    return m_lines.firstLine.back();
}

namespace {

QTextLine layoutLineAt(const QTextBlock &block, int docPos)
{
    const QTextLayout *layout = block.layout();
    return layout ? ViewLayout::lineOfPosition(layout, docPos - block.position()) : QTextLine();
}

} // namespace

// A display line, from the paragraph's layout or, in a long paragraph, from the view layout's piece.
struct EditorControl::Line : ViewLayout::Line {
    Line() = default;
    Line(const ViewLayout::Line &l)
        : ViewLayout::Line(l)
    {
    }
    Line(const QTextLine &l)
    {
        if (!l.isValid())
            return;
        valid = true;
        start = l.textStart();
        length = l.textLength();
        number = l.lineNumber();
        y = l.y();
        height = l.height();
    }
};

EditorControl::Line EditorControl::lineOfPosition(const QTextBlock &block, int docPos) const
{
    if (const ViewLayout *view = viewLayout(); view && view->isLong(block.blockNumber()))
        return view->longLineAt(block, docPos - block.position());
    blockLineCount(block);
    return layoutLineAt(block, docPos);
}

EditorControl::Line EditorControl::lineOfIndex(const QTextBlock &block, int index) const
{
    if (const ViewLayout *view = viewLayout(); view && view->isLong(block.blockNumber()))
        return view->longLine(block, index);
    blockLineCount(block); // the view layout keeps lines only near the view
    const QTextLayout *layout = block.layout();
    return layout ? Line(layout->lineAt(index)) : Line();
}

// Where a display line lies: its block and its line (invalid when the block has none).
struct EditorControl::LinePlace {
    QTextBlock block;
    Line line;
    int firstLineOfBlock = 0;
    int start() const; // document position of its first character
    int number() const;
};

EditorControl::LinePlace EditorControl::placeOfLine(int line) const
{
    const std::vector<int> &first = m_lines.firstLine;
    const int b = int(std::upper_bound(first.begin(), first.end(), line) - first.begin()) - 1;
    LinePlace place;
    place.block = doc()->findBlockByNumber(b);
    place.firstLineOfBlock = first[size_t(b)];
    place.line = lineOfIndex(place.block, line - place.firstLineOfBlock);
    return place;
}

EditorControl::LinePlace EditorControl::placeOfPosition(int docPos) const
{
    LinePlace place;
    place.block = doc()->findBlock(docPos);
    place.firstLineOfBlock = m_lines.firstLine[size_t(place.block.blockNumber())];
    place.line = lineOfPosition(place.block, docPos);
    return place;
}

int EditorControl::LinePlace::start() const
{
    return block.position() + (line.valid ? line.start : 0);
}

int EditorControl::LinePlace::number() const
{
    return firstLineOfBlock + (line.valid ? line.number : 0);
}

// The line's characters without the line separator that ends it (the layout counts it in).
int EditorControl::lineTextLength(const LinePlace &place) const
{
    if (!place.line.valid)
        return place.block.length() - 1;
    int len = place.line.length;
    if (len > 0 && doc()->characterAt(place.start() + len - 1) == QChar::LineSeparator)
        --len;
    return len;
}

int EditorControl::lineIndex(int line) const
{
    ensureLineMap();
    if (line < 0 || line >= m_lines.firstLine.back())
        return -1;
    const LinePlace place = placeOfLine(line);
    return place.start() + place.block.blockNumber();
}

int EditorControl::lineLength(int pos) const
{
    ensureLineMap();
    return lineTextLength(placeOfPosition(toDocumentPosition(pos)));
}

QString EditorControl::line(int line) const
{
    ensureLineMap();
    if (line < 0 || line >= m_lines.firstLine.back())
        return {};
    const LinePlace place = placeOfLine(line);
    const int len = lineTextLength(place);
    if (len <= 0)
        return {};
    // Lines are mostly read one after the other, so the paragraph's text is kept for the next one.
    if (m_blockText.number != place.block.blockNumber()) {
        m_blockText.number = place.block.blockNumber();
        m_blockText.text = place.block.text();
    }
    const int from = place.line.valid ? place.line.start : 0;
    return richtext::modelFromRaw(QStringView(m_blockText.text).mid(from, len));
}

int EditorControl::lineFromChar(int pos) const
{
    ensureLineMap();
    const int docPos = pos < 0 ? m_edit->textCursor().selectionStart() : toDocumentPosition(pos);
    return placeOfPosition(docPos).number();
}

int EditorControl::lineStart(int pos) const
{
    const int docPos = toDocumentPosition(pos);
    const QTextBlock block = doc()->findBlock(docPos);
    const Line line = lineOfPosition(block, docPos);
    return toModelPosition(block.position() + (line.valid ? line.start : 0));
}

int EditorControl::getLineFromChar(int pos) const
{
    return lineFromChar(std::max(pos, 0));
}

int EditorControl::lineTop(int line) const
{
    ensureLineMap();
    const LinePlace place = placeOfLine(std::clamp(line, 0, m_lines.firstLine.back() - 1));
    const qreal blockTop = doc()->documentLayout()->blockBoundingRect(place.block).top();
    return int(std::ceil(blockTop + (place.line.valid ? place.line.y : 0)));
}

int EditorControl::firstVisibleLine() const
{
    // The last line whose top is at or above the top of the view. (The layout's hit test counts a
    // point on the border between two lines as part of the upper one.)
    const int y = m_edit->verticalScrollBar()->value();
    int lo = 0;
    int hi = lineCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (lineTop(mid) <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

bool EditorControl::lastLineVisible() const
{
    if (ViewLayout *layout = viewLayout()) {
        // The last line's top, without counting the lines before it.
        const QTextBlock last = doc()->lastBlock();
        const qreal top = layout->blockBoundingRect(last).top();
        const Line line = lineOfIndex(last, blockLineCount(last) - 1);
        return top + (line.valid ? line.y : 0) < m_edit->verticalScrollBar()->value() + m_edit->viewport()->height();
    }
    const int count = lineCount();
    if (count <= 1)
        return true;
    const int y = m_edit->verticalScrollBar()->value();
    return lineTop(count - 1) < y + m_edit->viewport()->height();
}

void EditorControl::refreshScrollRange() const
{
    // The widget sizes its scroll bars from the part laid out so far, stretched to the whole text,
    // whatever size the signal carries; asking the layout for the size would finish it at once.
    Q_EMIT doc()->documentLayout()->documentSizeChanged(QSizeF());
}

void EditorControl::syncScrollRange() const
{
    if (!viewLayout())
        ensureLineMap();
    // Finishing the layout by hand does not tell the widget the new size until the layout's
    // size timer fires; the scroll range must be right now.
    QAbstractTextDocumentLayout *layout = doc()->documentLayout();
    Q_EMIT layout->documentSizeChanged(layout->documentSize());
}

void EditorControl::scrollToBottom()
{
    syncScrollRange();
    QScrollBar *bar = m_edit->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The view layout measures the last screen once it is there, which may change the end.
    if (viewLayout())
        bar->setValue(bar->maximum());
}

void EditorControl::lineScroll(int lines)
{
    if (ViewLayout *layout = viewLayout()) {
        // Line by line from the one at the top, through the paragraphs on the way only.
        QTextDocument *d = doc();
        QScrollBar *bar = m_edit->verticalScrollBar();
        const ViewTop top = viewTop();
        QTextBlock block = d->findBlock(top.position);
        const Line topLine = lineOfPosition(block, top.position);
        int line = (topLine.valid ? topLine.number : 0) + lines;
        while (line < 0 && block.previous().isValid()) {
            block = block.previous();
            line += blockLineCount(block);
        }
        while (line >= blockLineCount(block) && block.next().isValid()) {
            line -= blockLineCount(block);
            block = block.next();
        }
        line = std::clamp(line, 0, blockLineCount(block) - 1);
        const qreal blockTop = layout->blockBoundingRect(block).top();
        const Line target = lineOfIndex(block, line);
        const bool first = block.blockNumber() == 0 && line == 0;
        bar->setValue(first ? 0 : int(std::ceil(blockTop + (target.valid ? target.y : 0))));
        return;
    }
    syncScrollRange();
    const int target = std::clamp(firstVisibleLine() + lines, 0, std::max(lineCount() - 1, 0));
    m_edit->verticalScrollBar()->setValue(target == 0 ? 0 : lineTop(target));
}

void EditorControl::hideSelection(bool hide)
{
    if (m_selectionHidden == hide)
        return;
    m_selectionHidden = hide;
    applyPalette();
}

// ---------------------------------------------------------------------------------------------------
// Clipboard and pictures

bool EditorControl::cut()
{
    const QTextCursor c = m_edit->textCursor();
    if (!c.hasSelection() || m_edit->isReadOnly() || !editAllowed(c.selectionStart(), c.selectionEnd()))
        return false;
    WriteScope scope(*this);
    m_edit->cut();
    return true;
}

void EditorControl::copy()
{
    m_edit->copy();
}

bool EditorControl::paste()
{
    const QTextCursor c = m_edit->textCursor();
    if (m_edit->isReadOnly() || !editAllowed(c.selectionStart(), c.selectionEnd()))
        return false;
    WriteScope scope(*this);
    m_edit->paste();
    return true;
}

bool EditorControl::insertPicture(const QImage &image)
{
    QTextCursor c = m_edit->textCursor();
    if (image.isNull() || !editAllowed(c.selectionStart(), c.selectionEnd()))
        return false;
    WriteScope scope(*this, true);
    c.beginEditBlock();
    c.removeSelectedText();
    richtext::insertPicture(c, image);
    c.endEditBlock();
    m_edit->setTextCursor(c);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Embedded files

namespace {

// The icon of an embedded file: the desktop's icon of its type over its name.
QImage objectIcon(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    const QFontMetrics metrics(QApplication::font());
    const QString shown = metrics.elidedText(name, Qt::ElideMiddle, 200);
    const int w = std::max(48, metrics.horizontalAdvance(shown) + 8);
    const int h = 36 + metrics.height() + 4;
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    icon.paint(&p, QRect((w - 32) / 2, 2, 32, 32));
    p.setPen(Qt::black);
    p.setFont(QApplication::font());
    p.drawText(QRect(0, 36, w, metrics.height() + 2), Qt::AlignHCenter | Qt::AlignTop, shown);
    p.end();
    return image;
}

} // namespace

bool EditorControl::insertObject(const QString &path)
{
    // A regular file only: reading a FIFO or a device whole would wait or never end.
    const document::FileBytes file = document::readFileBytes(path);
    if (!file.ok())
        return false;
    const QByteArray &bytes = file.bytes;
    QTextCursor c = m_edit->textCursor();
    if (!editAllowed(c.selectionStart(), c.selectionEnd()))
        return false;
    const QImage icon = objectIcon(path);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    WriteScope scope(*this, true);
    c.beginEditBlock();
    c.removeSelectedText();
    richtext::insertPicture(c, icon, png, QStringLiteral("png"));
    // The properties go on the character just made: insertPicture builds its own format.
    QTextCursor made(doc());
    made.setPosition(c.position() - 1);
    made.setPosition(c.position(), QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(richtext::EmbeddedNameProperty, QFileInfo(path).fileName());
    f.setProperty(richtext::EmbeddedDataProperty, bytes);
    made.mergeCharFormat(f);
    c.endEditBlock();
    m_edit->setTextCursor(c);
    return true;
}

std::optional<EditorControl::EmbeddedFile> EditorControl::objectAt(int modelPos) const
{
    QTextCursor c(doc());
    c.setPosition(toDocumentPosition(modelPos));
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat f = c.charFormat();
    if (!f.hasProperty(richtext::EmbeddedDataProperty))
        return std::nullopt;
    return EmbeddedFile{f.stringProperty(richtext::EmbeddedNameProperty), f.property(richtext::EmbeddedDataProperty).toByteArray()};
}

} // namespace platform
