// Built on a library that includes no Qt header: it must not compile, since
// such a library links Qt (through the platform layer) privately only.
#include <QObject>

#include "platform/IniFile.h"

int QtProbe() { return QObject().objectName().size(); }
