#pragma once

#include <functional>

#include "core/collection/sound_units.h"

namespace brenmar {

class ChildWindows;
class RequestChain;
class WindowHost;
struct Session;

// The three bank windows and the part's program selector, and the hooks that mark a program
// selected anywhere (here, in another window, on the instrument's panel) in its bank list.
// `dropWrite` takes a program dragged from the collection onto a user program (its 0-based
// number); without it the lists take no drops.
void RegisterBankWindows(WindowHost& host, Session& session, RequestChain* chain,
                         std::function<void(SoundKind kind, const Bytes& unit, int userProgram)> dropWrite = {});
void InstallBankHooks(ChildWindows& windows, Session& session);

}  // namespace brenmar
