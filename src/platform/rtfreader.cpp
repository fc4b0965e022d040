/*
 * Both RTF reading functions return false for any input, and read leaves the document as it is.
 */
#include "platform/rtf.h"
namespace platform::rtf {
bool looksLikeRtf(QByteArrayView) { return false; }
bool read(QByteArrayView, QTextDocument &) { return false; }
}
