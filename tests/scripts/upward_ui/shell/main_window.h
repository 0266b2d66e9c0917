#pragma once
#include "ui/editors/rhythm/rhythm_window.h"
#include "ui/widgets/window_host.h"
#include "app/gui_main.h"
