#pragma once

#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/memory/address_map.h"

namespace brenmar {

// Panels of the main status bar that the link writes to.
enum class StatusPanel : int { Online = 1, Channel = 2, Transfer = 4 };

// How the core tells the windows what arrived, what was stored and how a transfer goes. The
// core never knows what a window looks like; windows that were never opened never register.
// Every method has an empty default so that a listener overrides only what it shows.
class LinkObserver {
 public:
  virtual ~LinkObserver() = default;

  // A text for a panel of the main status bar ("ON-LINE", "KBD Ch:1:C4", transfer texts).
  virtual void OnStatus(StatusPanel /*panel*/, const std::string& /*text*/) {}
  // The caption of the MIDI setup window after an identity reply ("MIDI OK - ...").
  virtual void OnCaption(const std::string& /*text*/) {}
  // A single change from the instrument was written into the image at `location`.
  virtual void OnParamApplied(const ParamLocation& /*location*/, ByteView /*data*/) {}
  // A whole block was stored into the image (received, or looped back from a transmission).
  virtual void OnBlockStored(const BlockRef& /*ref*/, ByteView /*data*/) {}
  // A user bank name arrived: performance, patch (with its category byte) or rhythm set u.
  virtual void OnBankName(Area /*area*/, int /*slot*/, const std::string& /*name*/, int /*category*/) {}
  // The data a waiting copy, librarian or effect window asked for.
  virtual void OnCopyBlock(const BlockRef& /*ref*/, ByteView /*data*/) {}
  virtual void OnCopyUnit(Area /*area*/, int /*slot*/, ByteView /*data*/) {}
  // For the librarians: a whole patch (ref = its common block, 2004 bytes) or one rhythm tone
  // (ref = the tone block, 193 bytes).
  virtual void OnLibrarianData(const BlockRef& /*ref*/, ByteView /*data*/) {}
  // MFX, chorus or reverb data for an effect window, led by one start-offset byte.
  virtual void OnEffectData(int /*blockCode*/, ByteView /*data*/) {}
  // A chain started through the send queue has reached its end: the queue window may hide.
  virtual void OnSendQueueDone() {}
  // Progress of a write to user memory, for the send queue window.
  virtual void OnSendQueueProgress(int /*value*/, int /*maximum*/) {}
  // An incoming frame was refused (bad checksum); `count` is the running total.
  virtual void OnFrameRejected(const std::string& /*text*/, std::size_t /*count*/) {}
};

// Fans every notification out to the registered observers, in registration order. Observers
// are borrowed: remove one before it dies.
class LinkHub : public LinkObserver {
 public:
  void Add(LinkObserver* observer) { observers_.push_back(observer); }
  void Remove(LinkObserver* observer) { std::erase(observers_, observer); }

  void OnStatus(StatusPanel panel, const std::string& text) override {
    for (auto* o : observers_) o->OnStatus(panel, text);
  }
  void OnCaption(const std::string& text) override {
    for (auto* o : observers_) o->OnCaption(text);
  }
  void OnParamApplied(const ParamLocation& location, ByteView data) override {
    for (auto* o : observers_) o->OnParamApplied(location, data);
  }
  void OnBlockStored(const BlockRef& ref, ByteView data) override {
    for (auto* o : observers_) o->OnBlockStored(ref, data);
  }
  void OnBankName(Area area, int slot, const std::string& name, int category) override {
    for (auto* o : observers_) o->OnBankName(area, slot, name, category);
  }
  void OnCopyBlock(const BlockRef& ref, ByteView data) override {
    for (auto* o : observers_) o->OnCopyBlock(ref, data);
  }
  void OnCopyUnit(Area area, int slot, ByteView data) override {
    for (auto* o : observers_) o->OnCopyUnit(area, slot, data);
  }
  void OnLibrarianData(const BlockRef& ref, ByteView data) override {
    for (auto* o : observers_) o->OnLibrarianData(ref, data);
  }
  void OnEffectData(int blockCode, ByteView data) override {
    for (auto* o : observers_) o->OnEffectData(blockCode, data);
  }
  void OnSendQueueDone() override {
    for (auto* o : observers_) o->OnSendQueueDone();
  }
  void OnSendQueueProgress(int value, int maximum) override {
    for (auto* o : observers_) o->OnSendQueueProgress(value, maximum);
  }
  void OnFrameRejected(const std::string& text, std::size_t count) override {
    for (auto* o : observers_) o->OnFrameRejected(text, count);
  }

 private:
  std::vector<LinkObserver*> observers_;
};

}  // namespace brenmar
