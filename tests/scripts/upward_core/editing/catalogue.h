#pragma once
#include "core/link/frame.h"
