// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands and tool-bar buttons of character and paragraph formatting, the format painter, the
// editor's look and behaviour, and the non-text content of the Insert menu.
#include "app/format/formatcommands.h"

#include "app/commands/commandmap.h"
#include "app/commands/statusbarpause.h"
#include "app/commands/toolwindow.h"
#include "app/format/effecttextwindow.h"
#include "app/settings/datapaths.h"
#include "format/painter.h"
#include "format/rules.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "richtext/richtext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace app {

namespace {

using platform::EditorControl;
using platform::Prompter;

// Filter for the picture dialog, as pipe-separated pairs of a description and its file patterns,
// passed to Prompter::openFile by insertPictureFile.
const QString kPictureFilter = QStringLiteral(
    "位图 (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif|JPEG Images (*.jpg)|*.jpg|PNG Images (*.png)|*.png|");

// A Feature whose bind registers each menu and tool-bar handler by command name. Three pieces of
// state outlive a single call: m_map is kept for looking up actions whose marks or captions
// change, m_painter is shared by the define and apply painter commands, and m_effect holds the
// effect-text window.
class FormatCommands final : public Feature
{
public:
    explicit FormatCommands(CommandContext &ctx) : m_ctx(ctx)
    {
        // Plain text opens in the default look: the stored font (the control's own), the menu text
        // colour, and a small left indent, given to the whole text at once.
        m_ctx.editor.setPlainTextLook(QApplication::palette().color(QPalette::WindowText), 100);
        // The editor widget is the connection's context, so Qt drops the connection when that
        // widget is destroyed; activating an embedded object then goes to openObject with its
        // position.
        QObject::connect(&m_ctx.editor, &EditorControl::objectActivated, m_ctx.editor.widget(),
                         [this](int pos) { openObject(pos); });
    }

