// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"
#include "document/mtextutf.h"
#include "document/textfile.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace app {

// What a piece-by-piece run reads and writes.
struct StreamForm {
    document::PieceReading in;                               // the input's encoding, mark and breaks
    document::LineEnds out = document::LineEnds::CrLf;       // the breaks written
    document::CodePage codePage = document::CodePage::Utf8;  // the encoding written, without a mark
};

// An eighth of a megabyte: a command may write several times what it reads (pinyin writes each line
// twice and a syllable for every character), and the pieces in flight, a few per core, must stay a
// small share of the file; a file of a megabyte still makes enough pieces for every core.
inline constexpr qsizetype kStreamPieceBytes = qsizetype(1) << 17;

// Runs command, one that may be split at paragraph breaks (TextCommand::split), over bytes (a text
// read as form.in says, mark included) a piece at a time on every core, and hands each piece's
// result to write in order. The results joined are the bytes a run over the whole text gives, while
// memory holds a few pieces rather than three copies of the text. False, with *error set, when the
// command refused a piece; what was written by then stays written.
bool streamCommand(const TextCommand &command, const QStringList &args, QByteArrayView bytes, const StreamForm &form,
                   const std::function<void(QByteArrayView)> &write, QString *error, qsizetype pieceBytes = kStreamPieceBytes);

} // namespace app
