// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of the case, width and script conversion, line layout and line decorations.
#include "app/conversion/conversioncommands.h"

#include "app/commands/commandmap.h"
#include "app/commands/writeback.h"
#include "app/conversion/conversiontable.h"
#include "app/settings/settingsstore.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/decorate.h"
#include "textops/layout.h"

#include <QColor>

#include <cmath>

using namespace Qt::StringLiterals;

namespace app {

namespace {

using Icon = platform::Prompter::Icon;
using Buttons = platform::Prompter::Buttons;

const QString kCrLf = u"\r\n"_s;

// Binds the conversion family's menu items to handlers that read the editor, ask the user through
// the prompter when needed, and write the result back; table rows are looked up by item name on
// each run.
class ConversionCommands : public Feature
{
public:
    explicit ConversionCommands(CommandContext &ctx) : m_ctx(ctx) {}
    void bind(CommandMap &map) override
    {
        bindConversion(map);
        bindLayout(map);
        bindDecorations(map);
    }

private:
    // commandOf gives the first row of the conversion table with this item.
    static const TextCommand &row(const char *item) { return commandOf(conversionTable(), item); }

    void bindConversion(CommandMap &map);
    void bindLayout(CommandMap &map);
    void bindDecorations(CommandMap &map);
    void columnsToRows();
    void insertInLines();
    void insertList(const char *item);
    void colourTag(bool background);

    // An information box with only an OK button.
    void tell(const QString &text) { m_ctx.prompter.message(text, Buttons::Ok, Icon::Information, u"提示"_s); }

