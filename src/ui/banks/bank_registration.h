#pragma once

namespace brenmar {

class ChildWindows;
class RequestChain;
class WindowHost;
struct Session;

// The three bank windows and the part's program selector, and the hooks that mark a program
// selected anywhere (here, in another window, on the instrument's panel) in its bank list.
void RegisterBankWindows(WindowHost& host, Session& session, RequestChain* chain);
void InstallBankHooks(ChildWindows& windows, Session& session);

}  // namespace brenmar
