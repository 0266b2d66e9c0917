#pragma once
#include "ui/widgets/window_host.h"
