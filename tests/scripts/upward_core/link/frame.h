#pragma once
// A link header that reaches up into editing: the include check must refuse it.
#include "core/editing/catalogue.h"