    // Each handler is bound here, and m_map is stored first, so any handler that looks up an
    // action through m_map finds it set.
    void bind(CommandMap &map) override
    {
        m_map = &map;
        EditorControl &e = m_ctx.editor;
        map.bind(QStringLiteral("mnefont"), [this] { fontDialog(); });
        // Enlarging and shrinking both go through stepSize, which works on the whole text when
        // nothing is selected.
        map.bind(QStringLiteral("mnzihao_0"), [this] { stepSize(true); });
        map.bind(QStringLiteral("mnzihao_1"), [this] { stepSize(false); });
        map.bind(QStringLiteral("mnesbsz_0"), [this] { script(format::Script::Super); });
        map.bind(QStringLiteral("mnesbsz_1"), [this] { script(format::Script::Sub); });
        map.bind(QStringLiteral("mnesbsz_2"), [this] { script(format::Script::Normal); });
        // This item's handler takes a bool, the item's new check state, and passes it on as the
        // direction of the first-line indent step.
        map.bind(QStringLiteral("mnodssj"), [this](bool on) { firstLineIndent(on); });
        // The selection's bullet state goes through format::toggledBullet, and the result is
        // applied.
        map.bind(QStringLiteral("mnxiangmu"), [&e] { e.setSelBullet(format::toggledBullet(e.selBullet())); });
        // Alignment is passed as an integer: 0 for mneleft, 1 for mneright and 2 for mnemidu;
        // clearFormatting resets to the same 0.
        map.bind(QStringLiteral("mneleft"), [&e] { e.setSelAlignment(0); });
        map.bind(QStringLiteral("mneright"), [&e] { e.setSelAlignment(1); });
        map.bind(QStringLiteral("mnemidu"), [&e] { e.setSelAlignment(2); });
        map.bind(QStringLiteral("mnkilgs"), [this] { clearFormatting(); });
        map.bind(QStringLiteral("t2color"), [this] { chooseColor(); });
        // Bold, italic and underline each pass the selection's current state through
        // format::toggledAttribute and apply the result.
        map.bind(QStringLiteral("t2chuti"), [&e] { e.setSelBold(format::toggledAttribute(e.selBold())); });
        map.bind(QStringLiteral("t2xieti"), [&e] { e.setSelItalic(format::toggledAttribute(e.selItalic())); });
        map.bind(QStringLiteral("t2xiahua"), [&e] { e.setSelUnderline(format::toggledAttribute(e.selUnderline())); });
        bindFontBoxes(map);

        // mndygs_0 records the selection's character style in m_painter, and mndygs_1 applies it
        // later to another selection.
        map.bind(QStringLiteral("mndygs_0"), [this] { format::define(m_painter, m_ctx.editor.selCharStyle()); });
        map.bind(QStringLiteral("mndygs_1"), [this] { applyPainter(); });

        map.bind(QStringLiteral("mnolock"), [this] { toggleLock(); });
        map.bind(QStringLiteral("mnoleftrightbj_0"), [this] { margin(false); });
        map.bind(QStringLiteral("mnoleftrightbj_1"), [this] { margin(true); });
        map.bind(QStringLiteral("mnecolorboard"), [this] {
            // The background changes only when the colour dialog returns a colour; Cancel leaves
            // it as it was.
            if (const auto c = m_ctx.prompter.color(m_ctx.editor.backColor()))
                m_ctx.editor.setBackColor(*c);
        });
        map.bind(QStringLiteral("mnshowfont"), [this] {
            QWidget *view = m_ctx.editor.widget();
            if (const auto f = m_ctx.prompter.font(m_ctx.editor.font(), view->palette().color(QPalette::Text))) {
                m_ctx.editor.setFont(f->font);
                // Text without a colour of its own shows in the view's text colour.
                QPalette p = view->palette();
                p.setColor(QPalette::Text, f->color);
                view->setPalette(p);
            }
        });
        // The two items switch the control's text character offset between format::kWideLineRaise
        // and 0.
        map.bind(QStringLiteral("mnusethj_0"), [&e] { e.setTextCharOffset(format::kWideLineRaise); });
        map.bind(QStringLiteral("mnusethj_1"), [&e] { e.setTextCharOffset(0); });
        // With wrapping on, lines break at the window edge. The right-margin command also calls
        // setRightMargin and replaces whatever this item set.
        map.bind(QStringLiteral("mnoline"), [&e](bool wrap) {
            e.setRightMargin(wrap ? EditorControl::WrapAtWindowEdge : EditorControl::NoWrap);
        });
        map.bind(QStringLiteral("mnesafeit"), [this] { protect(); });
        // The two drag-mode items share dragMode, which keeps their marks in step.
        map.bind(QStringLiteral("mnooletext_0"), [this] { dragMode(0); });
        map.bind(QStringLiteral("mnooletext_1"), [this] { dragMode(1); });

        map.bind(QStringLiteral("mnispword"), [this] {
            // The factory builds the effect-text window with the writable data path of
            // kEffectPictureFile, which is the file that window writes.
            m_effect.open(m_ctx, [this] {
                return new Frm3dtxt(m_ctx.editor, m_ctx.prompter, dataFileForWriting(QString::fromUtf16(kEffectPictureFile)),
                                    m_ctx.window);
            });
        });
        map.bind(QStringLiteral("mnibmp"), [this] { insertPictureFile(); });
        map.bind(QStringLiteral("mniole"), [this] { insertObject(); });
        map.bind(QStringLiteral("mnifontdemo"), [this] { fontDemo(); });
    }

private:
    // --- Characters and paragraphs ---------------------------------------------------------------

