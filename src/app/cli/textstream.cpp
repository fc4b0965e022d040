// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/textstream.h"

#include "textops/pinyin.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace app {

namespace {

// Where the piece that should end near aim really ends: right after the first break at or past aim
// (a CR LF pair is never cut), or at the end of the text.
qsizetype pieceEnd(QByteArrayView body, qsizetype aim)
{
    const char *s = body.data();
    const qsizetype n = body.size();
    for (qsizetype i = aim; i < n; ++i) {
        if (s[i] == '\n')
            return i + 1;
        if (s[i] == '\r')
            return i + 1 < n && s[i + 1] == '\n' ? i + 2 : i + 1;
    }
    return n;
}

// The lines of valid UTF-8 text whose breaks are all of one kind that keep says stay, each with its
// own break, byte for byte.
QByteArray keptLines(QByteArrayView piece, document::LineEnds ends, bool (*keep)(QByteArrayView))
{
    const char brk = ends == document::LineEnds::Cr ? '\r' : '\n';
    const qsizetype breakBytes = ends == document::LineEnds::CrLf ? 2 : 1;
    QByteArray out;
    out.reserve(piece.size());
    const char *s = piece.data();
    const qsizetype n = piece.size();
    for (qsizetype start = 0; start < n;) {
        const auto *found = static_cast<const char *>(std::memchr(s + start, brk, size_t(n - start)));
        const qsizetype end = found ? found - s + 1 : n;
        const qsizetype textEnd = found ? end - breakBytes : n;
        if (keep(piece.sliced(start, textEnd - start)))
            out.append(piece.sliced(start, end - start));
        start = end;
    }
    return out;
}

// A text without a line break is written by a paired command as itself followed by what the
// command adds to it (its pinyin). A long one, a novel without breaks, is run a few sentences at a
// time: first the text, then each run's addition, so memory stays near that of the text. nullopt
// when the text has a break after all or the command writes such a text another way.
std::optional<bool> streamUnbroken(const TextCommand &command, const QStringList &args, QByteArrayView body,
                                   const StreamForm &form, const std::function<void(QByteArrayView)> &write,
                                   QString *error)
{
    const QString text = document::decodePiece(body, form.in.encoding);
    if (text.contains(u'\r') || text.contains(u'\n'))
        return std::nullopt;
    std::vector<qsizetype> ends;
    for (qsizetype from = 0; from < text.size();) {
        from = textops::pinyinPieceEnd(text, from);
        ends.push_back(from);
    }
    const auto piece = [&](size_t k) {
        const qsizetype from = k == 0 ? 0 : ends[k - 1];
        return QStringView(text).sliced(from, ends[k] - from);
    };
    std::optional<QString> result = command.run(piece(0).toString(), args, error);
    if (!result)
        return false;
    if (!result->startsWith(piece(0)))
        return std::nullopt;
    for (size_t k = 0; k < ends.size(); ++k)
        write(document::encode(piece(k).toString(), form.codePage));
    for (size_t k = 0; k < ends.size(); ++k) {
        if (k > 0 && !(result = command.run(piece(k).toString(), args, error)))
            return false;
        QString addition = result->sliced(piece(k).size());
        document::toLineEnds(addition, form.out);
        write(document::encode(addition, form.codePage));
    }
    return true;
}

} // namespace

