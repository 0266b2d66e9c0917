#pragma once
#include "core/link/midi_port.h"
