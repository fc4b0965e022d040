/*
 * write returns an empty byte array for any document given.
 */
#include "platform/rtf.h"
namespace platform::rtf {
QByteArray write(const QTextDocument &) { return {}; }
}
