#include "ui/editors/patch/tone_windows.h"
// A patch editor file that reaches up into the shell and into the rhythm editor: the include
// check must refuse both.
#include "ui/shell/main_window.h"
#include "ui/editors/rhythm/rhythm_window.h"