    void fontDialog()
    {
        EditorControl &e = m_ctx.editor;
        const format::CharStyle s = e.selCharStyle();
        // The dialog starts from the selection's style. A value the style leaves empty falls back
        // to a default: no family, 12 points, or off for bold, italic, underline and strike-out.
        QFont initial(s.fontName.value_or(QString()));
        initial.setPointSizeF(s.fontSize.value_or(12));
        initial.setBold(s.bold.value_or(false));
        initial.setItalic(s.italic.value_or(false));
        initial.setUnderline(s.underline.value_or(false));
        initial.setStrikeOut(s.strikeOut.value_or(false));
        // Text of several colours is offered in the text colour and keeps its colours unless another
        // one is chosen.
        const QColor offered = s.color.value_or(e.widget()->palette().color(QPalette::Text));
        const std::optional<platform::Prompter::FontChoice> chosen = m_ctx.prompter.font(initial, offered);
        if (!chosen)
            return;
        const QFont &f = chosen->font;
        // The style to apply is built fresh from the dialog's font, with every attribute set. The
        // size is left out when pointSizeF is not positive, as for a font sized in pixels.
        format::CharStyle apply;
        apply.fontName = f.family();
        if (f.pointSizeF() > 0)
            apply.fontSize = f.pointSizeF();
        apply.bold = f.bold();
        apply.italic = f.italic();
        apply.underline = f.underline();
        apply.strikeOut = f.strikeOut();
        // The colour is applied only when it is valid and differs from the one offered, so text of
        // several colours keeps its colours when the user does not pick a new one.
        if (chosen->color.isValid() && chosen->color != offered)
            apply.color = chosen->color;
        e.setSelCharStyle(apply);
    }

    void stepSize(bool enlarge)
    {
        EditorControl &e = m_ctx.editor;
        // With no selection, the whole text is selected and stays selected after the step.
        if (e.selLength() == 0)
            e.select(0, e.textLength());
        if (enlarge)
            e.stepSelFontSizes([](double size) { return std::optional<double>(format::enlargedSize(size)); });
        else
            e.stepSelFontSizes(format::shrunkSize);
    }

    void script(format::Script which)
    {
        EditorControl &e = m_ctx.editor;
        // format::scriptFormat works from the selection's size and the control's base size. An
        // empty result changes nothing; otherwise only the size and the character offset are
        // filled into the style.
        const auto f = format::scriptFormat(which, e.selFontSize(), e.font().pointSizeF());
        if (!f)
            return;
        format::CharStyle s;
        s.fontSize = f->size;
        s.charOffset = f->offset;
        e.setSelCharStyle(s);
    }

    void firstLineIndent(bool on)
    {
        EditorControl &e = m_ctx.editor;
        const std::optional<int> indent = e.selIndent();
        const std::optional<int> hanging = e.selHangingIndent();
        // Paragraphs with different indents have no one value to step from.
        if (!indent || !hanging)
            return;
        // The indents are stepped in millimetres: they are converted from twips, changed by
        // format::firstLineIndent, and converted back to twips for the paragraph style.
        const format::Indents now = format::firstLineIndent({format::mmFromTwips(*indent), format::mmFromTwips(*hanging)}, on);
        format::ParaStyle p;
        p.indent = format::twipsFromMm(now.indent);
        p.hangingIndent = format::twipsFromMm(now.hanging);
        e.setSelParaStyle(p);
    }

    void clearFormatting()
    {
        EditorControl &e = m_ctx.editor;
        const QFont base = e.font();
        // The batch makes the style reset, bullet removal and left alignment one change to undo.
        EditorControl::FormatBatch batch(e);
        // The cleared style comes from the control's base font: its family, size, bold, italic,
        // underline and strike-out.
        e.setSelCharStyle(format::clearedStyle(base.family(), base.pointSizeF(), base.bold(), base.italic(),
                                               base.underline(), base.strikeOut()));
        e.setSelBullet(false);
        e.setSelAlignment(0);
    }

    void chooseColor()
    {
        EditorControl &e = m_ctx.editor;
        // The dialog offers the selection's colour, or black when the selection has no single
        // colour.
        const std::optional<QColor> chosen = m_ctx.prompter.color(e.selColor().value_or(QColor(Qt::black)));
        if (!chosen)
            return;
        // With no selection, the whole text is coloured and the caret is then put at the start, so
        // the text does not stay selected.
        if (e.selLength() == 0) {
            e.select(0, e.textLength());
            e.setSelColor(*chosen);
            e.select(0, 0);
        } else {
            e.setSelColor(*chosen);
        }
    }