bool streamCommand(const TextCommand &command, const QStringList &args, QByteArrayView bytes, const StreamForm &form,
                   const std::function<void(QByteArrayView)> &write, QString *error, qsizetype pieceBytes)
{
    const QByteArrayView body = bytes.sliced(std::min(form.in.markBytes, bytes.size()));
    std::vector<qsizetype> ends;
    for (qsizetype from = 0; from < body.size();) {
        from = pieceEnd(body, std::min(body.size(), from + std::max<qsizetype>(1, pieceBytes)));
        ends.push_back(from);
    }
    if (ends.empty())
        ends.push_back(0); // an empty text is still run: a command may write something for it
    const bool pairs = command.split == ParagraphSplit::Paired;
    if (pairs && ends.size() == 1 && body.size() > pieceBytes) {
        if (const std::optional<bool> done = streamUnbroken(command, args, body, form, write, error))
            return *done;
    }
    // Line breaks are bytes of their own in every encoding read in pieces.
    if (pairs)
        paired::keepUnbrokenTail(ends, body);
    const size_t count = ends.size();
    std::vector<paired::Edges> edges(count);
    // Unchanged lines of a UTF-8 text that is written as it was read can pass as bytes; a piece with
    // a byte that is not UTF-8 is decoded, so it gets its U+FFFD as a whole run would.
    const bool utf8In = form.in.encoding == document::Encoding::Utf8 || form.in.encoding == document::Encoding::Utf8Bom;
    const bool byteLines = command.keepsUtf8Line && utf8In && form.codePage == document::CodePage::Utf8
                           && !form.in.mixedLineEnds && form.in.lineEnds == form.out;

    auto runPiece = [&](size_t k, QString *pieceError) -> std::optional<QByteArray> {
        const qsizetype from = k == 0 ? 0 : ends[k - 1];
        const QByteArrayView raw = body.sliced(from, ends[k] - from);
        if (byteLines && (form.in.validUtf8 || document::isValidUtf8(raw)))
            return keptLines(raw, form.in.lineEnds, command.keepsUtf8Line);
        QString text = document::decodePiece(raw, form.in.encoding);
        if (pairs)
            edges[k] = paired::edgesOf(text);
        // Every piece but the last ends in a break, now CR LF, which such a command writes itself.
        if (command.split == ParagraphSplit::AtBreak && k + 1 < count)
            text.chop(2);
        // A file that is one piece (a text without line breaks) may still be shared out among the
        // cores, between its sentences.
        std::optional<QString> result = count == 1 ? runCommand(command, text, args, pieceError)
                                                   : command.run(text, args, pieceError);
        if (!result)
            return std::nullopt;
        text = QString(); // a command that returns its text unchanged shares it; the result is ours alone now
        document::toLineEnds(*result, form.out);
        return document::encode(*result, form.codePage);
    };

    // Workers take pieces in order and run at most a few pieces ahead of the writer, so memory stays
    // bounded however large the file; the writer hands results on in order as they are done.
    const size_t workers = size_t(std::max(1, QThread::idealThreadCount()));
    const size_t window = 2 * workers;
    std::vector<std::optional<QByteArray>> results(count);
    std::vector<char> ready(count, 0);
    std::vector<QString> errors(count);
    std::mutex lock;
    std::condition_variable changed;
    size_t written = 0;
    bool stop = false;
    std::atomic<size_t> next = 0;
    auto work = [&] {
        for (;;) {
            const size_t k = next++;
            if (k >= count)
                return;
            {
                std::unique_lock hold(lock);
                changed.wait(hold, [&] { return stop || k < written + window; });
                if (stop)
                    return;
            }
            QString pieceError;
            std::optional<QByteArray> result = runPiece(k, &pieceError);
            {
                std::lock_guard hold(lock);
                results[k] = std::move(result);
                errors[k] = std::move(pieceError);
                ready[k] = 1;
            }
            changed.notify_all();
        }
    };
    bool ok = true;
    {
        std::vector<std::jthread> pool;
        for (size_t t = 0; t < std::min(workers, count); ++t)
            pool.emplace_back(work);
        for (size_t k = 0; k < count; ++k) {
            std::optional<QByteArray> piece;
            {
                std::unique_lock hold(lock);
                changed.wait(hold, [&] { return ready[k] != 0; });
                piece = std::move(results[k]);
                results[k].reset();
                if (!piece) {
                    *error = errors[k];
                    stop = true;
                }
            }
            if (!piece) {
                changed.notify_all();
                ok = false;
                break;
            }
            if (pairs && k > 0 && paired::breakBetween(edges[k - 1], edges[k]))
                write(document::encode(form.out == document::LineEnds::Lf   ? QStringLiteral("\n")
                                       : form.out == document::LineEnds::Cr ? QStringLiteral("\r")
                                                                            : QStringLiteral("\r\n"),
                                       form.codePage));
            write(*piece);
            {
                std::lock_guard hold(lock);
                written = k + 1;
            }
            changed.notify_all();
        }
    }
    return ok;
}

} // namespace app
