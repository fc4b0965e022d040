// placeholder, replaced by the real implementation
#include "platform/richtext.h"