    void bindFontBoxes(CommandMap &map)
    {
        // fontBox may return null, and then that box gets no connection. textActivated fires when
        // an entry is chosen or typed and confirmed.
        if (QComboBox *names = map.fontBox(QStringLiteral("listfont_0"))) {
            QObject::connect(names, &QComboBox::textActivated, names, [this](const QString &name) {
                // A name that is blank after trimming, or a box used with nothing selected,
                // changes nothing; focus returns to the text in every case.
                if (m_ctx.editor.selLength() > 0 && !name.trimmed().isEmpty())
                    m_ctx.editor.setSelFontName(name.trimmed());
                m_ctx.editor.widget()->setFocus(); // back to the text, as after any other format
            });
        }
        if (QComboBox *sizes = map.fontBox(QStringLiteral("listfont_1"))) {
            QObject::connect(sizes, &QComboBox::textActivated, sizes, [this](const QString &text) {
                bool ok = false;
                const double points = text.trimmed().toDouble(&ok);
                // Only sizes above 0 and up to 1638 points are applied. For example, " 10.5 "
                // applies 10.5, while "0" or "abc" is ignored.
                if (m_ctx.editor.selLength() > 0 && ok && points > 0 && points <= 1638)
                    m_ctx.editor.setSelFontSize(points);
                m_ctx.editor.widget()->setFocus();
            });
        }
    }

    // --- Painter ---------------------------------------------------------------------------------

    void applyPainter()
    {
        // While the painter holds no style, applying it records the selection's style instead. The
        // first use of mndygs_1 therefore acts like mndygs_0.
        const std::optional<format::CharStyle> style = format::painterStyle(m_painter);
        if (!style) {
            format::define(m_painter, m_ctx.editor.selCharStyle());
            return;
        }
        m_ctx.editor.setSelCharStyle(*style);
    }

    // --- The editor as a whole -------------------------------------------------------------------

    void toggleLock()
    {
        EditorControl &e = m_ctx.editor;
        e.setLocked(!e.locked());
        // The caption is chosen from the lock state after the flip, so it names the action the
        // next use will take.
        if (QAction *a = m_map->action(QStringLiteral("mnolock")))
            a->setText(e.locked() ? QStringLiteral("允许编辑(&E)") : QStringLiteral("禁止编辑(&E)"));
    }

    void margin(bool right)
    {
        // format::marginAnswer turns the prompt's answer, which defaults to "8", into millimetres.
        // Cancel or an answer it refuses gives no value, and nothing changes.
        const std::optional<int> mm = format::marginAnswer(
            right ? m_ctx.prompter.input(QStringLiteral("请输入段落右边界值"), QStringLiteral("段落右边界设置"), QStringLiteral("8"))
                  : m_ctx.prompter.input(QStringLiteral("请输入段落左边界值"), QStringLiteral("段落左边界设置"), QStringLiteral("8")));
        if (!mm)
            return;
        EditorControl &e = m_ctx.editor;
        if (right) {
            // For the right margin, the control's wrap width is first set to the widget's width in
            // twips minus 8 mm, and never less than 1. The selection's paragraphs then get the
            // answer as their right indent.
            const int width = format::twipsFromPixels(e.widget()->width());
            e.setRightMargin(std::max(1, width - format::twipsFromMm(8)));
            e.setSelRightIndent(format::twipsFromMm(*mm));
        } else {
            // A left margin only sets the paragraph indent of the selection.
            e.setSelIndent(format::twipsFromMm(*mm));
        }
    }

