// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/web/webtable.h"

#include "document/textfile.h"
#include "web/htmltext.h"
#include "web/percent.h"

namespace app {

namespace {

// Maps the web text commands to their conversions and turns text-to-html's arguments into page
// settings. webTable hands out a static array whose entries pair an item key and command name with
// a run function taking text, arguments and an error pointer. The three plain conversions ignore
// their arguments and never fail. text-to-html runs textToHtml, which parses its arguments with
// pageOptions first and returns nullopt with pageOptions' error, so no page is built from bad
// options.
std::optional<QString> textToHtml(const QString &text, const QStringList &args, QString *error)
{
    const std::optional<web::PageOptions> options = pageOptions(args, error);
    if (!options)
        return std::nullopt;
    return web::textToPage(text, *options);
}

} // namespace

std::optional<web::PageOptions> pageOptions(const QStringList &args, QString *error)
{
    web::PageOptions o;
    for (const QString &a : args) {
        // Only the first '=' splits an argument, so "--title=a=b" gives the key "--title" and the
        // value "a=b".
        const qsizetype eq = a.indexOf(u'=');
        const QString key = eq < 0 ? a : a.left(eq);
        const QString value = eq < 0 ? QString() : a.mid(eq + 1);
        // A key outside this chain yields nullptr and is then tried as --link or --effects. A
        // repeated option keeps the value it was given last.
        QString *field = key == u"--title"         ? &o.title
                         : key == u"--picture"     ? &o.picture
                         : key == u"--margin"      ? &o.margin
                         : key == u"--line-height" ? &o.lineHeight
                         : key == u"--bg"          ? &o.background
                         : key == u"--color"       ? &o.textColor
                         : key == u"--font"        ? &o.font
                         : key == u"--size"        ? &o.size
                         : key == u"--link-name"   ? &o.linkName
                         : key == u"--link-align"  ? &o.linkAlign
                         : key == u"--charset"     ? &o.charset
                                                   : nullptr;
        // A known option written without '=' (plain "--title") falls through to the unknown-option
        // error, as does "--link=" with an empty address.
        if (field && eq >= 0) {
            *field = value;
        } else if (key == u"--link" && eq >= 0 && !value.isEmpty()) {
            o.link = true;
            o.linkTarget = value;
        } else if (key == u"--effects" && eq >= 0) {
            // The file is read and decoded at parse time, so an unreadable effects file fails the
            // command before any conversion.
            const document::FileBytes file = document::readFileBytes(value);
            if (!file.ok()) {
                *error = QStringLiteral("text-to-html：无法读取网页特效文件 %1：%2")
                             .arg(value, document::readProblemText(file.problem, file.errorNumber));
                return std::nullopt;
            }
            o.effects = true;
            o.effectsText = document::decodeText(file.bytes).text;
            // Each line of the block ends in a break, the last one too.
            if (!o.effectsText.isEmpty() && !o.effectsText.endsWith(u"\r\n"))
                o.effectsText += QStringLiteral("\r\n");
        } else {
            *error = QStringLiteral("text-to-html：未知选项“%1”").arg(a);
            return std::nullopt;
        }
    }
    // This is checked after the loop, so --link-name may come before or after --link.
    if (o.link && o.linkName.isEmpty()) {
        *error = QStringLiteral("text-to-html：--link-name 不能为空");
        return std::nullopt;
    }
    return o;
}

// The table is a function-local static, so the returned span stays valid for the rest of the
// program.
std::span<const TextCommand> webTable()
{
    static const TextCommand kTable[] = {
        {.item = "mnwebtxt", .name = "percent-decode",
         .run = [](const QString &text, const QStringList &, QString *) { return std::optional<QString>(web::percentDecode(text)); }},
        {.item = "mnfhtmlr", .name = "html-to-text",
         .run = [](const QString &text, const QStringList &, QString *) { return std::optional<QString>(web::htmlToText(text)); }},
        {.item = "mnfhtmlz",
         .run = [](const QString &text, const QStringList &, QString *) { return std::optional<QString>(web::compressPage(text)); }},
        {.item = "mnftxthtml", .name = "text-to-html",
         .args = "[--title=T] [--bg=#RRGGBB] [--color=#RRGGBB] [--font=F] [--size=N] [--margin=N] [--line-height=H] "
                 "[--picture=P] [--link=ADDR] [--link-name=N] [--link-align=A] [--effects=FILE]",
         .maxArgs = 14, .run = textToHtml, .outputCharset = true},
    };
    return kTable;
}

} // namespace app
