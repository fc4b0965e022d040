// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/tooltable.h"

#include "app/settings/datapaths.h"
#include "document/mtextutf.h"
#include "textops/pinyinwords.h"
#include "textops/sorting.h"
#include "textops/texttable.h"

#include "document/textfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <mutex>

namespace app {

namespace {

// A large text is run in pieces, each a run of its own; the table and the user's words are read
// once for all of them, and again only when their file changed.
struct FileStamp {
    QString path;
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    return {path, info.exists(), info.exists() ? info.size() : -1, info.exists() ? info.lastModified() : QDateTime()};
}

// What was last read from a file, shared by the pieces that run at once. strict tells apart two
// readings of one file that accept different things (the user's words may be missing unless named).
template <typename T>
class FileCache
{
public:
    // read(path) gives the value, or nullopt when there is none; the one kept then stays for a later
    // run, and the file is read again next time.
    template <typename Read>
    std::shared_ptr<const T> get(const QString &path, bool strict, Read read)
    {
        const FileStamp now = stampOf(path);
        std::lock_guard hold(m_lock);
        if (!m_value || !(m_stamp == now) || m_strict != strict) {
            std::optional<T> fresh = read(path);
            if (!fresh)
                return nullptr;
            m_value = std::make_shared<const T>(std::move(*fresh));
            m_stamp = now;
            m_strict = strict;
        }
        return m_value;
    }

private:
    std::mutex m_lock;
    FileStamp m_stamp;
    bool m_strict = false;
    std::shared_ptr<const T> m_value;
};

std::shared_ptr<const textops::PinyinTable> cachedPinyinTable(const QString &path)
{
    static FileCache<textops::PinyinTable> cache;
    return cache.get(path, false, [](const QString &p) { return readPinyinTable(p); });
}

std::shared_ptr<const textops::PinyinWords> cachedPinyinWords(const QString &path, bool mustExist, QString *error)
{
    static FileCache<textops::PinyinWords> cache;
    return cache.get(path, mustExist, [&](const QString &p) { return readPinyinWords(p, mustExist, error); });
}

std::optional<QString> pinyin(const QString &text, const QStringList &args, QString *error)
{
    bool tones = false;
    std::optional<QString> wordsPath;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--tones") {
            tones = true;
        } else if (a == u"--words" && i + 1 < args.size() && !args[i + 1].isEmpty()) {
            wordsPath = args[++i];
        } else if (a == u"--words") {
            *error = QStringLiteral("pinyin：--words 后须给出文件");
            return std::nullopt;
        } else {
            *error = QStringLiteral("pinyin：未知选项“%1”").arg(a);
            return std::nullopt;
        }
    }
    // An empty text reads as an empty text whatever the table. The arguments are checked with one
    // before any file is read, and that check must neither fail for want of a table nor parse it.
    if (text.isEmpty())
        return QString();
    const QString path = dataFileForReading(kPinyinTableFile);
    const std::shared_ptr<const textops::PinyinTable> table = cachedPinyinTable(path);
    if (!table) {
        *error = QStringLiteral("pinyin：找不到拼音表 %1").arg(path);
        return std::nullopt;
    }
    // The user's own words, unless another file is named; a wrong line stops the run, so that a
    // correction the user made is never quietly left out.
    QString problem;
    const std::shared_ptr<const textops::PinyinWords> own =
        cachedPinyinWords(wordsPath.value_or(dataFileForReading(kPinyinWordsFile)), wordsPath.has_value(), &problem);
    if (!own) {
        *error = QStringLiteral("pinyin：") + problem;
        return std::nullopt;
    }
    return textops::annotatePinyinByWords(text, *table, tones, *own);
}

