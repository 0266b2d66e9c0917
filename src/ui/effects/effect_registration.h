#pragma once

#include <filesystem>

namespace brenmar {

class BlockSender;
class RequestChain;
class WindowHost;
struct Session;

// The MFX, chorus and reverb windows and the effect source dialog. "H_MFX" opened with an
// argument follows that MFX source (0..2); "D_FxSource" opens modally for the source
// parameter 48..52 it is given. The MFX window reads the MFX presets of `dataFolder` when it is
// first opened.
void RegisterEffectWindows(WindowHost& host, Session& session, RequestChain* chain, BlockSender* sender,
                           const std::filesystem::path& dataFolder);

}  // namespace brenmar