    void protect()
    {
        EditorControl &e = m_ctx.editor;
        // The mark shows the selection's protection (set as the menu opens), so inverting it is
        // protecting unless the whole selection already is; that holds for the shortcut too.
        const bool on = !e.selProtected().value_or(false);
        if (QAction *a = m_map->action(QStringLiteral("mnesafeit")))
            a->setChecked(on);
        // The colour changes only while the text is unprotected: grey is set before protecting,
        // and the window text colour is restored after unprotecting, not the colour the text had
        // before.
        EditorControl::FormatBatch batch(e);
        if (on) {
            e.setSelColor(QColor(192, 192, 192));
            e.setSelProtected(true);
        } else {
            e.setSelProtected(false);
            e.setSelColor(QApplication::palette().color(QPalette::WindowText));
        }
    }

    void dragMode(int chosen)
    {
        QAction *automatic = m_map->action(QStringLiteral("mnooletext_0"));
        QAction *manual = m_map->action(QStringLiteral("mnooletext_1"));
        // Without both actions, the marks and the drop mode stay as they are.
        if (!automatic || !manual)
            return;
        // The chosen item has flipped its own mark; the other follows, so exactly one stays on.
        QAction *other = chosen == 0 ? manual : automatic;
        QAction *self = chosen == 0 ? automatic : manual;
        // For example, if the manual item is clicked on, self is checked and automatic is cleared.
        // If manual is clicked while it is already on, self is cleared and automatic is checked
        // again.
        other->setChecked(!self->isChecked());
        const bool isManual = manual->isChecked();
        m_ctx.editor.setDropMode(isManual ? EditorControl::ManualDrop : EditorControl::AutomaticDrop);
        // The drag-mode button runs the automatic item and would mirror its mark; it shows pressed in
        // manual mode, set once the button has finished mirroring.
        if (QAction *button = m_map->action(QStringLiteral("t3tufang"))) {
            // A zero-delay single shot runs after the current event handling, once the button has
            // mirrored the automatic item. The button is the timer's context, so the call is
            // dropped if the button is destroyed first.
            QTimer::singleShot(0, button, [button, isManual] {
                button->setCheckable(true);
                button->setChecked(isManual);
            });
        }
    }

    // --- Insert menu -----------------------------------------------------------------------------

    void insertPictureFile()
    {
        const QString path = m_ctx.prompter.openFile(QString(), kPictureFilter, QString());
        if (path.isEmpty())
            return;
        QImageReader reader(path);
        // With auto-transform on, the orientation stored in the image file is applied while
        // reading.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // Straight into the document: going through the clipboard would throw away what it holds.
        if (image.isNull() || !m_ctx.editor.insertPicture(image)) {
            // A message appears only when the file cannot be read as an image. Focus returns to
            // the text only after a successful insert.
            if (image.isNull())
                m_ctx.prompter.message(QStringLiteral("没有选择图片！"), Prompter::Buttons::Ok, Prompter::Icon::Information,
                                       QStringLiteral("提示"));
            return;
        }
        m_ctx.editor.widget()->setFocus();
    }

    void insertObject()
    {
        const QString path = m_ctx.prompter.openFile(QString(), QStringLiteral("所有文件 *.*|*.*"), QString());
        if (path.isEmpty())
            return;
        // The chosen path goes straight to the control; this method shows no message if the insert
        // fails.
        m_ctx.editor.insertObject(path);
    }