std::optional<QString> sort(const QString &text, const QStringList &args, QString *error)
{
    textops::SortOptions options;
    bool ordered = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--desc" || a == u"--random") {
            if (ordered) {
                *error = QStringLiteral("sort：--desc 与 --random 不能同时使用");
                return std::nullopt;
            }
            ordered = true;
            options.order = a == u"--desc" ? textops::SortOrder::Descending : textops::SortOrder::Random;
        } else if (a == u"--unique") {
            options.dropRepeats = true;
        } else if (a == u"--sep" && i + 1 < args.size() && !args[i + 1].isEmpty()) {
            options.separator = args[++i];
        } else if (a == u"--sep") {
            *error = QStringLiteral("sort：--sep 后须给出分隔符");
            return std::nullopt;
        } else {
            *error = QStringLiteral("sort：未知选项“%1”").arg(a);
            return std::nullopt;
        }
    }
    return textops::sortText(text, options);
}

} // namespace

std::optional<textops::PinyinTable> readPinyinTable(const QString &path)
{
    // The table a build makes is well under a megabyte; a path that names a FIFO or a device, or a
    // file far larger than any table, is no table.
    constexpr qint64 kMaxTableBytes = qint64(32) << 20;
    const document::FileBytes file = document::readFileBytes(path, kMaxTableBytes);
    if (!file.ok())
        return std::nullopt;
    // A table of our own build is UTF-8; one a user brings along may well be GBK.
    textops::PinyinTable table = textops::PinyinTable::parse(document::decodeDetect(file.bytes));
    if (table.isEmpty())
        return std::nullopt;
    return table;
}

std::optional<textops::PinyinWords> readPinyinWords(const QString &path, bool mustExist, QString *error,
                                                    QList<textops::PinyinWords::Problem> *problems)
{
    if (!mustExist && !QFileInfo::exists(path))
        return textops::PinyinWords();
    // A list of words is a small file; a FIFO, a device or a huge file is none.
    constexpr qint64 kMaxWordsBytes = qint64(16) << 20;
    const document::FileBytes file = document::readFileBytes(path, kMaxWordsBytes);
    if (!file.ok()) {
        *error = QStringLiteral("无法读取 %1：%2").arg(path, document::readProblemText(file.problem, file.errorNumber));
        return std::nullopt;
    }
    QList<textops::PinyinWords::Problem> found;
    textops::PinyinWords words = textops::PinyinWords::parse(document::decodeDetect(file.bytes), &found);
    if (problems)
        *problems = found;
    if (!found.isEmpty()) {
        QStringList lines;
        for (const textops::PinyinWords::Problem &p : std::as_const(found))
            lines.append(textops::describe(p));
        *error = QStringLiteral("%1：%2").arg(path, lines.join(QStringLiteral("；")));
        return std::nullopt;
    }
    return words;
}

QString pinyinWordsTemplate()
{
    return QStringLiteral("# 自定义拼音词表：标注拼音时先按这里的读音，再按程序自带的词表。\r\n"
                          "# 每行一个词：汉字，空格，再逐字写出拼音，音节之间用空格隔开；声调可用调号或数字，\r\n"
                          "# 不标声调即为轻声，儿化的“儿”写作 r。以 # 开头的行是说明。例如：\r\n"
                          "# 银行 yín háng\r\n"
                          "# 头发 tou2 fa5\r\n"
                          "# 哪儿 nǎ r\r\n");
}

std::span<const TextCommand> toolTable()
{
    static const TextCommand kTable[] = {
        {.item = "mnshztpy", .name = "pinyin", .args = "[--tones] [--words FILE]", .maxArgs = 3, .run = pinyin,
         .split = ParagraphSplit::Paired},
        {.item = "mntsort", .name = "sort", .args = "[--desc|--random] [--unique] [--sep X]", .maxArgs = 4, .run = sort},
        // Tab-separated cells, as a spreadsheet copies them, unless told otherwise.
        {.item = "mntexcel", .name = "table", .args = "[DELIM]", .maxArgs = 1,
         .run = [](const QString &text, const QStringList &args, QString *) {
             return std::optional<QString>(
                 textops::textToTable(text, args.isEmpty() ? QStringLiteral("\t") : textops::tableDelimiter(args.first())));
         }},
    };
    return kTable;
}

} // namespace app
