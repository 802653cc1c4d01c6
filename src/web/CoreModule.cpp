// The page's WebAssembly module: the interface of WebInterface.h, which its library holds.
#include "web/WebInterface.h"
