// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and command-line commands of the Chinese amounts, dates and signatures.
#include "app/generators/generatorcommands.h"
#include "app/commands/writeback.h"
#include "app/generators/datetimewindow.h"
#include "app/commands/commandmap.h"
#include "app/settings/settingsstore.h"
#include "app/commands/textcommand.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/amounts.h"

#include <QPointer>

#include <memory>

namespace app {

namespace {

using platform::Prompter;

std::optional<QString> runAmount(const QStringList &args, QString *error)
{
    const textops::AmountConversion c = textops::convertAmount(args.value(0));
    switch (c.problem) {
    case textops::AmountProblem::None:
        return c.capitals;
    case textops::AmountProblem::TooLong:
        *error = QStringLiteral("amount: '%1' has more than 16 digits before the point").arg(args.value(0));
        break;
    case textops::AmountProblem::Blank:
    case textops::AmountProblem::NotANumber:
        *error = QStringLiteral("amount: '%1' is not a non-negative number").arg(args.value(0));
        break;
    }
    return std::nullopt;
}

std::optional<QString> runChineseDate(const QStringList &args, QString *error)
{
    if (args.isEmpty())
        return textops::chineseDateText(QDate::currentDate());
    const QDate date = QDate::fromString(args.first(), QStringLiteral("yyyy-M-d"));
    if (!date.isValid() || date.year() < 1) {
        *error = QStringLiteral("chinese-date: '%1' is not a date of the form YYYY-MM-DD").arg(args.first());
        return std::nullopt;
    }
    return textops::chineseDateText(date);
}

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
    const QString section = QStringLiteral("setting"), key = QStringLiteral("yourname");
    QString name = ctx.settings.read(section, key);
    if (name.isEmpty()) {
        const std::optional<QString> answer = ctx.prompter.input(
            QStringLiteral("请输入您的个人签名"), QStringLiteral("设置签名"), QStringLiteral("YourName"));
        if (!answer)
            return;
        // A blank answer is kept as empty so that the question comes again, and signs nothing now:
        // a signature line of spaces is of no use to anyone.
        name = answer->trimmed().isEmpty() ? QString() : *answer;
        ctx.settings.write(section, key, name);
        if (name.isEmpty())
            return;
    }
    const QString text = withDate ? textops::signatureWithDateText(name, QDate::currentDate())
                                   : textops::signatureText(name);
    // Appended at the end rather than rewriting the whole text, so the document keeps its formatting
    // and the signature is one change to undo.
    ctx.editor.select(ctx.editor.textLength(), 0);
    ctx.editor.setSelText(text);
}

} // namespace

QList<TextCommand> generatorTextCommands()
{
    return {
        {QStringLiteral("amount"), QStringLiteral("NUMBER"), QStringLiteral("大写金额"), 1, 1, true,
         [](const QString &, const QStringList &args, QString *error) { return runAmount(args, error); }},
        {QStringLiteral("chinese-date"), QStringLiteral("[YYYY-MM-DD]"), QStringLiteral("日期、时间"), 0, 1, true,
         [](const QString &, const QStringList &args, QString *error) { return runChineseDate(args, error); }},
    };
}

void bindGeneratorCommands(CommandMap &map, CommandContext &ctx)
{
    map.bind(QStringLiteral("mnimoney"), [&ctx] { insertAmount(ctx); });
    map.bind(QStringLiteral("mniuser_0"), [&ctx] { insertSignature(ctx, false); });
    map.bind(QStringLiteral("mniuser_1"), [&ctx] { insertSignature(ctx, true); });

    // One window at a time, like any tool window: the menu item brings back the open one.
    auto window = std::make_shared<QPointer<Frmtime>>();
    map.bind(QStringLiteral("mnidate"), [&ctx, window] {
        if (ctx.showWindowRule)
            ctx.showWindowRule();
        if (*window) {
            (*window)->refresh();
        } else {
            *window = new Frmtime(ctx.editor, ctx.window);
        }
        (*window)->show();
        (*window)->raise();
        (*window)->activateWindow();
    });
}

} // namespace app

namespace app {

std::unique_ptr<Feature> makeGeneratorCommands(CommandContext &ctx)
{
    struct Commands : Feature {
        CommandContext &ctx;
        explicit Commands(CommandContext &c) : ctx(c) {}
        void bind(CommandMap &map) override { bindGeneratorCommands(map, ctx); }
    };
    return std::make_unique<Commands>(ctx);
}

} // namespace app