    // Held by reference: the context must outlive this object.
    CommandContext &m_ctx;
    // The colour dialog opens on the colour chosen last, as one dialog kept by the window would.
    QColor m_lastColor = Qt::black;
};

void ConversionCommands::bindConversion(CommandMap &map)
{
    // The converted selection replaces the selection.
    for (const char *item : {"mnesb", "mnebs", "mneabs"})
        map.bind(QString::fromLatin1(item), [this, item] { rewriteSelection(m_ctx.editor, row(item)); });
    // These two need a selection; without one the user is told so rather than nothing happening.
    for (const char *item : {"mneqbj_0", "mneqbj_1"}) {
        map.bind(QString::fromLatin1(item), [this, item] {
            if (m_ctx.editor.selLength() <= 0) {
                tell(u"请选定对象后再执行本操作"_s);
                return;
            }
            rewriteSelection(m_ctx.editor, row(item));
        });
    }
    // These convert the selection, or the whole text when nothing is selected.
    for (const char *item : {"mntjftzhjf_0", "mntjftzhjf_1"})
        map.bind(QString::fromLatin1(item), [this, item] { rewriteSelectionOrText(m_ctx.editor, row(item)); });
}

void ConversionCommands::bindLayout(CommandMap &map)
{
    map.bind(u"mnehl_0"_s, [this] { rewriteSelection(m_ctx.editor, row("mnehl_0")); });
    map.bind(u"mnehl_1"_s, [this] { columnsToRows(); });
    // Item 0 shifts right and item 1 shifts left.
    for (int i = 0; i < 2; ++i) {
        map.bind(u"mnemoveline_%1"_s.arg(i), [this, i] {
            // From the start of the caret's paragraph; only that first line moves.
            m_ctx.editor.span(u"\n"_s, false, true);
            // The selection made by span above is what gets shifted and written back.
            const QString sel = m_ctx.editor.selText();
            writeBackSelection(m_ctx.editor, i == 0 ? textops::shiftRight(sel) : textops::shiftLeft(sel));
        });
    }
    map.bind(u"mnefanzhuan"_s, [this] { rewriteSelection(m_ctx.editor, row("mnefanzhuan")); });
    map.bind(u"mnexword"_s, [this] {
        const QString sel = m_ctx.editor.selText();
        if (sel.isEmpty())
            return;
        // The count is passed on as text; the command decides which counts it takes, and a refused
        // one leaves the text as it was.
        const std::optional<int> copies = askNumber(m_ctx.prompter, u"你想插入多少个："_s + sel, u"插入连续字符串"_s, u"10"_s);
        if (copies)
            rewriteSelection(m_ctx.editor, row("mnexword"), {QString::number(*copies)});
    });
}

void ConversionCommands::columnsToRows()
{
    const QString sel = m_ctx.editor.selText();
    // Stays 0 when nothing is selected, so the command still runs, with 0 as its width.
    int width = 0;
    if (!sel.isEmpty()) {
        const int proposed = textops::columnsToRowsDefaultWidth(sel);
        const std::optional<QString> answer =
            m_ctx.prompter.input(u"请输入左列宽度，默认为每行的一半"_s, u"输入左列宽度"_s, QString::number(proposed));
        // Anything but a number asks for the halves, as 0 does; so does Cancel.
        bool ok = false;
        // Cancel gives an empty string, which fails to parse and keeps width 0; "7.6" gives 8, and
        // magnitudes of 1e9 or more also keep 0.
        const double v = answer.value_or(QString()).trimmed().toDouble(&ok);
        if (ok && std::abs(v) < 1e9)
            width = int(std::lround(v));
    }
    rewriteSelection(m_ctx.editor, row("mnehl_1"), {QString::number(width)});
}

void ConversionCommands::insertInLines()
{
    // The caret's column is offered as the default.
    const std::optional<int> column = askNumber(m_ctx.prompter, u"    请告诉我你要从每行的哪列开始插入！"_s + kCrLf, u"提示"_s,
                                                QString::number(platform::caretColumn(m_ctx.editor)));
    // The column is checked with kInsertColumn's rule before the second question, so a column it
    // refuses ends the command without asking for the characters.
    if (!column || !kInsertColumn.accepts(*column))
        return;
    const std::optional<QString> insert = m_ctx.prompter.input(
        u"    请输入要加到每行中的字符，注意本操作将对全文进行，并且是不可恢复的，操作前建议全文复制以防不测！"_s + kCrLf,
        u"提示"_s, QString::number(m_ctx.editor.selLength()));
    // Only Cancel ends it here; an empty answer is still passed to the command.
    if (insert)
        rewriteDisplayLines(m_ctx.editor, row("mniwordline"), {QString::number(*column), *insert});
}

// The list goes in place of the selection.
void ConversionCommands::insertList(const char *item)
{
    const std::optional<int> count = askNumber(m_ctx.prompter, u"你想插入几项或几行？"_s, u" 插入行首序号 "_s, u"10"_s);
    if (!count)
        return;
    QString refused;
    // A generator run on an empty text; a count it refuses writes nothing.
    if (const std::optional<QString> list = row(item).run(QString(), {QString::number(*count)}, &refused))
        writeBackSelection(m_ctx.editor, *list);
}

void ConversionCommands::colourTag(bool background)
{
    if (m_ctx.editor.selLength() <= 0) {
        tell(u"请先选定文字后再执行本操作!   "_s);
        return;
    }
    const std::optional<QColor> color = m_ctx.prompter.color(m_lastColor);
    // Cancel or an invalid colour ends the command and leaves m_lastColor as it was.
    if (!color || !color->isValid())
        return;
    m_lastColor = *color;
    const QColor rgb = color->toRgb();
    // Red goes in the low byte and blue in the high one: red 255, green 0, blue 0 packs to
    // 0x0000FF.
    const QString hex = textops::colorToHex(quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16);
    const QString sel = m_ctx.editor.selText();
    writeBackSelection(m_ctx.editor, background ? textops::backgroundColorTag(sel, hex) : textops::fontColorTag(sel, hex));
}

void ConversionCommands::bindDecorations(CommandMap &map)
{
    map.bind(u"mniwordspace"_s, [this] {
        if (m_ctx.editor.selLength() <= 0) {
            // Without a selection, two spans to CR LF select around the caret: the first with the
            // same direction flag as the line-moving commands, the second with the other.
            m_ctx.editor.span(kCrLf, false, true);
            m_ctx.editor.span(kCrLf, true, true);
        }
        rewriteSelection(m_ctx.editor, row("mniwordspace"));
    });
    map.bind(u"mnifenge"_s, [this] {
        QString refused;
        // The stored separator style is the argument; when the command refuses it, nothing is
        // appended.
        const std::optional<QString> line = row("mnifenge").run(QString(), {m_ctx.settings.read(keys::separatorStyle)}, &refused);
        // The separator follows the selection, and both replace it.
        writeBackSelection(m_ctx.editor, m_ctx.editor.selText() + line.value_or(QString()));
    });
    map.bind(u"mnsrengeys"_s, [this] {
        const std::optional<QString> answer =
            m_ctx.prompter.input(u"请输入分隔线的样式字符"_s, u"分隔线样式"_s, m_ctx.settings.read(keys::separatorStyle));
        // An empty answer, Cancel included, asks for the hyphen.
        m_ctx.settings.write(keys::separatorStyle, textops::separatorSetting(answer.value_or(QString())));
    });
    map.bind(u"mniwordline"_s, [this] { insertInLines(); });
    map.bind(u"mnispline_0"_s, [this] { rewriteText(m_ctx.editor, row("mnispline_0")); });
    map.bind(u"mnispline_1"_s, [this] { rewriteDisplayLines(m_ctx.editor, row("mnispline_1")); });
    for (const char *item : {"mniword_0", "mniword_1"})
        map.bind(QString::fromLatin1(item), [this, item] { insertList(item); });
    for (const char *item : {"mniqitahh_0", "mniqitahh_1"}) {
        map.bind(QString::fromLatin1(item), [this, item] {
            const std::optional<QString> mark = m_ctx.prompter.input(
                u"    请输入要插入的符号，可以包含空格，但输入0则插入行号!"_s, u"插入首尾符号"_s, u"0"_s);
            if (mark)
                rewriteDisplayLines(m_ctx.editor, row(item), {*mark});
        });
    }

    // Tag i is appended after the selection by item mninettag_i.
    static const char16_t *const kTags[] = {u"&nbsp", u"<br>", u"<hr>", u"<li>"};
    for (int i = 0; i < 4; ++i) {
        map.bind(u"mninettag_%1"_s.arg(i), [this, i] {
            writeBackSelection(m_ctx.editor, m_ctx.editor.selText() + QString::fromUtf16(kTags[i]));
        });
    }
    map.bind(u"mninettag_4"_s, [this] {
        // The size is not range-checked here; fontSizeTag gets it as the user typed it, rounded.
        const std::optional<int> size = askNumber(
            m_ctx.prompter, u"    注意：本功能需要先选定文字，字号1-最小，7最大，默认为3"_s, u"插入字号标志"_s, u"3"_s);
        if (size)
            writeBackSelection(m_ctx.editor, textops::fontSizeTag(m_ctx.editor.selText(), *size));
    });
    // Item 5 tags the font colour and item 6 the background.
    map.bind(u"mninettag_5"_s, [this] { colourTag(false); });
    map.bind(u"mninettag_6"_s, [this] { colourTag(true); });
}

} // namespace

std::unique_ptr<Feature> makeConversionCommands(CommandContext &ctx)
{
    return std::make_unique<ConversionCommands>(ctx);
}

} // namespace app
