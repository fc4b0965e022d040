// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/filetable.h"

#include "files/counts.h"
#include "files/crypt.h"
#include "files/lrc.h"

using namespace Qt::StringLiterals;

namespace app {

namespace {

using Result = std::optional<QString>;

std::optional<qint32> key(const char *command, const QStringList &args, QString *error)
{
    const std::optional<qint32> key = files::parsePassword(args.value(0));
    if (!key)
        *error = u"%1：KEY 须为 32 位有符号整数范围内的数字，而不是“%2”"_s.arg(QLatin1StringView(command), args.value(0));
    return key;
}

} // namespace

std::span<const TextCommand> fileTable()
{
    static const TextCommand kTable[] = {
        {.item = "mnfart", .name = "stats",
         .run = [](const QString &text, const QStringList &, QString *) -> Result {
             return files::statisticsText(files::countText(text));
         }},
        // quillet-text runs these for the number format only, with KEY from the command line or the
        // password it asked for; sealed files it seals and opens itself, as bytes.
        {.item = "mnfencr_1", .name = "encrypt", .args = "[--legacy [KEY]]", .minArgs = 0, .maxArgs = 1,
         .run = [](const QString &text, const QStringList &args, QString *error) -> Result {
             const std::optional<qint32> password = key("encrypt", args, error);
             if (!password)
                 return std::nullopt;
             const files::EncryptOutcome e = files::encryptText(text, *password);
             if (!e.unsupported.isEmpty()) {
                 *error = u"encrypt：以下字符没有 GBK 编码："_s + e.unsupported;
                 return std::nullopt;
             }
             return QString::fromLatin1(e.bytes);
         }},
        {.item = "mnfencr_0", .name = "decrypt", .args = "[--legacy] [KEY]", .minArgs = 0, .maxArgs = 1,
         .run = [](const QString &text, const QStringList &args, QString *error) -> Result {
             const std::optional<qint32> password = key("decrypt", args, error);
             if (!password)
                 return std::nullopt;
             const std::optional<QString> plain = files::decryptBytes(text.toLatin1(), *password);
             if (!plain)
                 *error = u"decrypt：密码与此文件不符，或此文件没有加密"_s;
             return plain;
         }},
        // The pane offers the conversion when a lyrics file is opened from its list.
        {.item = "mnfopen", .name = "lrc-to-text",
         .run = [](const QString &text, const QStringList &, QString *) -> Result { return files::lrcToText(text); },
         .variant = "LRC歌词转换"},
    };
    return kTable;
}

} // namespace app
