// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of the Chinese amounts, dates and signatures.
#include "app/generators/generatorcommands.h"
#include "app/commands/writeback.h"
#include "app/generators/datetimewindow.h"
#include "app/commands/commandmap.h"
#include "app/settings/settingsstore.h"
#include "app/commands/toolwindow.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/amounts.h"

namespace app {

namespace {

using platform::Prompter;

void insertAmount(CommandContext &ctx)
{
    QString amount;
    if (ctx.editor.selLength() > 0) {
        amount = ctx.editor.selText();
    } else {
        const std::optional<QString> answer = ctx.prompter.input(
            QStringLiteral("    你可以用本功能直接将编辑区的金额数字转换成大写金额，也可在此输入并直接插入，"
                           "注意数字长度要小于16位,并且小数点保留两位!"),
            QStringLiteral("金额转换"), QStringLiteral("0"));
        if (!answer)
            return;
        amount = *answer;
    }
    const textops::AmountConversion c = textops::convertAmount(amount);
    if (c.problem == textops::AmountProblem::NotANumber) {
        ctx.prompter.message(QStringLiteral(" 输入的数字无效，请重输!    "), Prompter::Buttons::Ok,
                             Prompter::Icon::Information, QStringLiteral("提示"));
        return;
    }
    if (!c.capitals.isEmpty())
        writeBackSelection(ctx.editor, c.capitals);
}

void insertSignature(CommandContext &ctx, bool withDate)
{
    QString name = ctx.settings.read(keys::signature);
    if (name.isEmpty()) {
        const std::optional<QString> answer = ctx.prompter.input(
            QStringLiteral("请输入您的个人签名"), QStringLiteral("设置签名"), QStringLiteral("YourName"));
        // Whatever the answer, Cancel and blanks included, is stored; an empty name asks again next
        // time, and the signature lines are added all the same.
        name = answer.value_or(QString());
        ctx.settings.write(keys::signature, name);
    }
    const QString text = withDate ? textops::signatureWithDateText(name, QDate::currentDate())
                                   : textops::signatureText(name);
    // Appended at the end rather than rewriting the whole text, so the document keeps its formatting
    // and the signature is one change to undo.
    ctx.editor.select(ctx.editor.textLength(), 0);
    ctx.editor.setSelText(text);
}

class GeneratorCommands : public Feature
{
public:
    explicit GeneratorCommands(CommandContext &ctx) : m_ctx(ctx) {}

    void bind(CommandMap &map) override
    {
        map.bind(QStringLiteral("mnimoney"), [this] { insertAmount(m_ctx); });
        map.bind(QStringLiteral("mniuser_0"), [this] { insertSignature(m_ctx, false); });
        map.bind(QStringLiteral("mniuser_1"), [this] { insertSignature(m_ctx, true); });
        map.bind(QStringLiteral("mnidate"), [this] { m_dateWindow.open(m_ctx, [this] { return new Frmtime(m_ctx.editor, m_ctx.window); }); });
    }

private:
    CommandContext &m_ctx;
    // Brought back up to date when the item is chosen again.
    ToolWindow<Frmtime> m_dateWindow;
};

} // namespace

std::unique_ptr<Feature> makeGeneratorCommands(CommandContext &ctx)
{
    return std::make_unique<GeneratorCommands>(ctx);
}

} // namespace app