    // An embedded file opens in the desktop's program for it, from a copy in the cache folder: the
    // bytes live in the document, not in a file of their own. Documents come from anywhere, so the
    // user is asked first, and a program, script or launcher is only offered to be saved: opening
    // it would run it.
    void openObject(int pos)
    {
        // A position with no embedded object does nothing.
        const auto object = m_ctx.editor.objectAt(pos);
        if (!object)
            return;
        // Only the last part of the stored name is kept, so "a/b/report.doc" becomes "report.doc"
        // and the copy lands directly in the objects folder; an empty name, "." or ".." becomes
        // "object".
        QString name = QFileInfo(object->name).fileName();
        if (name.isEmpty() || name == u"." || name == u"..")
            name = QStringLiteral("object");
        // format's richtext::embeddedFileKind decides from the name and the bytes whether the file
        // may be opened or only saved, and gives the type label shown in the question.
        const richtext::EmbeddedFileKind kind = richtext::embeddedFileKind(name, object->bytes);
        const QString title = QStringLiteral("嵌入的文件");
        if (kind.opening == richtext::EmbeddedOpening::SaveOnly) {
            const QString text = QStringLiteral("嵌入的文件“%1”（%2）是程序、脚本或启动器，打开它就会运行它，因此不予打开。\n\n要把它另存为文件吗？")
                                     .arg(name, kind.type);
            if (m_ctx.prompter.message(text, Prompter::Buttons::YesNo, Prompter::Icon::Warning, title) == Prompter::Answer::Yes)
                saveObject(name, object->bytes);
            return;
        }
        const QString text = QStringLiteral("用系统中相应的程序打开嵌入的文件“%1”（%2）吗？").arg(name, kind.type);
        if (m_ctx.prompter.message(text, Prompter::Buttons::YesNo, Prompter::Icon::Question, title) != Prompter::Answer::Yes)
            return;
        // The copy goes under the cache location's "objects" folder. An earlier copy of the same
        // name is overwritten, and a failed write ends the command without a message.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/objects");
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        if (!writeObject(path, object->bytes))
            return;
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    // Written without the execute bit, whatever a file of that name had before.
    static bool writeObject(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // Writing fails if the file cannot be opened or fewer bytes are written than the object
        // holds.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        // setPermissions replaces all permission bits: read and write for the owner, read for
        // group and others, and no execute bit. Success also requires QFileInfo to report the file
        // as not executable.
        const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                               | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        return QFile::setPermissions(path, readWrite) && !QFileInfo(path).isExecutable();
    }

    void saveObject(const QString &name, const QByteArray &bytes)
    {
        // The save dialog suggests the object's own name; an empty path means the user cancelled.
        const QString path = m_ctx.prompter.saveFile(QStringLiteral("另存为"), QStringLiteral("所有文件 *.*|*.*"), name);
        if (path.isEmpty())
            return;
        if (!writeObject(path, bytes))
            m_ctx.prompter.message(QStringLiteral("无法写入文件“%1”。").arg(path), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                                   QStringLiteral("嵌入的文件"));
    }

    void fontDemo()
    {
        // Cancel ends the command; the prompt offers a sample string by default.
        const std::optional<QString> sample = m_ctx.prompter.input(QStringLiteral("请输入你想演示的字符串，按确定开始演示!"),
                                                                   QStringLiteral("请输入演示字符内容"),
                                                                   QStringLiteral("墨舟笔记(Quillet)2007"));
        if (!sample)
            return;
        // The pause object lives until the method returns, across the whole demo.
        StatusBarPause paused(m_ctx.window);
        EditorControl &e = m_ctx.editor;
        const QString base = e.font().family();
        {
            // One change for the whole demo, so one undo takes it back.
            EditorControl::FormatBatch batch(e);
            // For each installed font family, two pieces are inserted at the selection: the
            // family's label from format::demoName in the control's base family, then the sample
            // plus CRLF in that family. The first insert replaces whatever was selected.
            for (const QString &family : QFontDatabase::families()) {
                e.setSelFontName(base);
                e.setSelText(format::demoName(family));
                e.setSelFontName(family);
                e.setSelText(*sample + QStringLiteral("\r\n"));
            }
        }
    }

    CommandContext &m_ctx;
    CommandMap *m_map = nullptr;
    format::PainterFormat m_painter;
    ToolWindow<Frm3dtxt> m_effect{{.freshOnceClosed = true, .centred = true}};
};

} // namespace

std::unique_ptr<Feature> makeFormatCommands(CommandContext &ctx)
{
    // The feature keeps the context by reference, so the context must outlive it.
    return std::make_unique<FormatCommands>(ctx);
}

} // namespace app
