#pragma once
#include "ui/editors/patch/tone_windows.h"
#include "midi/jack_ports.h"
#include "core/editing/session.h"
