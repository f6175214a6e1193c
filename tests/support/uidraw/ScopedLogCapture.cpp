// ScopedLogCapture: header-only; this file gives the fixture area its library.
#include "support/uidraw/ScopedLogCapture.h"
